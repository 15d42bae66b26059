/*
 * Assembles the application from settings, drivers, the window controller and the hotkey centre,
 * then serves as the entry point for actions. The constructor opens the settings first, because
 * the workspace driver and the controller read them through callbacks, and then picks a platform
 * or in-memory driver for each role. An action from a caller or a hotkey goes through perform(),
 * which runs it, logs the outcome and may flash the resulting frame. The login item's real state
 * is copied into the settings rather than the requested one.
 */
#include "app/AppEnvironment.h"

#include "app/CommandLine.h"
#include "app/InMemoryDrivers.h"
#include "log/Log.h"
#include "settings/FileDefaults.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace movlet {

namespace {

// Lets overlay() return a usable reference when there is no overlay to show.
class NoOverlay final : public OverlayShowing {
public:
    void flash(const CGRect&) override {}
};

// Used when a platform driver is not built in or cannot start.
template <typename Factory, typename... Arguments>
auto driverOrStandIn(const Factory& factory, const char* what, const Factory& fallback, const Arguments&... arguments)
{
    if (factory) {
        if (auto driver = factory(arguments...)) {
            return driver;
        }
    }
    std::fprintf(stderr, "movlet: no %s driver here; an in-memory one stands in\n", what);
    return fallback(arguments...);
}

// Drops the fraction towards zero, so 12.9 gives "12" and -12.9 gives "-12". Infinities and NaN
// are handled first and get names instead of digits.
std::string integerText(CGFloat value)
{
    if (!std::isfinite(value)) {
        return std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
    }
    // Fixed notation writes out all digits; the largest double has 309 and may carry a sign, which
    // fits.
    char buffer[400];
    // + 0.0 turns -0 into 0.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::trunc(value) + 0.0, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

} // namespace

// The environment must be owned by a shared pointer, because activateShortcuts() takes a weak
// pointer to it.
std::shared_ptr<AppEnvironment> AppEnvironment::create(std::vector<std::string> arguments,
                                                       EnvironmentVariables environment, PlatformDrivers platform)
{
    return std::shared_ptr<AppEnvironment>(
        new AppEnvironment(std::move(arguments), std::move(environment), std::move(platform)));
}

AppEnvironment::AppEnvironment(std::vector<std::string> arguments, EnvironmentVariables environment,
                               PlatformDrivers drivers)
    : launchArguments(std::move(arguments)), platform(std::move(drivers))
{
    const bool fakeDrivers = CommandLine::contains(launchArguments, "--uitest-fake-drivers");
    showPreferencesOnLaunch = CommandLine::contains(launchArguments, "--uitest-show-preferences");
    // Showing the preferences on launch also counts as a UI test, which keeps overlays and hotkeys
    // off, but it does not swap the drivers as the fake-drivers flag does.
    uiTest = fakeDrivers || showPreferencesOnLaunch;

    // Settings domains handed in by the caller take the place of the files in the default folder.
    domains = platform.defaults ? platform.defaults
                                : std::make_shared<FileDefaultsDomains>(FileDefaultsDomains::defaultFolder(environment));
    if (const auto suiteName = value("--uitest-defaults-suite", launchArguments)) {
        preferencesStore = PreferencesStore::suite(*suiteName, *domains);
    } else {
        preferencesStore = std::make_unique<PreferencesStore>(domains->standard());
        // The everyday settings file: a slider step need not wait for the disk.
        if (!platform.defaults) {
            preferencesStore->saveInBackground();
        }
    }

    // The callbacks below hold this plain pointer, so the store must outlive the controller and
    // the workspace driver. They read the settings when called, so later changes take effect
    // without rebuilding anything.
    PreferencesStore* store = preferencesStore.get();
    const std::function<bool()> viewFollows = [store] { return store->preferences().followWindowToWorkspace; };
    const PlatformDrivers fakes = inMemoryDrivers();
    std::shared_ptr<HotKeyService> hotKeyService;
    std::unique_ptr<SpaceMoving> spaceMover;
    if (fakeDrivers) {
        spaceMover = fakes.spaces(viewFollows);
        windowProvider = fakes.windows();
        screenProvider = fakes.screens();
        loginItemManager = fakes.loginItem();
        updaterManager = fakes.updater();
        hotKeyService = fakes.hotKeys();
    } else {
        windowProvider = driverOrStandIn(platform.windows, "window", fakes.windows);
        screenProvider = driverOrStandIn(platform.screens, "display", fakes.screens);
        spaceMover = driverOrStandIn(platform.spaces, "workspace", fakes.spaces, viewFollows);
        loginItemManager = driverOrStandIn(platform.loginItem, "login item", fakes.loginItem);
        // Inside an XCTest host the in-memory updater is used even when a platform one exists, so
        // a test run does not start real update checks.
        const bool testHost = environment.contains("XCTestConfigurationFilePath");
        updaterManager = testHost ? fakes.updater() : driverOrStandIn(platform.updater, "update", fakes.updater);
        hotKeyService = driverOrStandIn(platform.hotKeys, "hotkey", fakes.hotKeys);
    }

    // The updater does not read the settings itself, so the stored choice is handed over once at
    // start.
    updaterManager->setAutomaticallyChecksForUpdates(preferencesStore->preferences().checkForUpdatesAutomatically);

    windowController = std::make_unique<WindowController>(windowProvider, screenProvider, FrameCalculator(true),
                                                          std::make_unique<SnapBackStore>(200), std::move(spaceMover),
                                                          [store] { return store->preferences(); });
    hotKeyCenter = std::make_unique<HotKeyCenter>(std::move(hotKeyService));
}

std::optional<std::string> AppEnvironment::value(std::string_view flag, std::span<const std::string> arguments)
{
    return CommandLine::value(flag, arguments);
}

// Outcomes without a resulting frame are logged and returned, but leave lastFrameText as it was
// and flash nothing.
ActionOutcome AppEnvironment::perform(WindowAction action)
{
    const ActionOutcome outcome = windowController->perform(action);
    Log::diag("actions", "perform " + std::string(rawValue(action)) + " trusted="
                             + (windowProvider->isTrusted() ? "true" : "false") + " -> " + outcome.text());
    if (const auto frame = outcome.resultingFrame()) {
        lastFrameText = frameString(*frame);
        if (shouldFlashOverlay()) {
            overlay().flash(*frame);
        }
    }
    return outcome;
}

// Gives x, y, width and height as whole numbers: a rectangle at 0,20 of 720.5 by 880 becomes
// "0,20,720,880".
std::string AppEnvironment::frameString(const CGRect& rect)
{
    return integerText(rect.origin.x) + "," + integerText(rect.origin.y) + "," + integerText(rect.width()) + ","
        + integerText(rect.height());
}

bool AppEnvironment::shouldFlashOverlay() const
{
    return !uiTest && preferencesStore->preferences().showVisualOverlay;
}

// Creates the overlay on first use and keeps it. A missing factory or a null result is replaced by
// NoOverlay, so the factory is not asked again on the next flash.
OverlayShowing& AppEnvironment::overlay()
{
    if (!overlayController) {
        overlayController = platform.overlay ? platform.overlay() : nullptr;
        if (!overlayController) {
            overlayController = std::make_unique<NoOverlay>();
        }
    }
    return *overlayController;
}

void AppEnvironment::activateShortcuts()
{
    if (uiTest) {
        return;
    }
    // The environment owns the hotkey centre, which holds the handler. A shared pointer in the
    // handler would form a cycle and keep both alive for good; with a weak one, a late hotkey
    // finds nothing and is just logged.
    std::weak_ptr<AppEnvironment> weak = weak_from_this();
    hotKeyCenter->setHandler([weak](WindowAction action) {
        Log::diag("hotkeys", "hotkey fired: " + std::string(rawValue(action)));
        if (auto environment = weak.lock()) {
            environment->perform(action);
        }
    });
    // Registration comes after the handler is set, so a hotkey pressed at once already has
    // somewhere to go.
    reloadShortcuts();
}

// Hands the whole table and the master switch to the hotkey centre, so it must run again after a
// change to either for that change to reach the registrations.
void AppEnvironment::reloadShortcuts()
{
    const Preferences& record = preferencesStore->preferences();
    const bool enabled = record.shortcutsEnabled;
    const ShortcutTable table = record.shortcuts;
    const auto failures = hotKeyCenter->registerShortcuts(table, enabled);
    const auto registered = static_cast<long long>(table.size()) - static_cast<long long>(failures.size());
    Log::diag("hotkeys", "reloadShortcuts enabled=" + std::string(enabled ? "true" : "false") + " registered="
                             + std::to_string(registered) + " failures=" + std::to_string(failures.size())
                             + " trusted=" + (windowProvider->isTrusted() ? "true" : "false"));
    // An empty holder means that the owner of the combination is not known by name, so the log
    // uses a general wording.
    for (const auto& [action, holder] : hotKeyCenter->refusals()) {
        Log::diag("hotkeys", "refused " + std::string(rawValue(action)) + ": "
                                 + (holder.empty() ? "another application holds its combo" : "held by " + holder));
    }
}

// An exception from the login item manager becomes a false result. The setting then takes what
// isEnabled() reports, so after a failed attempt to enable it still shows the real state.
bool AppEnvironment::setOpenAtLogin(bool enabled)
{
    bool succeeded = true;
    try {
        loginItemManager->setEnabled(enabled);
    } catch (const std::exception&) {
        succeeded = false;
    }
    const bool actual = loginItemManager->isEnabled();
    preferencesStore->update([actual](Preferences& p) { p.openAtLogin = actual; });
    return succeeded;
}

// Brings the setting in line with the login item without changing the item, for when it was
// switched outside this program.
void AppEnvironment::refreshLoginItemState()
{
    const bool actual = loginItemManager->isEnabled();
    preferencesStore->update([actual](Preferences& p) { p.openAtLogin = actual; });
}

} // namespace movlet
