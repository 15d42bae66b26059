/*
 * Checks how the application's parts are put together from command line flags, environment
 * variables and a set of replaceable drivers, and what the result then does. The flags decide
 * between given and fake drivers and choose the defaults domain. Actions, shortcuts, the login
 * item and the updater are then used through the environment, with standard error captured to
 * compare the log lines. Defaults live in memory and are shared by the environments of one test,
 * so a save by one can be examined from outside.
 */
#include "TemporaryFolder.h"

#include "app/AppEnvironment.h"
#include "hotkeys/FakeHotKeyService.h"
#include "platform/FakeLoginItemManager.h"
#include "platform/FakeUpdater.h"
#include "settings/InMemoryDefaults.h"
#include "window/FakeWindowProvider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace movlet;

namespace {

// Collects what the environment writes to standard error.
class StderrCapture {
public:
    StderrCapture() { testing::internal::CaptureStderr(); }
    std::string text() { return testing::internal::GetCapturedStderr(); }
};

// Writes into a vector owned by the test, because the environment owns the overlay itself. The
// vector must outlive the environment.
struct RecordingOverlay final : OverlayShowing {
    std::vector<CGRect>* flashes;
    explicit RecordingOverlay(std::vector<CGRect>* flashes) : flashes(flashes) {}
    void flash(const CGRect& frame) override { flashes->push_back(frame); }
};

struct EnvironmentFixture : testing::Test {
    std::shared_ptr<InMemoryDefaultsDomains> domains = std::make_shared<InMemoryDefaultsDomains>();

    // Replaces whatever defaults the drivers carry with the shared in-memory domains, so no test
    // built through here touches real settings. The empty second argument stands for no
    // environment variables.
    std::shared_ptr<AppEnvironment> make(std::vector<std::string> arguments, PlatformDrivers drivers = {})
    {
        drivers.defaults = domains;
        return AppEnvironment::create(std::move(arguments), {}, std::move(drivers));
    }

    std::shared_ptr<AppEnvironment> fake() { return make({"movlet", "--uitest-fake-drivers"}); }
};

TEST_F(EnvironmentFixture, FlagsDecideTestModeAndDrivers)
{
    auto windows = std::make_shared<FakeWindowProvider>(CGRect{0, 0, 10, 10}, false, false);
    PlatformDrivers drivers;
    // A driver is a function that makes the part. Returning the same shared object lets the test
    // recognise it by its pointer.
    drivers.windows = [windows] { return windows; };
    const auto onlyShow = make({"movlet", "--uitest-show-preferences"}, drivers);
    EXPECT_TRUE(onlyShow->isUITest());
    EXPECT_TRUE(onlyShow->shouldShowPreferencesOnLaunch());
    EXPECT_EQ(onlyShow->windowProviderPointer(), windows) << "the real drivers are used";

    // Given the same drivers, the fake flag wins over them. Before an action has run, the frame
    // text is a dash.
    const auto fakes = make({"movlet", "--uitest-fake-drivers"}, drivers);
    EXPECT_TRUE(fakes->isUITest());
    EXPECT_FALSE(fakes->shouldShowPreferencesOnLaunch());
    EXPECT_NE(fakes->windowProviderPointer(), windows);
    EXPECT_EQ(fakes->lastComputedFrameText(), "\u2014");
    const auto displays = fakes->screens().displays();
    ASSERT_EQ(displays.size(), 1u);
    EXPECT_EQ(displays[0], (DisplayInfo{1, {0, 0, 1440, 900}, {0, 20, 1440, 880}}));
}

TEST_F(EnvironmentFixture, SuiteFlagChoosesTheDomainAndFallsBackToStandard)
{
    make({"movlet", "--uitest-fake-drivers", "--uitest-defaults-suite", "s"})->store().update([](Preferences& p) {
        p.showInDock = true;
    });
    // The save must land in the named suite and leave the standard domain empty, which also
    // prepares the check after the loop.
    EXPECT_TRUE(domains->suite("s")->data(PreferencesStore::defaultsKey));
    EXPECT_FALSE(domains->standard()->data(PreferencesStore::defaultsKey));

    // A flag without a value and a value that looks like a path both end in the standard domain.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"movlet", "--uitest-defaults-suite"},
          std::vector<std::string>{"movlet", "--uitest-defaults-suite", "../../etc"}}) {
        make(arguments)->store().update([](Preferences& p) { p.showTooltips = false; });
    }
    EXPECT_TRUE(domains->standard()->data(PreferencesStore::defaultsKey));
}

