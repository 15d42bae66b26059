/*
 * Checks that the focused window can be sent to another virtual desktop, first under openbox and
 * fluxbox in real X sessions, then against a scripted manager whose replies each test chooses.
 * With the real managers, a test asks for a direction and reads the EWMH properties on the window
 * and the root to see where the window and the view ended up. The scripted tests answer, ignore or
 * sabotage the client messages from a second thread, which shares the manager's connection with
 * the test body. That thread must be joined before the manager goes away.
 */
#include "TestClient.h"
#include "X11Drivers.h"
#include "X11SpaceMover.h"
#include "X11TestSupport.h"
#include "app/AppEnvironment.h"
#include "settings/InMemoryDefaults.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <poll.h>
#include <string>
#include <thread>
#include <vector>

using namespace movlet;
using namespace movlet::test;

namespace {

using Clock = std::chrono::steady_clock;
using D = SpaceDirection;
constexpr auto attempted = SpaceMoveResult::attempted;
constexpr auto unsupported = SpaceMoveResult::unsupported;
// The value EWMH gives _NET_WM_DESKTOP for a window shown on all desktops; it is no index.
constexpr std::uint32_t everyWorkspace = 0xFFFFFFFF;

// A missing or empty property becomes nullopt, which compares unequal to any number, so an absent
// desktop is never mistaken for desktop 0.
std::optional<std::uint32_t> firstValue(const XSession& x, xcb_window_t window, const char* property)
{
    const auto values = x.property32(window, property);
    return values.empty() ? std::nullopt : std::optional(values.front());
}

// Replaces the property directly, without asking the manager: only what readers of the root window
// see is changed.
void setRoot32(XSession& x, const char* property, const std::vector<std::uint32_t>& values)
{
    xcb_change_property(x.connection(), XCB_PROP_MODE_REPLACE, x.root(), x.atom(property), XCB_ATOM_CARDINAL, 32,
                        static_cast<std::uint32_t>(values.size()), values.data());
    // Waiting for the reply to a cheap request proves the server has handled the property change
    // before it. Without this round trip the mover, on its own connection, could still read the
    // old value. The reply belongs to the caller and is freed at once.
    std::free(xcb_get_input_focus_reply(x.connection(), xcb_get_input_focus(x.connection()), nullptr));
}

// A real window manager with four desktops and an xterm on the first.
class SpaceMover : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        XSession::Options options;
        options.windowManager = GetParam();
        options.openboxConfig = XSession::openboxConfigWithoutKeyBindings(4);
        std::string error;
        x = XSession::start(options, &error);
        ASSERT_TRUE(x) << error;
        // The manager publishes its desktop count some time after it starts, so the xterm is
        // spawned only once all four desktops are announced.
        ASSERT_TRUE(x->waitUntil([&] { return firstValue(*x, x->root(), "_NET_NUMBER_OF_DESKTOPS") == 4u; }));
        auto client = x->spawnXterm({"-geometry", "80x24+200+150"});
        ASSERT_TRUE(client);
        xterm = *client;
        // The tests count their moves from desktop 0, so any other start ends the test here.
        ASSERT_EQ(desktopOfXterm(), 0u);
        drivers = Drivers::connect(*x);
        // The callback reads the member when it is called, so a test can change `follows` after
        // the mover has been built.
        mover = std::make_unique<X11SpaceMover>(drivers.connection, drivers.windows, [this] { return follows; });
    }

    std::optional<std::uint32_t> desktopOfXterm() const { return firstValue(*x, xterm.window, "_NET_WM_DESKTOP"); }
    std::optional<std::uint32_t> currentDesktop() const
    {
        return firstValue(*x, x->root(), "_NET_CURRENT_DESKTOP");
    }
    // The xterm on `desktop`, the view there with it and the xterm active.
    void expectXtermShownOn(std::uint32_t desktop)
    {
        // Desktop and view are read once, without waiting: the mover has to return only after both
        // have changed. Activation alone is polled, since the manager may get to it after the move
        // has returned.
        EXPECT_EQ(desktopOfXterm(), desktop);
        EXPECT_EQ(currentDesktop(), desktop);
        EXPECT_TRUE(x->waitUntil([&] { return x->activeWindow() == xterm.window; }));
    }

    // Members are destroyed in reverse order, so the mover goes before the flag its callback
    // reads, the drivers and the session. Keep the session first.
    std::unique_ptr<XSession> x;
    XSession::Client xterm;
    Drivers drivers;
    bool follows = true;
    std::unique_ptr<X11SpaceMover> mover;
};

