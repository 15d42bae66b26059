/*
 * Starts the desktop application and ties its parts together. Launch first settles whether another
 * instance owns the session, then builds the menu and tray icon, activates the shortcuts, listens
 * for requests from other processes and follows settings changes. Those requests, the tray menu
 * and the launch settings can all lead to showPreferences(), which creates the settings window on
 * first use. Callbacks hold a QPointer to the delegate and do nothing once it is gone.
 */
#include "AppDelegate.h"

#include "AppIconArt.h"
#include "FeedUpdater.h"
#include "FieldSubscription.h"
#include "HotKeyEventPump.h"
#include "HotKeyLoan.h"
#include "InstanceClient.h"
#include "InstanceLock.h"
#include "InstanceProtocol.h"
#include "InstanceServer.h"
#include "MainMenu.h"
#include "MenuBarIcon.h"
#include "OwnWindows.h"
#include "PreferencesView.h" // PreferencesWindowController.h needs it complete
#include "PreferencesWindowController.h"
#include "RuntimeFolder.h"
#include "StatusMenuController.h"
#include "WindowControlProblem.h"
#include "log/Log.h"

#include <QApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QThread>
#include <QTimer>

namespace movlet {

namespace {

// Shared by all attempts to reach the running instance, not granted to each one.
constexpr int handOffTimeoutMilliseconds = 3000;

} // namespace

// The environment is copied and drivers.windows is tested before both arguments are moved into
// AppEnvironment. Members initialise in declaration order, so appEnvironment has to stay declared
// after those two.
AppDelegate::AppDelegate(std::vector<std::string> arguments, EnvironmentVariables environment,
                         PlatformDrivers drivers, QObject* parent)
    : QObject(parent), processEnvironment(environment), hasPlatformWindowDriver(bool(drivers.windows)),
      appEnvironment(AppEnvironment::create(std::move(arguments), std::move(environment), std::move(drivers)))
{
}

AppDelegate::~AppDelegate() = default;

PreferencesWindowController* AppDelegate::preferencesController() const { return preferences; }

// A result other than running means the launch stopped early, before the menu, the tray icon or
// the shortcuts were set up.
AppDelegate::Launch AppDelegate::applicationDidFinishLaunching()
{
    if (processEnvironment.contains("XCTestConfigurationFilePath")) {
        return Launch::unitTestHost;
    }
    if (!appEnvironment->isUITest()) {
        // Settled before the shortcuts are activated, so a second process leaves without competing
        // for them. UI test runs skip this and can start beside a normal instance.
        if (const auto ended = claimSingleInstance()) {
            return *ended;
        }
    }
    mainMenuRoot = MainMenu::build(QStringLiteral("Movlet"));
    installStatusItem();
    appEnvironment->activateShortcuts();
    if (!appEnvironment->isUITest()) {
        new HotKeyEventPump(appEnvironment->hotKeys().service(), this);
        // Once it answers, its hotkeys are in place: lending them to a diagnosis works from the start.
        listenForOtherInstances();
    }
    subscribeToSettings();
    applyActivationPolicy();
    // Placed after installStatusItem(), because the explanation may be shown as a message from the
    // tray icon.
    if (!appEnvironment->isUITest() && hasPlatformWindowDriver && !appEnvironment->windows().isTrusted()) {
        explainMissingWindowControl();
    }
    if (appEnvironment->shouldShowPreferencesOnLaunch() || appEnvironment->store().preferences().showPreferencesOnLaunch) {
        showPreferences();
    }
    return Launch::running;
}

// Returns nullopt when the launch should go on, either because this process holds the lock or
// because no private folder was available to check.
std::optional<AppDelegate::Launch> AppDelegate::claimSingleInstance()
{
    std::string problem;
    const auto folder = privateRuntimeFolder(processEnvironment, &problem);
    // The launch continues without a lock; instanceLock stays null, which later makes
    // listenForOtherInstances() return at once.
    if (!folder) {
        Log::diag("hotkeys", "single-instance check skipped: " + problem);
        return std::nullopt;
    }
    instanceFolder = *folder;
    instanceLock = std::make_unique<InstanceLock>(*folder);
    if (!instanceLock->isHeld()) {
        // The holder may still be starting: ask until it answers or time runs out.
        const QDeadlineTimer deadline(handOffTimeoutMilliseconds);
        while (!deadline.hasExpired()) {
            // Each request gets only the time that is left, and one reply line of whatever content
            // counts as an answer.
            if (InstanceClient::ask(*folder, InstanceProtocol::reopenRequest, int(deadline.remainingTime())).line) {
                Log::hotkeys().notice("another Movlet instance is running; handing off and quitting");
                return Launch::handedOff;
            }
            QThread::msleep(50); // a starting instance needs a moment before it listens
        }
        // Another process holds the lock but stayed silent until the deadline; this is reported
        // separately from a hand-off so the caller can tell them apart.
        return Launch::otherInstanceNotAnswering;
    }
    return std::nullopt;
}

void AppDelegate::listenForOtherInstances()
{
    if (!instanceLock || !instanceLock->isHeld()) {
        return;
    }
    // Created before the server starts listening, because answerInstanceRequest() uses it without
    // a null check.
    hotKeyLoan = new HotKeyLoan(appEnvironment, this);
    instanceServer = new InstanceServer([this](std::string_view request) { return answerInstanceRequest(request); }, this);
    // A failure here is only logged; the application keeps running but cannot be reached by other
    // instances.
    if (!instanceServer->listen(instanceFolder)) {
        Log::diag("hotkeys", "cannot listen for other instances in " + instanceFolder);
    }
}

// Builds the reply to one request: the ok prefix, followed by the outcome for an action, or the
// error prefix and a reason. Fixed requests are compared whole; only the perform request is a
// prefix with the action name behind it.
std::string AppDelegate::answerInstanceRequest(std::string_view request)
{
    const std::string ok(InstanceProtocol::okReply);
    const std::string error(InstanceProtocol::errorReply);
    if (request == InstanceProtocol::reopenRequest) {
        // After the reply has gone out, so the other process can end at once.
        const QPointer<AppDelegate> self(this);
        // Window visibility is looked up when the timer fires, not when the request arrives.
        QTimer::singleShot(0, this, [self] {
            if (self) {
                self->applicationShouldHandleReopen(!OwnWindows::visible().isEmpty());
            }
        });
        return ok;
    }
    if (request == InstanceProtocol::releaseHotKeysRequest) {
        hotKeyLoan->lend();
        return ok;
    }
    if (request == InstanceProtocol::restoreHotKeysRequest) {
        hotKeyLoan->takeBack();
        return ok;
    }
    if (request.starts_with(InstanceProtocol::performRequest)) {
        const std::string_view name = request.substr(InstanceProtocol::performRequest.size());
        if (const auto action = windowActionFromRawValue(name)) {
            // The action runs before the reply is returned, so the reply can carry its result,
            // such as "noFocusedWindow".
            return ok + appEnvironment->perform(*action).text();
        }
        return error + "\"" + std::string(name) + "\" is not an action";
    }
    return error + "unknown request";
}

bool AppDelegate::applicationShouldHandleReopen(bool hasVisibleWindows)
{
    if (!hasVisibleWindows) {
        showPreferences();
    }
    return true;
}

void AppDelegate::installStatusItem()
{
    trayIcon = new QSystemTrayIcon(MenuBarIcon::image(), this);
    trayIcon->setToolTip(QStringLiteral("Movlet"));
    const QPointer<AppDelegate> self(this);
    menuController = new StatusMenuController(appEnvironment, [self] {
        if (self) {
            self->showPreferences();
        }
    }, this);
    // QSystemTrayIcon does not take ownership of its context menu, so the menu is held in a member
    // for as long as the icon uses it.
    menu = menuController->buildMenu();
    trayIcon->setContextMenu(menu.get());
    // A left click opens the same menu, as a click on a menu-bar item does.
    connect(trayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Trigger is the plain click; the context click is already served by setContextMenu().
        if (reason == QSystemTrayIcon::Trigger) {
            menu->popup(QCursor::pos());
        }
    });
    trayIcon->setVisible(appEnvironment->store().preferences().showInMenuBar);
    // Only a FeedUpdater has a presenter that needs the tray icon; with another updater the cast
    // gives null and nothing is connected.
    if (auto* feed = dynamic_cast<FeedUpdater*>(&appEnvironment->updater())) {
        feed->presenter().setTrayIcon(trayIcon);
    }
}