TEST_F(EnvironmentFixture, PerformLogsRemembersTheFrameAndFlashesOnlyOutsideTests)
{
    const auto env = fake();
    StderrCapture capture;
    const ActionOutcome outcome = env->perform(WindowAction::left);
    // The fake display is 1440 by 900 with 20 taken off the top, so the left half is (0, 20, 720,
    // 880). Reading the text also ends the capture before the next action logs.
    EXPECT_EQ(capture.text(), "[Movlet/actions] perform left trusted=true -> applied((0.0, 20.0, 720.0, 880.0))\n");
    EXPECT_EQ(outcome, ActionOutcome::applied({0, 20, 720, 880}));
    EXPECT_EQ(env->lastComputedFrameText(), "0,20,720,880");
    EXPECT_FALSE(env->shouldFlashOverlay());

    // An action that computes no frame leaves the remembered one as it was.
    env->perform(WindowAction::spaceNext);
    EXPECT_EQ(env->lastComputedFrameText(), "0,20,720,880");

    std::vector<CGRect> flashes;
    PlatformDrivers drivers;
    drivers.windows = [] { return std::make_shared<FakeWindowProvider>(CGRect{100, 100, 800, 600}, true, true); };
    drivers.screens = [] {
        return std::make_shared<StaticScreenProvider>(std::vector<DisplayInfo>{{7, {0, 0, 1000, 800}, {0, 0, 1000, 800}}});
    };
    drivers.overlay = [&flashes] { return std::make_unique<RecordingOverlay>(&flashes); };
    const auto interactive = make({"movlet"}, drivers);
    interactive->perform(WindowAction::right);
    // Again no frame, so nothing flashes: the single entry is the right half of the 1000 by 800
    // display.
    interactive->perform(WindowAction::spaceNext);
    EXPECT_EQ(flashes, std::vector<CGRect>{CGRect(500, 0, 500, 800)});
    // The preference is read at the time of the action, so turning it off works without a new
    // environment.
    interactive->store().update([](Preferences& p) { p.showVisualOverlay = false; });
    interactive->perform(WindowAction::left);
    EXPECT_EQ(flashes.size(), 1u);
}

TEST(FrameString, TruncatesTowardZeroAndStaysSafeForOddValues)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Cutting off the fraction turns 875.9 into 875 and -10.9 into -10, and -0.5 gives "0" without
    // a sign. Negative widths and heights come out positive while the origin stays. The value 1e20
    // is beyond a 64-bit integer and is still written in full, and NaN and infinity become words.
    const std::vector<std::pair<CGRect, std::string>> cases{
        {{0, 25.5, 720, 875.9}, "0,25,720,875"},
        {{-0.5, -10.9, 1, 1}, "0,-10,1,1"},
        {{10, 10, -20, -30}, "10,10,20,30"},
        {{std::nan(""), inf, -inf, 1e20}, "nan,inf,inf,100000000000000000000"},
    };
    for (const auto& [rect, text] : cases) {
        EXPECT_EQ(AppEnvironment::frameString(rect), text);
    }
}

TEST_F(EnvironmentFixture, ShortcutsRegisterOnlyOutsideTestsAndLogTheCounts)
{
    auto service = std::make_shared<FakeHotKeyService>();
    // This one combo is refused as if another program held it, which gives the single failure in
    // the log below.
    service->refusedCombos = {{124, 0x1800}};
    PlatformDrivers drivers;
    drivers.windows = [] { return std::make_shared<FakeWindowProvider>(CGRect{100, 100, 800, 600}, true, true); };
    drivers.hotKeys = [service] { return service; };
    const auto env = make({"movlet"}, drivers);

    // Begun after the environment exists, so messages from its creation do not mix with those of
    // the shortcuts.
    StderrCapture capture;
    env->activateShortcuts();
    EXPECT_EQ(capture.text(), "[Movlet/hotkeys] reloadShortcuts enabled=true registered=16 failures=1 trusted=true\n"
                              "[Movlet/hotkeys] refused nextMonitor: another application holds its combo\n");

    StderrCapture pressed;
    // Goes the whole way from the key press through the handler to the action, hence the two log
    // lines. No display driver is given, and the frame comes from a display of 1440 by 900 with 20
    // off the top.
    EXPECT_TRUE(service->press({123, 0x1900}));
    EXPECT_EQ(pressed.text(), "[Movlet/hotkeys] hotkey fired: left\n"
                              "[Movlet/actions] perform left trusted=true -> applied((0.0, 20.0, 720.0, 880.0))\n");

    // The six entries replace the earlier shortcuts. While shortcuts are disabled the log line
    // still gives 6 as its count, but the service must hold none, including those registered
    // before.
    env->store().update([](Preferences& p) {
        p.shortcutsEnabled = false;
        p.shortcuts = {{WindowAction::left, {0, 1}},  {WindowAction::right, {1, 1}}, {WindowAction::up, {2, 1}},
                       {WindowAction::down, {3, 1}},  {WindowAction::center, {4, 1}}, {WindowAction::snapBack, {5, 1}}};
    });
    StderrCapture disabled;
    env->reloadShortcuts();
    EXPECT_EQ(disabled.text(), "[Movlet/hotkeys] reloadShortcuts enabled=false registered=6 failures=0 trusted=true\n");
    EXPECT_TRUE(service->registrations().empty());

    const auto test = fake();
    // Casting to a reference throws if the service is not the fake, so the test cannot go on with
    // another one.
    auto& testService = dynamic_cast<FakeHotKeyService&>(test->hotKeys().service());
    test->activateShortcuts();
    EXPECT_TRUE(testService.registrations().empty());
}