// The path 0, 1, 2, 1, 0 never asks for a step past either end.
TEST_P(SpaceMover, NextAndPreviousMoveTheXtermAndTheViewFollows)
{
    EXPECT_EQ(mover->moveFocusedWindow(D::next), attempted);
    expectXtermShownOn(1);
    EXPECT_EQ(mover->moveFocusedWindow(D::next), attempted);
    expectXtermShownOn(2);
    EXPECT_EQ(mover->moveFocusedWindow(D::previous), attempted);
    expectXtermShownOn(1);
    EXPECT_EQ(mover->moveFocusedWindow(D::previous), attempted);
    expectXtermShownOn(0);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, SpaceMover, ::testing::Values("openbox", "fluxbox"));

// A suite name of its own lets these tests be instantiated for openbox alone, while the setup is
// inherited.
class OpenboxSpaceMover : public SpaceMover {};

TEST_P(OpenboxSpaceMover, WithoutALayoutOneRowEndsAtBothSides)
{
    // From desktop 0 of the single row 0 1 2 3 there is nothing before, above or below, and
    // previous does not wrap round to 3.
    EXPECT_EQ(mover->moveFocusedWindow(D::previous), unsupported);
    EXPECT_EQ(mover->moveFocusedWindow(D::above), unsupported);
    EXPECT_EQ(mover->moveFocusedWindow(D::below), unsupported);
    expectXtermShownOn(0);
    for (std::uint32_t desktop = 1; desktop < 4; ++desktop) {
        // Three steps lead to desktops 1, 2 and 3. A failed one stops the test, because the edge
        // check below means something only on desktop 3.
        ASSERT_EQ(mover->moveFocusedWindow(D::next), attempted);
    }
    EXPECT_EQ(mover->moveFocusedWindow(D::next), unsupported);
    expectXtermShownOn(3);
}

TEST_P(OpenboxSpaceMover, ATwoByTwoLayoutMovesAboveAndBelow)
{
    // The values are orientation, columns, rows and starting corner, in the order EWMH sets.
    // Desktop 0 is in the top row, so above is refused and below leads to 2.
    setRoot32(*x, "_NET_DESKTOP_LAYOUT", {0, 2, 2, 0}); // rows, from the top left: 0 1 / 2 3
    EXPECT_EQ(mover->moveFocusedWindow(D::above), unsupported);
    EXPECT_EQ(mover->moveFocusedWindow(D::below), attempted);
    expectXtermShownOn(2);
    EXPECT_EQ(mover->moveFocusedWindow(D::below), unsupported);
    EXPECT_EQ(mover->moveFocusedWindow(D::above), attempted);
    expectXtermShownOn(0);

    // The xterm is still on desktop 0, which this layout puts at the bottom left: below is now
    // refused, and above leads to 1 instead of below leading to 2.
    setRoot32(*x, "_NET_DESKTOP_LAYOUT", {1, 2, 2, 3}); // columns, from the bottom left: 1 3 / 0 2
    EXPECT_EQ(mover->moveFocusedWindow(D::below), unsupported);
    EXPECT_EQ(mover->moveFocusedWindow(D::above), attempted);
    expectXtermShownOn(1);
    // On this grid the desktop to the right of 1 is 3, so arriving on 2 shows that the grid plays
    // no part in next.
    EXPECT_EQ(mover->moveFocusedWindow(D::next), attempted) << "next follows the numbers, not the rows";
    expectXtermShownOn(2);
}

TEST_P(OpenboxSpaceMover, WithFollowingOffTheViewStays)
{
    follows = false;
    EXPECT_EQ(mover->moveFocusedWindow(D::next), attempted);
    // The window and the view part here, so expectXtermShownOn, which wants both on the same
    // desktop, does not fit.
    EXPECT_EQ(desktopOfXterm(), 1u);
    EXPECT_EQ(currentDesktop(), 0u);
}

