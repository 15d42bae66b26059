/*
 * Drives an AppDelegate through launch, preference changes and the settings window, and checks the
 * tray icon, menus and activation policy that result. Each test builds its own delegate over
 * in-memory defaults, so no test sees another's record. Settings are changed through the store of
 * the delegate's environment, and the tests then look at how the delegate followed. A policy
 * change may come a turn later, so the tests that expect one let the event loop run until it
 * shows.
 */
#include "AppDelegate.h"
#include "PreferencesView.h" // PreferencesWindowController.h needs it complete
#include "PreferencesWindowController.h"
#include "platform/FakeUpdater.h"
#include "settings/InMemoryDefaults.h"

#include <QMenu>
#include <QSystemTrayIcon>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace movlet {
namespace {

using ActivationPolicy::Policy;

// Upper bound for a deferred policy change. qWaitFor returns as soon as its condition holds, so a
// passing test need not use it up.
constexpr int turnDeadlineMilliseconds = 2000;

// The environment is empty unless a test hands one in, so variables of the process running the
// tests are not passed on.
std::unique_ptr<AppDelegate> fakeDelegate(EnvironmentVariables environment = {})
{
    PlatformDrivers drivers;
    drivers.defaults = std::make_shared<InMemoryDefaultsDomains>();
    return std::make_unique<AppDelegate>(std::vector<std::string>{"movlet", "--uitest-fake-drivers"},
                                         std::move(environment), drivers);
}

TEST(AppDelegate, LaunchBuildsTheMenusAndTheTrayIconOnce)
{
    auto delegate = fakeDelegate();
    ASSERT_EQ(delegate->applicationDidFinishLaunching(), AppDelegate::Launch::running);
    // Asserted, not expected, because the next lines dereference the pointer.
    ASSERT_NE(delegate->statusItem(), nullptr);
    EXPECT_TRUE(delegate->statusItem()->isVisible());
    EXPECT_EQ(delegate->statusItem()->contextMenu(), delegate->statusMenu());
    EXPECT_EQ(delegate->statusItem()->toolTip(), "Movlet");
    ASSERT_NE(delegate->mainMenu(), nullptr);
    EXPECT_EQ(delegate->mainMenu()->actions().size(), 3);
    EXPECT_EQ(delegate->activationPolicy(), Policy::accessory);
    EXPECT_EQ(delegate->preferencesController(), nullptr);
}

TEST(AppDelegate, UnderAUnitTestHostNothingIsBuilt)
{
    // One variable is enough to make launch stop early; the path it holds is not created here.
    auto delegate = fakeDelegate({{"XCTestConfigurationFilePath", "/tmp/x"}});
    EXPECT_EQ(delegate->applicationDidFinishLaunching(), AppDelegate::Launch::unitTestHost);
    EXPECT_EQ(delegate->statusItem(), nullptr);
    EXPECT_EQ(delegate->mainMenu(), nullptr);
}

TEST(AppDelegate, MenuBarSettingHidesTheTrayIconAndOnlyItsOwnChangesCount)
{
    auto delegate = fakeDelegate();
    delegate->applicationDidFinishLaunching();
    QSystemTrayIcon* icon = delegate->statusItem();
    PreferencesStore& store = delegate->environment().store();

    store.update([](Preferences& p) { p.showInMenuBar = false; });
    // The icon is hidden, not destroyed, which is why the raw pointer stays usable across the
    // updates below.
    EXPECT_EQ(delegate->statusItem(), icon);
    EXPECT_FALSE(icon->isVisible());

    // Showing the icon by hand makes it disagree with the stored value, which is still false. If
    // every change re-applied the setting, the tooltip update would hide it again.
    icon->setVisible(true);
    store.update([](Preferences& p) { p.showTooltips = false; });
    EXPECT_TRUE(icon->isVisible()) << "a change of another field re-applied the menu-bar setting";

    store.update([](Preferences& p) { p.showInMenuBar = true; });
    // The reverse case: the record already holds true, so writing true again must not bring back
    // an icon hidden by hand.
    icon->setVisible(false);
    store.update([](Preferences& p) { p.showInMenuBar = true; });
    EXPECT_FALSE(icon->isVisible()) << "an unchanged value was passed on";
}

TEST(AppDelegate, AutomaticUpdateSettingFollowsTheRecord)
{
    auto delegate = fakeDelegate();
    delegate->applicationDidFinishLaunching();
    // A cast to a reference throws if the updater is of another type, so the test fails here and
    // does not go on with a wrong object.
    auto& updater = dynamic_cast<FakeUpdater&>(delegate->environment().updater());
    EXPECT_TRUE(updater.automaticallyChecksForUpdates());
    delegate->environment().store().update([](Preferences& p) { p.checkForUpdatesAutomatically = false; });
    EXPECT_FALSE(updater.automaticallyChecksForUpdates());
    // Sets the updater apart from the record, which still says false, so that a needless re-apply
    // on the next change would show.
    updater.setAutomaticallyChecksForUpdates(true);
    delegate->environment().store().update([](Preferences& p) { p.showInDock = true; });
    EXPECT_TRUE(updater.automaticallyChecksForUpdates());
}

TEST(AppDelegate, DockSettingChangesThePolicyOnTheNextTurn)
{
    auto delegate = fakeDelegate();
    delegate->applicationDidFinishLaunching();
    delegate->environment().store().update([](Preferences& p) { p.showInDock = true; });
    EXPECT_EQ(delegate->activationPolicy(), Policy::accessory) << "applied at once instead of deferred";
    // Waiting with qWaitFor processes events, which is what lets the deferred change run; a plain
    // sleep would block it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return delegate->activationPolicy() == Policy::regular; },
                                turnDeadlineMilliseconds));
    delegate->environment().store().update([](Preferences& p) { p.showInDock = false; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return delegate->activationPolicy() == Policy::accessory; },
                                turnDeadlineMilliseconds));
}

