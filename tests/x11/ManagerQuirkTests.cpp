/*
 * Drives Movlet's controller against window managers whose own reactions disturb a placement, and
 * checks that the window still ends where it was sent. One test has metacity turn a placed window
 * into a full-screen one and then takes that back; the other maximizes a window again and again
 * and sends it to the left half each time. Both connect Drivers to a session with the chosen
 * manager and compare the controller's outcome with the frame read back. They are skipped where a
 * needed program is not installed.
 */
#include "TestClient.h"
#include "X11TestSupport.h"
#include "geometry/NumberText.h"
#include "window/PlacementCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

using namespace movlet;
using namespace movlet::test;

namespace {

// Reads the property anew on each call, which is what lets waitUntil poll it.
bool hasState(XSession& x, xcb_window_t window, const char* state)
{
    const auto states = x.property32(window, "_NET_WM_STATE");
    return std::find(states.begin(), states.end(), x.atom(state)) != states.end();
}

// metacity makes an undecorated window that covers the monitor full screen
// once Movlet puts it there; snap back and the next action must still work.
TEST(ManagerQuirks, FullScreenThatTheManagerPromotesIsTakenBackForTheNextAction)
{
    if (!XSession::installed("metacity")) {
        GTEST_SKIP() << "metacity is not installed";
    }
    std::string error;
    auto x = XSession::startWith("metacity", &error);
    ASSERT_TRUE(x) << error;
    auto client = TestClient::connect(x->display());
    ASSERT_TRUE(client);
    // Undecorated, as every window drawing its own decorations asks to be.
    const xcb_window_t window = client->createWindow({100, 100, 400, 300});
    // In the Motif hints the first value, 2, says that the decorations field counts, and the
    // third, 0, asks for none. They are set before mapping so that the manager finds them when it
    // first handles the window.
    client->set32(window, "_MOTIF_WM_HINTS", client->atom("_MOTIF_WM_HINTS"), {2, 0, 0, 0, 0});
    client->map(window);
    ASSERT_TRUE(x->waitUntil([&] { return x->activeWindow() == window; }));
    Drivers drivers = Drivers::connect(*x);
    const auto handle = drivers.windows->focusedWindow();
    ASSERT_TRUE(handle);
    const auto before = drivers.windows->frame(*handle);
    ASSERT_TRUE(before);

    const CGRect screen{0, 0, 1440, 900};
    EXPECT_EQ(drivers.controller->perform(WindowAction::fullScreen), ActionOutcome::applied(screen));
    EXPECT_EQ(drivers.windows->frame(*handle), screen);
    // The promotion comes some time after the placement. Without this wait the snap back could run
    // before it, and the test would not cover leaving full screen.
    ASSERT_TRUE(x->waitUntil([&] { return hasState(*x, window, "_NET_WM_STATE_FULLSCREEN"); }))
        << "metacity no longer promotes: this test shows nothing";

    EXPECT_EQ(drivers.controller->perform(WindowAction::snapBack), ActionOutcome::snappedBack(*before));
    EXPECT_EQ(drivers.windows->frame(*handle), *before);
    // Checked without waiting: the state has to be gone by the time perform returns, or the next
    // action would start from a full-screen window.
    EXPECT_FALSE(hasState(*x, window, "_NET_WM_STATE_FULLSCREEN"));
    EXPECT_EQ(drivers.controller->perform(WindowAction::left), ActionOutcome::applied({0, 0, 720, 900}));
}

// Leaving maximized races the manager's own restore, which openbox makes in
// steps and GTK 4 ends with a size of its own; each try must land.
class MaximizedRace : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(MaximizedRace, EveryTryLandsOnTarget)
{
    const auto [manager, program] = GetParam();
    if (!XSession::installed(manager) || !XSession::installed(program)) {
        GTEST_SKIP() << manager << " or " << program << " is not installed";
    }
    std::string error;
    auto x = XSession::startWith(manager, &error);
    ASSERT_TRUE(x) << error;
    auto spawned = x->spawnClient({program});
    ASSERT_TRUE(spawned);
    Drivers drivers = Drivers::connect(*x);
    const auto handle = drivers.windows->focusedWindow();
    ASSERT_TRUE(handle);
    const CGRect visible = drivers.screens->orderedDisplays().at(0).visibleFrame;
    // The left half of the area that panels leave free, which is what the `left` action is
    // expected to report.
    const CGRect target{visible.minX(), visible.minY(), visible.width() / 2, visible.height()};
    // A window such as xterm grows in whole character cells and may be unable to take the exact
    // target size. A step of zero in both directions means any size will do.
    const CGSize step = drivers.windows->sizeStep(*handle);

    constexpr int tries = 20;
    int onTarget = 0;
    for (int i = 0; i < tries; ++i) {
        // Away from the target first, so that each try leaves a restored frame elsewhere.
        ASSERT_EQ(drivers.controller->perform(WindowAction::center).kind, ActionOutcome::Kind::applied) << i;
        ASSERT_TRUE(x->waitUntil([&] { return !hasState(*x, spawned->window, "_NET_WM_STATE_MAXIMIZED_HORZ"); })) << i;
        maximize(*x, spawned->window);
        // State and frame are both awaited, since the property alone does not show that the window
        // has reached its maximized size.
        ASSERT_TRUE(x->waitUntil([&] {
            const auto now = drivers.windows->frame(*handle);
            return hasState(*x, spawned->window, "_NET_WM_STATE_MAXIMIZED_HORZ") && now
                && now->approximatelyEquals(visible, 20);
        })) << i;
        const ActionOutcome outcome = drivers.controller->perform(WindowAction::left);
        const auto now = drivers.windows->frame(*handle);
        ASSERT_TRUE(now);
        // The reported outcome must name the exact target in either case. The frame read back is
        // judged by PlacementCheck when the window has a size step, and otherwise may be off by 1.
        const bool landed = outcome == ActionOutcome::applied(target)
            && (step.width > 0 || step.height > 0 ? PlacementCheck::holds(*now, target, visible, step)
                                                  : now->approximatelyEquals(target, 1));
        // A miss is counted and reported but does not stop the loop, so the line printed at the
        // end covers all 20 tries unless a setup step fails.
        onTarget += landed;
        EXPECT_TRUE(landed) << "try " << i << ": " << outcome.text() << " at " << rectText(*now);
    }
    std::printf("%s + %s: %d of %d tries on target\n", manager, program, onTarget, tries);
}

INSTANTIATE_TEST_SUITE_P(Managers, MaximizedRace,
                         ::testing::Values(std::pair{"openbox", "gtk4-demo"}, std::pair{"fluxbox", "xterm"},
                                           std::pair{"fluxbox", "gtk3-demo"}),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "openbox" with "gtk4-demo" becomes openbox_gtk4_demo. The
                             // names must also differ, which is why both parts are used.
                             std::string name = std::string(info.param.first) + "_" + info.param.second;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