// Applies later changes of single settings to the running application. The returned subscriptions
// are collected in cancellables.
void AppDelegate::subscribeToSettings()
{
    PreferencesStore& store = appEnvironment->store();
    const QPointer<AppDelegate> self(this);
    cancellables.push_back(subscribeToField<bool>(store, &Preferences::showInMenuBar, [self](bool visible) {
        if (self && self->trayIcon) {
            self->trayIcon->setVisible(visible);
        }
    }));
    cancellables.push_back(subscribeToField<bool>(store, &Preferences::checkForUpdatesAutomatically, [self](bool on) {
        if (self) {
            self->appEnvironment->updater().setAutomaticallyChecksForUpdates(on);
        }
    }));
    // The delivered value is ignored, because the policy also depends on the settings window; it
    // is worked out again from the store on a later turn of the event loop.
    cancellables.push_back(subscribeToField<bool>(store, &Preferences::showInDock, [self](bool) {
        if (self) {
            QTimer::singleShot(0, self, &AppDelegate::applyActivationPolicy);
        }
    }));
}

void AppDelegate::applyActivationPolicy()
{
    QWidget* window = preferences ? preferences->window() : nullptr;
    // A minimised settings window still counts as visible, so minimising it does not by itself
    // call for the accessory policy.
    const bool visible = window && (window->isVisible() || window->isMinimized());
    const auto wanted = ActivationPolicy::desired(appEnvironment->store().preferences().showInDock, visible);
    if (wanted != policy) {
        policy = wanted;
    }
}

