/*
 * Connects the real drivers to a test session, runs the program as a child process and asks a
 * window manager for state changes. Drivers::connect builds upwards from the connection, since
 * each later object takes earlier ones. The fixture's SetUp calls it last, once the window and its
 * manager exist.
 */
#include "X11TestSupport.h"

#include <cstdio>
#include <sys/wait.h>

namespace movlet::test {

Drivers Drivers::connect(const XSession& session, const Preferences& preferences, X11Accessibility::Timing timing)
{
    Drivers d;
    d.connection = X11Connection::open(session.display().c_str(), nullptr);
    d.accessibility = std::make_shared<X11Accessibility>(d.connection, std::map<std::string, std::string>{}, timing);
    d.screens = std::make_shared<X11ScreenProvider>(d.connection);
    d.windows = std::make_shared<AccessibilityWindowProvider>(d.accessibility, d.screens, "/test/movlet");
    // The lambda keeps its own copy of the preferences, so the controller can still ask for them
    // after the caller's object, or the default temporary, is gone.
    d.controller = std::make_unique<WindowController>(d.windows, d.screens, FrameCalculator(true),
                                                      std::make_unique<SnapBackStore>(200),
                                                      std::make_unique<UnsupportedSpaceMover>(),
                                                      [preferences] { return preferences; });
    return d;
}

void SilentManagerTest::SetUp()
{
    XSession::Options options;
    options.windowManager.clear();
    std::string error;
    x = XSession::start(options, &error);
    ASSERT_TRUE(x) << error;
    client = TestClient::connect(x->display());
    ASSERT_TRUE(client);
    // Mapped while nobody redirects, so it shows without a manager's help.
    window = client->createWindow({100, 100, 400, 300});
    client->map(window);
    client->sync();
    manager = SilentWindowManager::start(x->display());
    ASSERT_TRUE(manager);
    drivers = Drivers::connect(*x);
}

int runMovlet(const XSession& session, const std::vector<std::string>& arguments, std::string& output)
{
    std::string command = "env -u WAYLAND_DISPLAY -u XDG_SESSION_TYPE DISPLAY=" + session.display()
        + " XDG_CONFIG_HOME=" + session.homeDirectory() + "/.config " + MOVLET_EXECUTABLE;
    for (const auto& a : arguments) {
        command += " '" + a + "'";
    }
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        return -1;
    }
    char buffer[4096];
    output.clear();
    // Reads until fread returns 0, at end of output or on an error, before pclose waits for the
    // child.
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) {
        output.append(buffer, n);
    }
    const int status = ::pclose(pipe);
    // An exit status of 3 comes back as 3; an abnormal end gives -1, like a failed popen.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void changeState(XSession& session, xcb_window_t window, const char* state, std::uint32_t action)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = session.atom("_NET_WM_STATE");
    message.data.data32[0] = action;
    message.data.data32[1] = session.atom(state);
    // Source indication 2 stands for a pager; slot 2 stays zero, meaning no second state.
    message.data.data32[3] = 2;
    // Goes to the root, where a manager selects these masks. Nothing waits for the result, so
    // callers must.
    xcb_send_event(session.connection(), 0, session.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(session.connection());
}

} // namespace movlet::test