TEST(AppDelegate, SettingsWindowIsRegularWhileOpenAndReusedOnReopen)
{
    auto delegate = fakeDelegate();
    delegate->applicationDidFinishLaunching();
    delegate->showPreferences();
    PreferencesWindowController* controller = delegate->preferencesController();
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(controller->window(), nullptr);
    EXPECT_TRUE(controller->isWindowVisible());
    EXPECT_EQ(delegate->activationPolicy(), Policy::regular);
    EXPECT_FALSE(controller->window()->actions().isEmpty()) << "main menu shortcuts not installed";
    EXPECT_FALSE(controller->window()->windowIcon().availableSizes().isEmpty()) << "the window has no icon";

    controller->window()->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return delegate->activationPolicy() == Policy::accessory; },
                                turnDeadlineMilliseconds));

    // With true the closed window stays closed, with false the same controller shows it again.
    // Both calls return true.
    EXPECT_TRUE(delegate->applicationShouldHandleReopen(true));
    EXPECT_FALSE(controller->isWindowVisible());
    EXPECT_TRUE(delegate->applicationShouldHandleReopen(false));
    EXPECT_EQ(delegate->preferencesController(), controller);
    EXPECT_TRUE(controller->isWindowVisible());
    controller->window()->close();
}

TEST(AppDelegate, SettingsOnLaunchWhenTheRecordAsksForThem)
{
    PlatformDrivers drivers;
    auto domains = std::make_shared<InMemoryDefaultsDomains>();
    drivers.defaults = domains;
    {
        // This store is gone before the delegate is built, so the setting can reach the delegate
        // only through the shared domains.
        PreferencesStore store(domains->standard());
        store.update([](Preferences& p) { p.showPreferencesOnLaunch = true; });
    }
    AppDelegate delegate({"movlet", "--uitest-fake-drivers"}, {}, drivers);
    delegate.applicationDidFinishLaunching();
    ASSERT_NE(delegate.preferencesController(), nullptr);
    EXPECT_TRUE(delegate.preferencesController()->isWindowVisible());
    delegate.preferencesController()->window()->close();
}

} // namespace
} // namespace movlet
