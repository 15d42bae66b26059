/*
 * Runs the acceptance checks against preference suites in a temporary folder, then opens those
 * suites again to see what the run left on disk. The number given to runChecks ends the suite
 * names, so 4242 leads to acceptance.4242, which stays, and acceptance.persist.4242, which must be
 * gone. The report text is tested apart from this, on checks built by hand.
 */
#include "TemporaryFolder.h"

#include "app/AcceptanceSelfTest.h"
#include "settings/FileDefaults.h"
#include "settings/InMemoryDefaults.h"

#include <gtest/gtest.h>

using namespace movlet;

namespace {

TEST(AcceptanceSelfTest, SixteenChecksPassInOrderAndLeaveTheSuitesAsDocumented)
{
    TemporaryFolder folder;
    auto domains = std::make_shared<FileDefaultsDomains>(folder.path);
    // GoogleTest allows one stderr capture at a time, so each capture is closed by
    // GetCapturedStderr before the next begins; the captured text is dropped.
    testing::internal::CaptureStderr();
    const auto checks = AcceptanceSelfTest::runChecks({}, domains, 4242);
    testing::internal::GetCapturedStderr();

    std::vector<std::string> names;
    for (const auto& check : checks) {
        names.push_back(check.name);
        EXPECT_TRUE(check.passed) << check.name << " — " << check.detail;
    }
    // Vector equality covers count and order together, so a check that is added, dropped or moved
    // fails here.
    EXPECT_EQ(names, (std::vector<std::string>{
                         "geometry.left", "geometry.right", "geometry.up", "geometry.down", "geometry.upperLeft",
                         "geometry.upperRight", "geometry.lowerLeft", "geometry.lowerRight", "geometry.fullScreen",
                         "geometry.center.relative80x85", "partitions.splitRatio60", "snapback.restores",
                         "monitor.next", "preferences.persist", "openAtLogin.toggle", "shortcuts.masterDisable"}));

    // A new store reads the suite as the run left it: login opening on, shortcuts off and the
    // split back at the centre.
    const PreferencesStore run(domains->suite("acceptance.4242"));
    EXPECT_TRUE(run.preferences().openAtLogin);
    EXPECT_FALSE(run.preferences().shortcutsEnabled);
    EXPECT_EQ(run.preferences().splitScreenRatio, SplitRatio::centered);
    EXPECT_FALSE(std::filesystem::exists(domains->suitePath("acceptance.persist.4242")));
}

TEST(AcceptanceSelfTest, ARepeatedProcessIdInheritsNothingFromTheEarlierRun)
{
    TemporaryFolder folder;
    auto domains = std::make_shared<FileDefaultsDomains>(folder.path);
    // What a run with this id left, and the scratch suite a killed run left full.
    PreferencesStore(domains->suite("acceptance.1")).update([](Preferences& p) {
        p.openAtLogin = true;
        p.splitScreenRatio = SplitRatio(0.3, 0.3);
    });
    PreferencesStore(domains->suite("acceptance.persist.1")).update([](Preferences& p) { p.openAtLogin = true; });

    // The first pass meets the values planted above, the second meets what the first pass left
    // under the same id.
    for (int run = 0; run < 2; ++run) {
        testing::internal::CaptureStderr();
        const auto checks = AcceptanceSelfTest::runChecks({}, domains, 1);
        testing::internal::GetCapturedStderr();
        for (const auto& check : checks) {
            EXPECT_TRUE(check.passed) << "run " << run << ": " << check.name << " — " << check.detail;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(domains->suitePath("acceptance.persist.1")));
}

TEST(AcceptanceSelfTest, ReportLinesAndCounts)
{
    const std::vector<AcceptanceSelfTest::Check> checks{
        {"geometry.left", false, "got noFocusedWindow, expected applied((0.0, 20.0, 720.0, 880.0))"},
        {"monitor.next", true, "moved to display 2"},
    };
    // One of the two checks passed, hence 1/2; failed checks keep their place in the list, and the
    // last line has no newline.
    EXPECT_EQ(AcceptanceSelfTest::report(checks),
              "Movlet acceptance self-test: 1/2 passed\n"
              "  [FAIL] geometry.left \u2014 got noFocusedWindow, expected applied((0.0, 20.0, 720.0, 880.0))\n"
              "  [PASS] monitor.next \u2014 moved to display 2");
}

} // namespace