TEST_P(OpenboxSpaceMover, AWindowOnEveryDesktopStays)
{
    // As a pager asks for it.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xterm.window;
    message.type = x->atom("_NET_WM_DESKTOP");
    message.data.data32[0] = everyWorkspace;
    // 2 is the EWMH source indication for a pager or similar tool.
    message.data.data32[1] = 2;
    // EWMH requests go to the root window with these two masks, which is how the manager comes to
    // receive them.
    xcb_send_event(x->connection(), 0, x->root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(x->connection());
    // The manager acts on the message in its own time. Moving earlier could find the xterm still
    // on desktop 0, where next is allowed.
    ASSERT_TRUE(x->waitUntil([&] { return desktopOfXterm() == everyWorkspace; }));
    for (const D direction : {D::previous, D::next, D::above, D::below}) {
        EXPECT_EQ(mover->moveFocusedWindow(direction), unsupported);
    }
    EXPECT_EQ(desktopOfXterm(), everyWorkspace);
    EXPECT_EQ(currentDesktop(), 0u);
}

TEST_P(OpenboxSpaceMover, NonsenseCountsAndLayoutsMoveNothingOrFallBackToOneRow)
{
    // Zero columns and rows describe no grid, so one row is assumed: below is refused, yet next
    // still goes from 0 to 1.
    setRoot32(*x, "_NET_DESKTOP_LAYOUT", {0, 0, 0, 0});
    EXPECT_EQ(mover->moveFocusedWindow(D::below), unsupported);
    EXPECT_EQ(mover->moveFocusedWindow(D::next), attempted);
    // These columns and rows multiply to far more than 32 bits hold. The row is assumed again, and
    // previous returns from 1 to 0.
    setRoot32(*x, "_NET_DESKTOP_LAYOUT", {0, 0xFFFFFFFF, 0xFFFFFFFF, 0});
    EXPECT_EQ(mover->moveFocusedWindow(D::below), unsupported);
    EXPECT_EQ(mover->moveFocusedWindow(D::previous), attempted);
    expectXtermShownOn(0);
    // Counts 0 and 1 leave no desktop to go to. With 100000, desktop 1 would be in range, so the
    // refusal there is of the count itself.
    for (const std::uint32_t count : {0u, 1u, 100000u}) {
        setRoot32(*x, "_NET_NUMBER_OF_DESKTOPS", {count});
        EXPECT_EQ(mover->moveFocusedWindow(D::next), unsupported) << count;
    }
    EXPECT_EQ(desktopOfXterm(), 0u);
}

TEST_P(OpenboxSpaceMover, ThePlatformDriversMoveTheWindowAsTheSettingSays)
{
    ::setenv("DISPLAY", x->display().c_str(), 1);
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("XDG_SESSION_TYPE");
    // The drivers are added only after DISPLAY names the test's own session and the Wayland hints
    // are gone.
    PlatformDrivers platform;
    addX11Drivers(platform);
    platform.defaults = std::make_shared<InMemoryDefaultsDomains>();
    const auto environment = AppEnvironment::create({"movlet"}, {}, std::move(platform));

    EXPECT_EQ(environment->perform(WindowAction::spaceNext).text(), "spaceMoved(Movlet.SpaceMoveResult.attempted)");
    expectXtermShownOn(1);
    // The setting changes on the running environment, and the next move must heed it: the window
    // goes on to 2 while the view stays on 1.
    environment->store().update([](Preferences& p) { p.followWindowToWorkspace = false; });
    EXPECT_EQ(environment->perform(WindowAction::spaceNext).text(), "spaceMoved(Movlet.SpaceMoveResult.attempted)");
    EXPECT_EQ(desktopOfXterm(), 2u);
    EXPECT_EQ(currentDesktop(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Openbox, OpenboxSpaceMover, ::testing::Values("openbox"));

// A manager of the test's own: it claims workspaces, and answers a move
// request, or not, as each test says.
class ScriptedWorkspaces : public SilentManagerTest {
protected:
    void SetUp() override
    {
        SilentManagerTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the lines below could use a manager that was never made.
        if (HasFatalFailure()) {
            return;
        }
        manager->publish({window}, window);
        manager->client().set32(manager->client().root(), "_NET_NUMBER_OF_DESKTOPS", XCB_ATOM_CARDINAL, {4});
        manager->client().set32(manager->client().root(), "_NET_CURRENT_DESKTOP", XCB_ATOM_CARDINAL, {0});
        // X keeps requests in order only within one connection, so the manager's and the client's
        // are each synced before a test reads the properties.
        manager->client().sync();
        client->set32(window, "_NET_WM_DESKTOP", XCB_ATOM_CARDINAL, {0});
        client->sync();
    }
    void TearDown() override
    {
        stop = true;
        // Not every test starts a listener, and one joins it itself; joining a thread twice would
        // throw.
        if (listener.joinable()) {
            listener.join();
        }
    }

    // Runs `answer` on the manager's side for each request sent to it.
    void onRequests(std::function<void(const xcb_client_message_event_t&)> answer)
    {
        listener = std::thread([this, answer = std::move(answer)] {
            xcb_connection_t* c = manager->client().connection();
            while (!stop) {
                // The 20 ms limit lets the loop notice `stop` without an event. It also covers
                // events xcb has already read into its queue, for which the descriptor no longer
                // signals: the drain below runs after a timeout too.
                pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
                ::poll(&p, 1, 20);
                while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
                    const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
                    // The server sets the top bit on events sent by another client, so a client
                    // message arrives as 161, and 161 & 0x7f gives 33, XCB_CLIENT_MESSAGE.
                    if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                        // Runs on the listener's thread, so what it shares with the test body must
                        // be atomic or read after a join. The message is freed right afterwards;
                        // copy what is needed.
                        answer(*message);
                    }
                    std::free(event);
                }
            }
        });
    }

    bool is(const xcb_client_message_event_t& message, const char* type)
    {
        return message.type == manager->client().atom(type);
    }
    // Builds a new mover for each call so that each test can choose its own waits. `milliseconds`
    // receives the time of the move alone, without the construction.
    SpaceMoveResult moveNext(X11SpaceMover::Timing timing, double& milliseconds, bool follows = false)
    {
        X11SpaceMover mover(drivers.connection, drivers.windows, [follows] { return follows; }, timing);
        const auto start = Clock::now();
        const SpaceMoveResult result = mover.moveFocusedWindow(D::next);
        milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        return result;
    }

    std::thread listener;
    std::atomic<bool> stop = false;
};

TEST_F(ScriptedWorkspaces, TheRequestNamesTheNextDesktopAsAPagerAndTheAnswerCounts)
{
    std::atomic<std::uint32_t> asked = 0, source = 0;
    onRequests([&](const xcb_client_message_event_t& message) {
        if (!is(message, "_NET_WM_DESKTOP")) {
            return;
        }
        // Recorded before the property is changed, since that change is the answer the mover waits
        // for; the test can then read both values once the move returns.
        asked = message.data.data32[0];
        source = message.data.data32[1];
        manager->client().set32(message.window, "_NET_WM_DESKTOP", XCB_ATOM_CARDINAL, {message.data.data32[0]});
    });
    double took = 0;
    EXPECT_EQ(moveNext({}, took), attempted);
    EXPECT_EQ(asked, 1u);
    EXPECT_EQ(source, 2u);
    EXPECT_EQ(firstValue(*x, window, "_NET_WM_DESKTOP"), 1u);
}

TEST_F(ScriptedWorkspaces, FollowingSwitchesTheViewThenActivatesTheWindowAsAPager)
{
    std::vector<std::string> seen; // read once the listener has stopped
    onRequests([&](const xcb_client_message_event_t& message) {
        TestClient& wm = manager->client();
        // The first value is a desktop number in the first two requests but the source indication
        // in _NET_ACTIVE_WINDOW, whose window is named by the message itself.
        const std::uint32_t first = message.data.data32[0];
        if (is(message, "_NET_WM_DESKTOP")) {
            seen.push_back("desktop " + std::to_string(first));
            wm.set32(message.window, "_NET_WM_DESKTOP", XCB_ATOM_CARDINAL, {first});
        } else if (is(message, "_NET_CURRENT_DESKTOP")) {
            seen.push_back("view " + std::to_string(first));
            wm.set32(wm.root(), "_NET_CURRENT_DESKTOP", XCB_ATOM_CARDINAL, {first});
        } else if (is(message, "_NET_ACTIVE_WINDOW")) {
            seen.push_back("activate " + std::string(message.window == window ? "it" : "another")
                           + " source " + std::to_string(first));
            wm.set32(wm.root(), "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, {message.window});
        }
        wm.sync();
    });
    double took = 0;
    EXPECT_EQ(moveNext({}, took, true), attempted);
    stop = true;
    listener.join();
    // Comparing the whole list checks the order and also that nothing was asked twice.
    EXPECT_EQ(seen, (std::vector<std::string>{"desktop 1", "view 1", "activate it source 2"}));
    EXPECT_EQ(firstValue(*x, x->root(), "_NET_CURRENT_DESKTOP"), 1u);
}

TEST_F(ScriptedWorkspaces, AManagerThatNeverMovesTheWindowEndsInBoundedTime)
{
    double took = 0;
    // No listener runs, so the request goes unanswered. Taking at least 200 ms shows that the
    // mover waited for an answer and did not refuse at once.
    EXPECT_EQ(moveNext({std::chrono::milliseconds(200), std::chrono::milliseconds(200)}, took), unsupported);
    std::printf("move against a manager that never answers: %.1f ms\n", took);
    EXPECT_GE(took, 200);
    EXPECT_LT(took, 1500); // generous against a loaded machine
    EXPECT_EQ(firstValue(*x, window, "_NET_WM_DESKTOP"), 0u);
}

TEST_F(ScriptedWorkspaces, AWindowThatVanishesMidMoveEndsTheWaitAtOnce)
{
    onRequests([&](const xcb_client_message_event_t& message) {
        if (is(message, "_NET_WM_DESKTOP")) {
            client->destroy(message.window);
        }
    });
    double took = 0;
    // With caps of 20 s, finishing in under 10 s is possible only if the mover notices that the
    // window is gone.
    EXPECT_EQ(moveNext({std::chrono::seconds(20), std::chrono::seconds(20)}, took), unsupported);
    std::printf("move of a window destroyed on request: %.1f ms\n", took);
    EXPECT_LT(took, 10000) << "ended by the window's end, not by the cap";
}

TEST_F(ScriptedWorkspaces, DesktopPropertiesThatMakeNoSenseMoveNothing)
{
    // An unanswered request would also end as unsupported, so the result alone cannot tell a
    // refusal from a wasted request. Counting the messages can.
    std::atomic<int> requests = 0;
    onRequests([&](const xcb_client_message_event_t& message) { requests += is(message, "_NET_WM_DESKTOP"); });
    const auto setWindowDesktop = [&](std::vector<std::uint32_t> values) {
        client->set32(window, "_NET_WM_DESKTOP", XCB_ATOM_CARDINAL, values);
        client->sync();
    };
    const auto setCount = [&](std::vector<std::uint32_t> values) {
        manager->client().set32(manager->client().root(), "_NET_NUMBER_OF_DESKTOPS", XCB_ATOM_CARDINAL, values);
        manager->client().sync();
    };
    struct Case {
        const char* what;
        std::vector<std::uint32_t> count, desktop;
    };
    // An empty list is a property without values. With a count of 4 the desktops are 0 to 3, so 7
    // lies outside.
    for (const Case& c : {Case{"no desktop count", {}, {0}}, Case{"no desktops", {0}, {0}},
                          Case{"one desktop", {1}, {0}}, Case{"absurd count", {100000}, {0}},
                          Case{"window past the count", {4}, {7}},
                          Case{"window on every desktop", {4}, {everyWorkspace}},
                          Case{"window without a desktop", {4}, {}}}) {
        setCount(c.count);
        setWindowDesktop(c.desktop);
        double took = 0;
        EXPECT_EQ(moveNext({}, took), unsupported) << c.what;
    }
    // From desktop 3 of 4, next would be 4, one past the end.
    setCount({4});
    setWindowDesktop({3});
    double took = 0;
    EXPECT_EQ(moveNext({}, took), unsupported) << "the last desktop";
    setWindowDesktop({0});
    // A request sent now is the only one: the listener has seen every earlier message.
    EXPECT_EQ(moveNext({std::chrono::milliseconds(50), std::chrono::milliseconds(50)}, took), unsupported);
    // The listener counts on its own thread, perhaps after the move has returned, hence the wait.
    // It never answers, so even this valid move ends as unsupported.
    EXPECT_TRUE(x->waitUntil([&] { return requests == 1; }, std::chrono::seconds(2)));
    EXPECT_EQ(requests, 1) << "no request for any of the cases that make no sense";
}

} // namespace
