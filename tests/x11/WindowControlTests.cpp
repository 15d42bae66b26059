#include "X11TestSupport.h"
#include "geometry/NumberText.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace movlet;
using namespace movlet::test;

namespace {

// One session per window manager for the whole suite; each test gets a fresh xterm.
class WindowControl : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        auto& session = sessions()[GetParam()];
        if (!session) {
            XSession::Options options;
            options.windowManager = GetParam();
            options.openboxConfig = XSession::openboxConfigWithoutKeyBindings();
            std::string error;
            session = XSession::start(options, &error);
            ASSERT_TRUE(session) << error;
        }
        x = session.get();
        auto client = x->spawnXterm({"-geometry", "80x24+200+150"});
        ASSERT_TRUE(client);
        xterm = *client;
        drivers = Drivers::connect(*x);
    }
    void TearDown() override
    {
        if (x) {
            x->stopProcess(xterm.pid);
        }
    }
    static void TearDownTestSuite() { sessions().clear(); }
    static std::map<std::string, std::unique_ptr<XSession>>& sessions()
    {
        static std::map<std::string, std::unique_ptr<XSession>> all;
        return all;
    }

    std::optional<CGRect> frame()
    {
        const auto handle = drivers.windows->focusedWindow();
        return handle ? drivers.windows->frame(*handle) : std::nullopt;
    }

    XSession* x = nullptr;
    XSession::Client xterm;
    Drivers drivers;
};

constexpr WindowAction geometricActions[] = {
    WindowAction::left,      WindowAction::right,      WindowAction::up,
    WindowAction::down,      WindowAction::upperLeft,  WindowAction::upperRight,
    WindowAction::lowerLeft, WindowAction::lowerRight, WindowAction::fullScreen,
};

// Counts the _NET_MOVERESIZE_WINDOW messages that reach the window manager
// for one window: they are sent to the root, where a substructure listener sees them.
class MoveResizeCounter {
public:
    MoveResizeCounter(const XSession& session, xcb_window_t window)
        : conn(xcb_connect(session.display().c_str(), nullptr)), window(window)
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(conn)).data->root;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(conn, root, XCB_CW_EVENT_MASK, &mask);
        moveResize = session.atom("_NET_MOVERESIZE_WINDOW");
        take();
    }
    ~MoveResizeCounter() { xcb_disconnect(conn); }

    // The messages since the last call; a round trip first, so that all sent before are in.
    int take()
    {
        std::free(xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr));
        int count = 0;
        while (xcb_generic_event_t* event = xcb_poll_for_event(conn)) {
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
            count += (event->response_type & 0x7f) == XCB_CLIENT_MESSAGE && message->type == moveResize
                && message->window == window;
            std::free(event);
        }
        return count;
    }

private:
    xcb_connection_t* conn;
    xcb_window_t window;
    xcb_atom_t moveResize = XCB_ATOM_NONE;
};

TEST_P(WindowControl, EachFrameReachesTheWindowManagerAsOneRequest)
{
    // Size and position go together; a size the window refused once is not
    // asked for again, so only centring the kept size takes a second request.
    // Waits long enough that a loaded machine never cuts one short, which
    // would rightly make the controller ask again.
    using namespace std::chrono_literals;
    drivers = Drivers::connect(*x, {}, X11Accessibility::Timing{400ms, 450ms});
    MoveResizeCounter requests(*x, xterm.window);
    const auto display = drivers.screens->orderedDisplays().at(0);
    for (const WindowAction action : geometricActions) {
        const CGRect target = *FrameCalculator(true).frame(action, display, *frame(), Preferences{}.layoutConfig(),
                                                           CenterResizeMode::keepSize());
        drivers.controller->perform(action);
        const auto now = frame(); // waits for the window manager's answer to the last request
        ASSERT_TRUE(now);
        const int sent = requests.take();
        if (now->approximatelyEquals(target, 1)) {
            EXPECT_EQ(sent, 1) << rawValue(action);
        } else {
            // On a loaded machine icewm can answer a kept size in two steps,
            // and the step read as its answer is asked again once.
            EXPECT_GE(sent, 2) << rawValue(action);
            EXPECT_LE(sent, 4) << rawValue(action);
        }
    }
    // Again: nothing to send where the window took the target exactly.
    const CGRect target = *FrameCalculator(true).frame(WindowAction::fullScreen, display, *frame(),
                                                       Preferences{}.layoutConfig(), CenterResizeMode::keepSize());
    drivers.controller->perform(WindowAction::fullScreen);
    const auto now = frame();
    ASSERT_TRUE(now);
    EXPECT_EQ(requests.take(), now->approximatelyEquals(target, 1) ? 0 : 2) << "full screen again";
}

