#include "TestClient.h"
#include "X11TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>

using namespace movlet;
using namespace movlet::test;

namespace {

// Requests sent on `c` so far, by the sequence number of one more.
std::uint32_t requestsSent(xcb_connection_t* c)
{
    const auto cookie = xcb_get_input_focus(c);
    xcb_discard_reply(c, cookie.sequence);
    return cookie.sequence;
}

class WindowTraffic : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        session = startOpenbox(&error);
        ASSERT_TRUE(session) << error;
        ASSERT_TRUE(session->spawnXterm({"-geometry", "80x24+200+150"}));
        drivers = Drivers::connect(*session);
        other = TestClient::connect(session->display());
        ASSERT_TRUE(other);
    }

    // What the event loop does between actions: reads what came and follows it.
    void dispatch()
    {
        X11Connection& x = *drivers.connection;
        XReply<xcb_get_input_focus_reply_t> roundTrip(
            xcb_get_input_focus_reply(x.get(), xcb_get_input_focus(x.get()), nullptr));
        x.takeInPendingEvents();
        while (x.followLayout()) {
            x.takeInPendingEvents();
        }
    }

    // Another application opens `count` windows and closes all but a dock.
    xcb_window_t churn(int count, const std::vector<std::uint32_t>& dockStrut)
    {
        std::vector<xcb_window_t> windows;
        for (int i = 0; i < count; ++i) {
            windows.push_back(other->createWindow({static_cast<std::int16_t>(i), 40, 200, 100}));
            // Opened in the background: the xterm keeps the focus.
            other->set32(windows.back(), "_NET_WM_USER_TIME", XCB_ATOM_CARDINAL, {0});
            other->map(windows.back());
        }
        const xcb_window_t dock = other->createWindow({0, 870, 1440, 30});
        other->set32(dock, "_NET_WM_USER_TIME", XCB_ATOM_CARDINAL, {0});
        other->makeDock(dock, dockStrut);
        other->map(dock);
        other->sync();
        EXPECT_TRUE(session->waitUntil([&] { return isListed(windows.back()) && isListed(dock); }));
        for (const xcb_window_t w : windows) {
            other->destroy(w);
        }
        other->sync();
        EXPECT_TRUE(session->waitUntil([&] { return !isListed(windows.back()); }));
        return dock;
    }

    bool isListed(xcb_window_t window) const
    {
        const auto list = session->clientList();
        return std::find(list.begin(), list.end(), window) != list.end();
    }

    // Requests sent by `what` on Movlet's connection.
    std::uint32_t requestsOf(const std::function<void()>& what)
    {
        xcb_connection_t* c = drivers.connection->get();
        const std::uint32_t before = requestsSent(c);
        what();
        return requestsSent(c) - before - 1;
    }

    void moveLeft() { EXPECT_EQ(drivers.controller->perform(WindowAction::left).kind, ActionOutcome::Kind::applied); }

    std::unique_ptr<XSession> session;
    Drivers drivers;
    std::unique_ptr<TestClient> other;
};

TEST_F(WindowTraffic, AnActionCostsAsManyRequestsHoweverManyWindowsCameAndWent)
{
    // The usable area is ready before the action, whatever came and went;
    // the rest of the action reads the focused window alone.
    const std::vector<std::uint32_t> bottom30{0, 0, 0, 30, 0, 0, 0, 0, 0, 0, 0, 1439};
    const std::vector<std::uint32_t> bottom60{0, 0, 0, 60, 0, 0, 0, 0, 0, 0, 0, 1439};
    moveLeft(); // the first reading reads every window
    xcb_window_t dock = XCB_WINDOW_NONE;
    std::vector<std::uint32_t> actionRequests;
    for (const auto& [windows, strut, bottom] : {std::tuple{10, bottom30, 870}, std::tuple{200, bottom60, 840}}) {
        if (dock != XCB_WINDOW_NONE) {
            other->destroy(dock);
        }
        dock = churn(windows, strut);
        dispatch();
        std::vector<DisplayInfo> displays;
        EXPECT_EQ(requestsOf([&] { displays = drivers.screens->displays(); }), 0u) << windows;
        EXPECT_EQ(displays.at(0).visibleFrame.maxY(), bottom) << windows;
        EXPECT_EQ(drivers.controller->perform(WindowAction::right).kind, ActionOutcome::Kind::applied);
        dispatch();
        actionRequests.push_back(requestsOf([&] { moveLeft(); }));
    }
    other->destroy(dock);
    // The window state cache makes a few reads come and go with timing; 190
    // more windows must not show.
    ASSERT_EQ(actionRequests.size(), 2u);
    EXPECT_LE(actionRequests[1], actionRequests[0] + 16) << actionRequests[0];
    EXPECT_LT(actionRequests[1], 190u);
}

TEST_F(WindowTraffic, AWindowLeftBehindNoLongerReportsItsTitles)
{
    moveLeft();
    const xcb_window_t first = session->activeWindow();
    const auto second = session->spawnXterm({"-geometry", "80x24+300+200"});
    ASSERT_TRUE(second);
    moveLeft();
    ASSERT_NE(session->activeWindow(), first);

    X11Connection& x = *drivers.connection;
    dispatch();
    const auto stamp = x.eventStamp(first);
    other->setRaw(first, "WM_NAME", XCB_ATOM_STRING, 8, "renamed");
    other->sync();
    dispatch();
    EXPECT_EQ(x.eventStamp(first), stamp);
    session->stopProcess(second->pid);
}

} // namespace