// Creates the controller once and reuses it afterwards; every call shows the window and brings it
// to the front.
void AppDelegate::showPreferences()
{
    if (!preferences) {
        // Not at launch: each window made before would carry the drawn sizes, the tray icon's window too.
        if (QApplication::windowIcon().isNull()) {
            QApplication::setWindowIcon(AppIconArt::icon());
        }
        preferences = new PreferencesWindowController(appEnvironment, this);
        const QPointer<AppDelegate> self(this);
        connect(preferences, &PreferencesWindowController::windowVisibilityChanged, this, [self](bool visible) {
            // Only hiding is handled here, since showing goes through the direct call to
            // applyActivationPolicy() below.
            if (self && !visible) {
                QTimer::singleShot(0, self, &AppDelegate::applyActivationPolicy);
            }
        });
    }
    preferences->showWindow();
    QWidget* window = preferences->window();
    // The shortcuts need a window to attach to, so they wait for the first one; the flag keeps
    // later calls from installing them twice.
    if (window && mainMenuRoot && !mainMenuInstalled) {
        MainMenu::installShortcuts(*mainMenuRoot, *window);
        mainMenuInstalled = true;
    }
    // Has to follow showWindow(), because the policy is derived from whether the window is
    // visible.
    applyActivationPolicy();
    if (window) {
        window->raise();
        window->activateWindow();
    }
}

void AppDelegate::explainMissingWindowControl()
{
    const QString why = WindowControlProblem::describe(processEnvironment);
    Log::diag("ax", why.toStdString());
    // The log entry is written in every case; the message needs a visible tray icon and a desktop
    // that supports messages, so with the icon hidden the log is the only trace.
    if (trayIcon && trayIcon->isVisible() && QSystemTrayIcon::supportsMessages()) {
        trayIcon->showMessage(QStringLiteral("Movlet cannot move windows"), why, QSystemTrayIcon::Warning);
    }
}

} // namespace movlet
