#include "X11TestSupport.h"
#include "geometry/NumberText.h"
#include "window/PlacementCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <tuple>

using namespace movlet;
using namespace movlet::test;

namespace {

// The clients users meet: a terminal keeping its size in character cells,
// and GTK windows drawing their own decorations and shadows.
const std::vector<std::string>& clientCommand(const std::string& client)
{
    static const std::map<std::string, std::vector<std::string>> commands{
        {"xterm", {"xterm", "-geometry", "80x24+200+150"}},
        {"gtk3demo", {"gtk3-demo"}},
        {"gtk4demo", {"gtk4-demo"}},
    };
    return commands.at(client);
}

constexpr WindowAction geometricActions[] = {
    WindowAction::left,       WindowAction::right,     WindowAction::up,        WindowAction::down,
    WindowAction::upperLeft,  WindowAction::upperRight, WindowAction::lowerLeft, WindowAction::lowerRight,
    WindowAction::fullScreen, WindowAction::center,
};

using Setup = std::tuple<std::string, std::string>; // window manager, client

// Every geometric action, leaving a maximized window and snap back, on one
// window manager with one client: the outcome names the target and the
// visible frame is there (for a terminal: centred, less than a cell short).
class Placement : public ::testing::TestWithParam<Setup> {
protected:
    void SetUp() override
    {
        const auto& [manager, client] = GetParam();
        const std::string program = clientCommand(client).front();
        if (!XSession::installed(manager) || !XSession::installed(program)) {
            GTEST_SKIP() << manager << " or " << program << " is not installed";
        }
        std::string error;
        x = XSession::startWith(manager, &error);
        ASSERT_TRUE(x) << error;
        auto spawned = x->spawnClient(clientCommand(client));
        ASSERT_TRUE(spawned) << program << " under " << manager;
        window = *spawned;
        drivers = Drivers::connect(*x);
        handle = drivers.windows->focusedWindow();
        ASSERT_TRUE(handle);
        visible = drivers.screens->orderedDisplays().at(0).visibleFrame;
    }

    std::optional<CGRect> frame() { return drivers.windows->frame(*handle); }

    // The outcome is the target, and the window is where the outcome says;
    // where a manager is known to keep the window elsewhere, the outcome says that.
    void expectPlaced(const std::string& what, const ActionOutcome& outcome, const ActionOutcome& expected)
    {
        const auto now = frame();
        ASSERT_TRUE(now) << what;
        const CGRect target = expected.rect;
        const CGSize step = drivers.windows->sizeStep(*handle);
        std::printf("[%s/%s] %-14s -> %s at %s\n", std::get<0>(GetParam()).c_str(), std::get<1>(GetParam()).c_str(),
                    what.c_str(), outcome.text().c_str(), rectText(*now).c_str());
        if (outcome == ActionOutcome::applyFailed(target) && (missesAreKnown(what) || stallsAtStartUp())) {
            // What a stalled mutter does with the rest of the action may land after this read.
            return;
        }
        EXPECT_EQ(outcome.text(), expected.text()) << what;
        if (step.width > 0 || step.height > 0) {
            EXPECT_TRUE(PlacementCheck::holds(*now, target, visible, step)) << what << ": " << rectText(*now);
            EXPECT_LE(now->width(), target.width()) << what;
            EXPECT_LE(now->height(), target.height()) << what;
        } else {
            EXPECT_TRUE(now->approximatelyEquals(target, 1)) << what << ": " << rectText(*now);
        }
    }

    // awesome 4.3 keeps a window maximized whatever a pager asks.
    bool missesAreKnown(const std::string& what) const
    {
        return std::get<0>(GetParam()) == "awesome" && what == "maximized left";
    }

    // A fresh mutter handles nothing for up to 430 ms at a time in its
    // first seconds (none seen two seconds on): an action then lands late,
    // and on a loaded machine past the wait, which it then reports.
    bool stallsAtStartUp() const { return std::get<0>(GetParam()) == "mutter"; }

    bool isMaximized()
    {
        const auto state = x->property32(window.window, "_NET_WM_STATE");
        return std::find(state.begin(), state.end(), x->atom("_NET_WM_STATE_MAXIMIZED_HORZ")) != state.end();
    }

    std::unique_ptr<XSession> x;
    XSession::Client window;
    Drivers drivers;
    std::shared_ptr<WindowHandle> handle;
    CGRect visible;
};

TEST_P(Placement, EveryActionLandsWhereItsOutcomeSays)
{
    for (const WindowAction action : geometricActions) {
        // Read as the controller reads it: a panel such as IceWM's taskbar may come after the start.
        const DisplayInfo display = drivers.screens->orderedDisplays().at(0);
        visible = display.visibleFrame;
        const CGRect target = *FrameCalculator(true).frame(action, display, *frame(), Preferences{}.layoutConfig(),
                                                           Preferences{}.centerResizeMode());
        const auto start = std::chrono::steady_clock::now();
        const ActionOutcome outcome = drivers.controller->perform(action);
        if (!stallsAtStartUp()) {
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500)) << rawValue(action);
        }
        expectPlaced(std::string(rawValue(action)), outcome, ActionOutcome::applied(target));
    }

    // Snap back returns to the frame before the last action.
    const auto before = frame();
    ASSERT_TRUE(before);
    drivers.controller->perform(WindowAction::left);
    expectPlaced("snapBack", drivers.controller->perform(WindowAction::snapBack), ActionOutcome::snappedBack(*before));
}

TEST_P(Placement, AMaximizedWindowLeavesTheStateAndLands)
{
    if (!x->supports("_NET_WM_STATE_MAXIMIZED_HORZ")) {
        GTEST_SKIP() << std::get<0>(GetParam()) << " cannot maximize";
    }
    // A window past its start-up (GTK 4 may still ask for its own size
    // then, and IceWM lets that undo a maximize): placed once first, where
    // the manager lets it (mutter may not).
    drivers.controller->perform(WindowAction::center);
    maximize(*x, window.window);
    ASSERT_TRUE(x->waitUntil([&] { return isMaximized(); }));
    // A user's maximized window has long reached its maximized frame; act only once this one has too.
    ASSERT_TRUE(x->waitUntil([&] {
        visible = drivers.screens->orderedDisplays().at(0).visibleFrame;
        const auto now = frame();
        return now && now->approximatelyEquals(visible, 20);
    })) << rectText(frame().value_or(CGRect{}));

    const CGRect target{visible.minX(), visible.minY(), visible.width() / 2, visible.height()};
    const ActionOutcome outcome = drivers.controller->perform(WindowAction::left);
    expectPlaced("maximized left", outcome, ActionOutcome::applied(target));
    if (outcome.kind == ActionOutcome::Kind::applied) {
        EXPECT_FALSE(isMaximized());
    }
}

std::vector<Setup> allSetups()
{
    std::vector<Setup> setups;
    for (const std::string& manager : XSession::windowManagers()) {
        for (const char* client : {"xterm", "gtk3demo", "gtk4demo"}) {
            setups.emplace_back(manager, client);
        }
    }
    return setups;
}

INSTANTIATE_TEST_SUITE_P(Managers, Placement, ::testing::ValuesIn(allSetups()), [](const auto& info) {
    return std::get<0>(info.param) + "_" + std::get<1>(info.param);
});

} // namespace