TEST_F(EnvironmentFixture, TheHotkeyHandlerDoesNotKeepTheEnvironmentAlive)
{
    auto service = std::make_shared<FakeHotKeyService>();
    PlatformDrivers drivers;
    drivers.hotKeys = [service] { return service; };
    testing::internal::CaptureStderr();
    auto env = make({"movlet"}, drivers);
    // Installs the handler in a service that the test itself keeps alive. If the handler held a
    // strong reference, the environment would survive the reset below and the weak pointer would
    // not expire.
    env->activateShortcuts();
    std::weak_ptr<AppEnvironment> weak = env;
    env.reset();
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(weak.expired());
}

TEST_F(EnvironmentFixture, LoginItemStateIsReadBackWhateverTheChangeDid)
{
    auto item = std::make_shared<FakeLoginItemManager>(true, false, true);
    PlatformDrivers drivers;
    drivers.loginItem = [item] { return item; };
    testing::internal::CaptureStderr();
    const auto env = make({"movlet"}, drivers);
    testing::internal::GetCapturedStderr();

    // The change is refused, so the returned state is false-to-change in effect: the record keeps
    // true, as the item really is, and not the value asked for.
    EXPECT_FALSE(env->setOpenAtLogin(false));
    EXPECT_TRUE(env->store().preferences().openAtLogin);

    item->shouldThrow = false;
    EXPECT_TRUE(env->setOpenAtLogin(false));
    EXPECT_FALSE(env->store().preferences().openAtLogin);

    // Changed behind the environment's back; the record follows when the state is read again.
    item->enabled = true;
    env->refreshLoginItemState();
    EXPECT_TRUE(env->store().preferences().openAtLogin);
}

TEST_F(EnvironmentFixture, UpdaterFollowsTheRecordAndTestHostsGetTheFake)
{
    domains->standard();
    const auto env = fake();
    EXPECT_TRUE(env->updater().automaticallyChecksForUpdates());

    // Answers false and does nothing. It is there to be passed over, as the test host must get the
    // fake updater even when a driver is supplied.
    struct CountingUpdater final : UpdaterManaging {
        bool automaticallyChecksForUpdates() const override { return false; }
        void setAutomaticallyChecksForUpdates(bool) override {}
        void checkForUpdates() override {}
    };
    PlatformDrivers drivers;
    drivers.updater = [] { return std::make_shared<CountingUpdater>(); };
    drivers.defaults = domains;
    testing::internal::CaptureStderr();
    // Calls create directly because make passes no environment variables; that is why the shared
    // defaults are set by hand above. The variable alone marks a test host, without any flag.
    const auto host = AppEnvironment::create({"movlet"}, {{"XCTestConfigurationFilePath", "/x"}}, drivers);
    testing::internal::GetCapturedStderr();
    EXPECT_NE(dynamic_cast<FakeUpdater*>(host->updaterPointer().get()), nullptr);
}

TEST_F(EnvironmentFixture, MissingPlatformDriversAreStoodInForAndSaidSo)
{
    // The message is written while the environment is being made, so the capture has to start
    // first.
    StderrCapture capture;
    const auto env = make({"movlet"});
    const std::string text = capture.text();
    EXPECT_NE(text.find("no window driver here"), std::string::npos) << text;
    EXPECT_NE(dynamic_cast<FakeWindowProvider*>(env->windowProviderPointer().get()), nullptr);
}

} // namespace