TEST_P(WindowControl, FrameChangedByAnotherClientIsReadAfresh)
{
    const auto before = frame();
    ASSERT_TRUE(before);
    ASSERT_EQ(frame(), before);
    const auto clientOrigin = [&] {
        XReply<xcb_translate_coordinates_reply_t> at(xcb_translate_coordinates_reply(
            x->connection(), xcb_translate_coordinates(x->connection(), xterm.window, x->root(), 0, 0), nullptr));
        return at ? std::pair<int, int>{at->dst_x, at->dst_y} : std::pair<int, int>{};
    };
    const auto [startX, startY] = clientOrigin();

    // Another client moves the window, as a pager would.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xterm.window;
    message.type = x->atom("_NET_MOVERESIZE_WINDOW");
    message.data.data32[0] = 1 | (0x3u << 8) | (2u << 12);
    message.data.data32[1] = static_cast<std::uint32_t>(before->minX() + 40);
    message.data.data32[2] = static_cast<std::uint32_t>(before->minY() + 30);
    xcb_send_event(x->connection(), 0, x->root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(x->connection());
    ASSERT_TRUE(x->waitUntil([&] { return clientOrigin() == std::pair<int, int>{startX + 40, startY + 30}; }));

    const auto after = frame();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->origin, (CGPoint{before->minX() + 40, before->minY() + 30}));
    EXPECT_EQ(after->size, before->size);
}

TEST_P(WindowControl, FullScreenWindowIsRefusedUntouched)
{
    changeState(*x, xterm.window, "_NET_WM_STATE_FULLSCREEN", 1);
    const auto fullAtom = x->atom("_NET_WM_STATE_FULLSCREEN");
    ASSERT_TRUE(x->waitUntil([&] {
        const auto state = x->property32(xterm.window, "_NET_WM_STATE");
        return std::find(state.begin(), state.end(), fullAtom) != state.end();
    }));
    // The state is published before the frame grows to the monitor.
    const CGRect monitor = drivers.screens->orderedDisplays().at(0).frame;
    ASSERT_TRUE(x->waitUntil([&] { return frame() == monitor; }));
    const auto before = frame();
    EXPECT_EQ(drivers.controller->perform(WindowAction::left).kind, ActionOutcome::Kind::applyFailed);
    EXPECT_EQ(frame(), before);
}

TEST_P(WindowControl, WindowDestroyedMidActionFailsCleanly)
{
    const auto handle = drivers.windows->focusedWindow();
    ASSERT_TRUE(handle);
    ASSERT_TRUE(drivers.windows->frame(*handle));
    x->stopProcess(xterm.pid);
    ASSERT_TRUE(x->waitUntil([&] { return x->clientList().empty(); }));

    const auto* ax = dynamic_cast<const AccessibilityWindowProvider::AXHandle*>(handle.get());
    ASSERT_NE(ax, nullptr);
    EXPECT_EQ(drivers.accessibility->copyAttributeValue(ax->element, AXAttribute::position).error,
              AXErrorCode::invalidUIElement);
    EXPECT_EQ(drivers.accessibility->setAttributeValue(ax->element, AXAttribute::size, AXValue{CGSize{100, 100}}),
              AXErrorCode::invalidUIElement);
    EXPECT_FALSE(drivers.windows->frame(*handle));
    EXPECT_FALSE(drivers.windows->setFrame({0, 0, 720, 900}, *handle));
    EXPECT_EQ(drivers.controller->perform(WindowAction::left), ActionOutcome::noFocusedWindow());
}

TEST_P(WindowControl, ActiveWindowNamingNoWindowMeansNoFocusedWindow)
{
    const std::uint32_t bogus = 0x3fffff0;
    xcb_change_property(x->connection(), XCB_PROP_MODE_REPLACE, x->root(), x->atom("_NET_ACTIVE_WINDOW"),
                        XCB_ATOM_WINDOW, 32, 1, &bogus);
    xcb_flush(x->connection());
    ASSERT_TRUE(x->waitUntil([&] { return x->activeWindow() == bogus; }));
    // openbox may put its own active window back at once; the bogus one is never taken.
    const auto handle = drivers.windows->focusedWindow();
    if (handle) {
        const auto* ax = dynamic_cast<const AccessibilityWindowProvider::AXHandle*>(handle.get());
        ASSERT_NE(ax, nullptr);
        EXPECT_EQ(ax->element.window, xterm.window);
    } else {
        EXPECT_EQ(drivers.controller->perform(WindowAction::left), ActionOutcome::noFocusedWindow());
    }
}

TEST_P(WindowControl, ActionsFollowTheFocusFromWindowToWindow)
{
    const auto focusedClient = [&] {
        const auto handle = drivers.windows->focusedWindow();
        const auto* ax = dynamic_cast<const AccessibilityWindowProvider::AXHandle*>(handle.get());
        return ax ? static_cast<xcb_window_t>(ax->element.window) : xcb_window_t{XCB_WINDOW_NONE};
    };
    ASSERT_EQ(focusedClient(), xterm.window);
    auto second = x->spawnXterm({"-geometry", "40x10+600+400"});
    ASSERT_TRUE(second);
    EXPECT_EQ(focusedClient(), second->window);
    EXPECT_EQ(drivers.controller->perform(WindowAction::right).kind, ActionOutcome::Kind::applied);

    // A pager's activation request hands the focus back.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = xterm.window;
    message.type = x->atom("_NET_ACTIVE_WINDOW");
    message.data.data32[0] = 2;
    xcb_send_event(x->connection(), 0, x->root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(x->connection());
    ASSERT_TRUE(x->waitUntil([&] { return x->activeWindow() == xterm.window; }));
    EXPECT_EQ(focusedClient(), xterm.window);
    x->stopProcess(second->pid);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, WindowControl, ::testing::Values("openbox", "icewm"),
                         [](const auto& info) { return info.param; });

} // namespace
