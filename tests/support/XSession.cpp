#include "XSession.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace movlet::test {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto serverStartTimeout = std::chrono::seconds(10);
constexpr auto windowManagerTimeout = std::chrono::seconds(10);
constexpr auto clientTimeout = std::chrono::seconds(10);
constexpr auto exitTimeout = std::chrono::seconds(3);

int millisecondsUntil(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::max<long long>(0, left));
}

bool reapWithin(pid_t pid, std::chrono::milliseconds timeout, int* status = nullptr)
{
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const pid_t r = ::waitpid(pid, status, WNOHANG);
        if (r == pid || (r < 0 && errno == ECHILD)) {
            return true;
        }
        if (Clock::now() >= deadline) {
            return false;
        }
        // waitpid has no timeout; a pidfd would, but 5 ms polling is bounded and cheap here.
        ::poll(nullptr, 0, 5);
    }
}

pid_t spawnProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& logPath)
{
    std::vector<char*> args;
    for (const auto& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& e : env) {
        envp.push_back(const_cast<char*>(e.c_str()));
    }
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    const int rc = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

} // namespace

std::string XSession::openboxConfigWithoutKeyBindings(int desktops)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <desktops><number>)" + std::to_string(desktops) + R"(</number></desktops>
  <keyboard></keyboard>
  <mouse></mouse>
</openbox_config>
)";
}

std::unique_ptr<XSession> XSession::start(const Options& options, std::string* error)
{
    std::unique_ptr<XSession> session(new XSession());
    std::string why;
    char templ[] = "/tmp/movlet-xsession-XXXXXX";
    if (::mkdtemp(templ) == nullptr) {
        why = "cannot create a temporary folder";
    } else {
        session->home = templ;
    }
    if (why.empty() && session->startServer(options, why) && session->startWindowManager(options, why)) {
        return session;
    }
    if (error) {
        *error = why;
    }
    return nullptr;
}

bool XSession::startServer(const Options& options, std::string& error)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        error = "pipe failed";
        return false;
    }
    // Only the write end reaches Xvfb.
    ::fcntl(fds[1], F_SETFD, 0);
    std::vector<std::string> argv{"Xvfb", "-displayfd", std::to_string(fds[1]), "-noreset", "-nolisten", "tcp",
                                  "-screen", "0",
                                  std::to_string(options.width) + "x" + std::to_string(options.height) + "x24"};
    if (options.maxClients > 0) {
        argv.insert(argv.end(), {"-maxclients", std::to_string(options.maxClients)});
    }
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        env.emplace_back(*e);
    }
    serverPid = spawnProcess(argv, env, home + "/Xvfb.log");
    ::close(fds[1]);
    if (serverPid < 0) {
        ::close(fds[0]);
        error = "cannot start Xvfb";
        return false;
    }

    std::string number;
    const auto deadline = Clock::now() + serverStartTimeout;
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, millisecondsUntil(deadline)) <= 0) {
            break;
        }
        char buffer[16];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        number.append(buffer, static_cast<std::size_t>(n));
        if (number.find('\n') != std::string::npos) {
            break;
        }
    }
    ::close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) {
        number.pop_back();
    }
    if (number.empty()) {
        error = "Xvfb did not report a display number (see " + home + "/Xvfb.log)";
        return false;
    }
    displayName = ":" + number;
    int screen = 0;
    conn = xcb_connect(displayName.c_str(), &screen);
    if (xcb_connection_has_error(conn)) {
        error = "cannot connect to " + displayName;
        return false;
    }
    rootWindow = xcb_setup_roots_iterator(xcb_get_setup(conn)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(conn, rootWindow, XCB_CW_EVENT_MASK, &mask);
    std::free(xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr));
    return true;
}

bool XSession::startWindowManager(const Options& options, std::string& error)
{
    if (options.windowManager.empty()) {
        return true;
    }
    std::vector<std::string> argv{options.windowManager};
    if (options.windowManager == "openbox" && !options.openboxConfig.empty()) {
        const std::string path = home + "/openbox-rc.xml";
        std::ofstream(path) << options.openboxConfig;
        argv.insert(argv.end(), {"--config-file", path});
    }
    if (options.windowManager == "fluxbox") {
        // Its default style sets a wallpaper through fbsetbg, which fails here
        // and says so in an xmessage window that takes the focus.
        std::filesystem::create_directories(home + "/.fluxbox");
        std::ofstream(home + "/.fluxbox/overlay") << "background: none\n";
    }
    argv.insert(argv.end(), options.windowManagerArguments.begin(), options.windowManagerArguments.end());
    wmPid = spawnProcess(argv, childEnvironment(), home + "/" + options.windowManager + ".log");
    if (wmPid < 0) {
        error = "cannot start " + options.windowManager;
        return false;
    }
    children.push_back(wmPid);
    if (!waitUntil([this] { return windowManagerReady(); }, windowManagerTimeout)) {
        error = options.windowManager + " did not become ready (see " + home + ")";
        return false;
    }
    return true;
}

