/*
 * Declares the object that owns the settings store, the drivers, the window controller, the hotkey
 * center and the overlay, and lends them out by reference. Its constructor is private, so an
 * instance comes from create() and lives under a shared_ptr. The reference accessors dereference
 * their pointers without a check, so they rely on construction having filled them, and what they
 * return lasts only as long as the environment that owns it.
 */
#pragma once

#include "app/PlatformDrivers.h"
#include "hotkeys/HotKeyCenter.h"
#include "settings/PreferencesStore.h"
#include "window/WindowController.h"

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace movlet {

using EnvironmentVariables = std::map<std::string, std::string>;

// The composition root: settings, drivers, the window pipeline and the hotkeys,
// and the one entry through which every action is performed.
class AppEnvironment : public std::enable_shared_from_this<AppEnvironment> {
public:
    // Shared ownership matters here: shared_from_this() throws std::bad_weak_ptr on an object that
    // no shared_ptr owns.
    static std::shared_ptr<AppEnvironment> create(std::vector<std::string> arguments,
                                                  EnvironmentVariables environment, PlatformDrivers platform = {});

    ActionOutcome perform(WindowAction action);
    void activateShortcuts();
    void reloadShortcuts();
    bool setOpenAtLogin(bool enabled);
    void refreshLoginItemState();
    bool shouldFlashOverlay() const;

    static std::optional<std::string> value(std::string_view flag, std::span<const std::string> arguments);
    // Truncated toward zero: "0,25,720,875".
    static std::string frameString(const CGRect& rect);

    // These accessors are const but return mutable references: a const environment still allows
    // its parts to be changed.
    PreferencesStore& store() const { return *preferencesStore; }
    WindowProviding& windows() const { return *windowProvider; }
    ScreenProviding& screens() const { return *screenProvider; }
    LoginItemManaging& loginItem() const { return *loginItemManager; }
    UpdaterManaging& updater() const { return *updaterManager; }
    WindowController& controller() const { return *windowController; }
    HotKeyCenter& hotKeys() const { return *hotKeyCenter; }
    // Not const, unlike the accessors around it, which leaves room to build the overlay on first
    // use, as the factory in PlatformDrivers expects.
    OverlayShowing& overlay();
    bool isUITest() const { return uiTest; }
    bool shouldShowPreferencesOnLaunch() const { return showPreferencesOnLaunch; }
    const std::string& lastComputedFrameText() const { return lastFrameText; }
    const std::vector<std::string>& arguments() const { return launchArguments; }

    // The drivers as built, for callers that need the concrete fakes.
    const std::shared_ptr<WindowProviding>& windowProviderPointer() const { return windowProvider; }
    const std::shared_ptr<ScreenProviding>& screenProviderPointer() const { return screenProvider; }
    const std::shared_ptr<LoginItemManaging>& loginItemPointer() const { return loginItemManager; }
    const std::shared_ptr<UpdaterManaging>& updaterPointer() const { return updaterManager; }
    const std::shared_ptr<DefaultsDomains>& defaultsDomains() const { return domains; }

private:
    AppEnvironment(std::vector<std::string> arguments, EnvironmentVariables environment, PlatformDrivers platform);

    // Members are built in this order and destroyed in reverse, so the overlay, the hotkey center
    // and the window controller go before the drivers and the store declared above them. Keep that
    // in mind when adding or moving one.
    std::vector<std::string> launchArguments;
    PlatformDrivers platform;
    std::shared_ptr<DefaultsDomains> domains;
    std::unique_ptr<PreferencesStore> preferencesStore;
    std::shared_ptr<WindowProviding> windowProvider;
    std::shared_ptr<ScreenProviding> screenProvider;
    std::shared_ptr<LoginItemManaging> loginItemManager;
    std::unique_ptr<WindowController> windowController;
    std::unique_ptr<HotKeyCenter> hotKeyCenter;
    std::shared_ptr<UpdaterManaging> updaterManager;
    bool uiTest = false;
    bool showPreferencesOnLaunch = false;
    // Starts as a lone em dash, so the text has something to show before a frame is recorded.
    std::string lastFrameText = "\u2014";
    std::unique_ptr<OverlayShowing> overlayController;
};

} // namespace movlet
