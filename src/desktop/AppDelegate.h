#pragma once

#include "ActivationPolicy.h"
#include "app/AppEnvironment.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QMenu;
class QSystemTrayIcon;

namespace movlet {

class HotKeyLoan;
class InstanceLock;
class InstanceServer;
class PreferencesWindowController;
class StatusMenuController;

// Brings up and keeps running the tray application: one instance per user,
// the tray icon and its menu, the hotkeys, the three settings that apply
// while running, and the settings window on demand.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    enum class Launch { running, unitTestHost, handedOff, otherInstanceNotAnswering };

    AppDelegate(std::vector<std::string> arguments, EnvironmentVariables environment, PlatformDrivers drivers,
                QObject* parent = nullptr);
    ~AppDelegate() override;

    Launch applicationDidFinishLaunching();
    // Opening Movlet again while it runs; the settings window when nothing is on screen.
    bool applicationShouldHandleReopen(bool hasVisibleWindows);
    void showPreferences();

    AppEnvironment& environment() const { return *appEnvironment; }
    QSystemTrayIcon* statusItem() const { return trayIcon; }
    QMenu* statusMenu() const { return menu.get(); }
    QMenu* mainMenu() const { return mainMenuRoot.get(); }
    PreferencesWindowController* preferencesController() const;
    ActivationPolicy::Policy activationPolicy() const { return policy; }

private:
    std::optional<Launch> claimSingleInstance();
    void listenForOtherInstances();
    std::string answerInstanceRequest(std::string_view request);
    void installStatusItem();
    void subscribeToSettings();
    void applyActivationPolicy();
    void explainMissingWindowControl();

    EnvironmentVariables processEnvironment;
    bool hasPlatformWindowDriver;
    std::shared_ptr<AppEnvironment> appEnvironment;
    QSystemTrayIcon* trayIcon = nullptr;
    StatusMenuController* menuController = nullptr;
    std::unique_ptr<QMenu> menu;
    std::unique_ptr<QMenu> mainMenuRoot;
    QPointer<PreferencesWindowController> preferences;
    bool mainMenuInstalled = false;
    std::vector<Subscription> cancellables;
    ActivationPolicy::Policy policy = ActivationPolicy::Policy::accessory;
    std::unique_ptr<InstanceLock> instanceLock;
    std::string instanceFolder;
    InstanceServer* instanceServer = nullptr;
    HotKeyLoan* hotKeyLoan = nullptr;
};

} // namespace movlet