bool XSession::windowManagerReady() const
{
    const auto check = property32(rootWindow, "_NET_SUPPORTING_WM_CHECK");
    if (check.empty()) {
        return false;
    }
    const auto self = property32(check[0], "_NET_SUPPORTING_WM_CHECK");
    if (self.empty() || self[0] != check[0]) {
        return false;
    }
    // openbox publishes the check window before it handles map requests
    // (clients mapped in between stall for 5 s); the client list and the work
    // area come once its start-up is done. A manager without a work area
    // (awesome) publishes no client list before its first client either.
    const auto supported = property32(rootWindow, "_NET_SUPPORTED");
    if (!supported.empty() && std::find(supported.begin(), supported.end(), atom("_NET_WORKAREA")) == supported.end()) {
        return true;
    }
    return hasProperty(rootWindow, "_NET_CLIENT_LIST") && hasProperty(rootWindow, "_NET_WORKAREA");
}

bool XSession::hasProperty(xcb_window_t window, const char* name) const
{
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        conn, xcb_get_property(conn, 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 0), nullptr);
    const bool present = reply && reply->type != XCB_ATOM_NONE;
    std::free(reply);
    return present;
}

std::vector<std::string> XSession::childEnvironment() const
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry(*e);
        if (!entry.starts_with("DISPLAY=") && !entry.starts_with("HOME=") && !entry.starts_with("XDG_")
            && !entry.starts_with("WAYLAND_DISPLAY=")) {
            env.emplace_back(entry);
        }
    }
    env.push_back("DISPLAY=" + displayName);
    env.push_back("HOME=" + home);
    env.push_back("XDG_CONFIG_HOME=" + home + "/.config");
    env.push_back("XDG_CACHE_HOME=" + home + "/.cache");
    env.push_back("XDG_DATA_HOME=" + home + "/.local/share");
    return env;
}

pid_t XSession::spawn(const std::vector<std::string>& argv, const std::string& logName)
{
    const pid_t pid = spawnProcess(argv, childEnvironment(), home + "/" + logName);
    if (pid > 0) {
        children.push_back(pid);
    }
    return pid;
}

void XSession::stopProcess(pid_t pid)
{
    if (pid <= 0) {
        return;
    }
    ::kill(pid, SIGTERM);
    if (!reapWithin(pid, exitTimeout)) {
        ::kill(pid, SIGKILL);
        reapWithin(pid, exitTimeout);
    }
    std::erase(children, pid);
}

std::optional<int> XSession::waitForExit(pid_t pid, std::chrono::milliseconds timeout)
{
    int status = -1;
    if (!reapWithin(pid, timeout, &status)) {
        return std::nullopt;
    }
    std::erase(children, pid);
    return status;
}

void XSession::killServer()
{
    ::kill(serverPid, SIGKILL);
    reapWithin(serverPid, exitTimeout);
    serverPid = -1;
}

void XSession::stopWindowManager()
{
    stopProcess(wmPid);
    wmPid = -1;
}

std::optional<XSession::Client> XSession::spawnXterm(const std::vector<std::string>& arguments)
{
    const std::vector<xcb_window_t> before = clientList();
    std::vector<std::string> argv{"xterm"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    Client client;
    client.pid = spawn(argv);
    if (client.pid < 0) {
        return std::nullopt;
    }
    const bool managed = waitUntil(
        [&] {
            for (xcb_window_t w : clientList()) {
                if (std::find(before.begin(), before.end(), w) == before.end()
                    && !property32(w, "_NET_FRAME_EXTENTS").empty()) {
                    client.window = w;
                    return true;
                }
            }
            return false;
        },
        clientTimeout);
    if (!managed) {
        stopProcess(client.pid);
        return std::nullopt;
    }
    if (!waitUntil([&] { return activeWindow() == client.window; }, std::chrono::seconds(2))) {
        // Some window managers do not focus new windows; ask as a pager would.
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = client.window;
        message.type = atom("_NET_ACTIVE_WINDOW");
        message.data.data32[0] = 2;
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(conn, 0, rootWindow,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(conn);
        if (!waitUntil([&] { return activeWindow() == client.window; }, std::chrono::seconds(3))) {
            stopProcess(client.pid);
            return std::nullopt;
        }
    }
    return client;
}

bool XSession::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (done()) {
            return true;
        }
        // Drain what arrived, then sleep on the socket until something else does.
        bool drained = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(conn)) {
            std::free(event);
            drained = true;
        }
        if (drained) {
            continue;
        }
        if (Clock::now() >= deadline || xcb_connection_has_error(conn)) {
            return done();
        }
        pollfd p{xcb_get_file_descriptor(conn), POLLIN, 0};
        ::poll(&p, 1, std::min(millisecondsUntil(deadline), 50));
    }
}

xcb_atom_t XSession::atom(const char* name) const
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        conn, xcb_intern_atom(conn, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return a;
}

std::vector<std::uint32_t> XSession::property32(xcb_window_t window, const char* name) const
{
    std::vector<std::uint32_t> values;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        conn, xcb_get_property(conn, 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr);
    if (reply && reply->format == 32) {
        const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

std::vector<xcb_window_t> XSession::clientList() const { return property32(rootWindow, "_NET_CLIENT_LIST"); }

xcb_window_t XSession::activeWindow() const
{
    const auto active = property32(rootWindow, "_NET_ACTIVE_WINDOW");
    return active.empty() ? 0 : active[0];
}

XSession::~XSession()
{
    // Clients first, the window manager next, the server last.
    std::vector<pid_t> running = children;
    std::reverse(running.begin(), running.end());
    for (pid_t pid : running) {
        stopProcess(pid);
    }
    if (conn) {
        xcb_disconnect(conn);
    }
    stopProcess(serverPid);
    if (!home.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }
}

} // namespace movlet::test
