/*
 * Starts a private X server and, if asked, a window manager, then launches programs into that
 * display and waits for their windows. Start-up runs in a fixed order: temporary folder, Xvfb,
 * connection, window manager, because each step uses what the one before it set up. Processes go
 * through one spawn helper that gives them their own process group, and stopping them signals that
 * group. Waiting for windows goes through waitUntil, which rechecks a condition as X events arrive
 * on the shared connection. The destructor undoes whatever part of the start-up was reached.
 */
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

// Clamped at 0 because poll takes a negative timeout as "wait for ever", which a deadline already
// passed would otherwise produce.
int millisecondsUntil(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::max<long long>(0, left));
}

// True once the process is gone, including when it was already reaped elsewhere (ECHILD); in that
// case `status` keeps the caller's value. The deadline is checked after waitpid, so even a zero
// timeout makes one attempt.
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

// Returns the child's pid, or -1 when it could not be started. The pointer arrays borrow the
// characters of `argv` and `env`, and both need the closing null pointer.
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
    // Appending lets several children share one log, as spawn's default log name makes them do,
    // without overwriting each other's output. The dup2 comes after this open so that standard
    // error follows standard output into the log.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // A group of its own, so that what it starts (a session bus, its services) is stopped with it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 means "a new group numbered like the child's pid"; stopProcess depends on this when
    // it signals -pid.
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = -1;
    const int rc = ::posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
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

const std::vector<std::string>& XSession::windowManagers()
{
    static const std::vector<std::string> all{"openbox", "icewm",  "fluxbox", "awesome",
                                              "xfwm4",   "metacity", "mutter", "i3"};
    return all;
}

bool XSession::installed(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "";
    // Walks PATH folder by folder: "/usr/bin:/bin" gives "/usr/bin" and leaves "/bin", which has
    // no colon, so it is taken whole and the rest becomes empty.
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const std::string folder(rest.substr(0, colon));
        if (::access((folder + "/" + program).c_str(), X_OK) == 0) {
            return true;
        }
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    }
    return false;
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
    // The first step that fails leaves its reason in `why` and skips the later ones. The session
    // then goes out of scope, and its destructor stops whatever had been started.
    if (why.empty() && session->startServer(options, why) && session->startWindowManager(options, why)) {
        return session;
    }
    if (error) {
        *error = why;
    }
    return nullptr;
}

std::unique_ptr<XSession> XSession::startWith(const std::string& windowManager, std::string* error)
{
    Options options;
    options.windowManager = windowManager;
    options.openboxConfig = openboxConfigWithoutKeyBindings();
    return start(options, error);
}

// Xvfb picks a free display itself and writes its number to the pipe given by -displayfd. Reading
// that number also tells us the server is ready for connections.
bool XSession::startServer(const Options& options, std::string& error)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        error = "pipe failed";
        return false;
    }
    // Only the write end reaches Xvfb.
    ::fcntl(fds[1], F_SETFD, 0);
    // With -noreset the server keeps its state when its last client disconnects, so it does not
    // start afresh between test clients.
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
    // Our copy of the write end is closed right after the spawn. Otherwise read could not see end
    // of file when Xvfb exits early, and the loop below would sit out the whole timeout.
    serverPid = spawnProcess(argv, env, home + "/Xvfb.log");
    ::close(fds[1]);
    if (serverPid < 0) {
        ::close(fds[0]);
        error = "cannot start Xvfb";
        return false;
    }

    std::string number;
    const auto deadline = Clock::now() + serverStartTimeout;
    // The number may arrive in pieces, so reading goes on until the newline, end of file or the
    // deadline. "99\n" is trimmed to "99" and becomes display ":99".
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
    // These root window events are what wakes waitUntil: windows being created, mapped or
    // destroyed, and changes to root properties such as the client list.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(conn, rootWindow, XCB_CW_EVENT_MASK, &mask);
    // The reply itself is of no interest. Waiting for it is a round trip, which makes sure the
    // server has handled the event selection before anything else starts.
    std::free(xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr));
    return true;
}

bool XSession::startWindowManager(const Options& options, std::string& error)
{
    if (options.windowManager.empty()) {
        return true;
    }
    const std::vector<std::string> argv = windowManagerCommand(options);
    // Set before the wait below, because windowManagerReady chooses its extra checks by this name.
    wmName = options.windowManager;
    wmPid = spawnProcess(argv, childEnvironment(), home + "/" + options.windowManager + ".log");
    if (wmPid < 0) {
        error = "cannot start " + options.windowManager;
        return false;
    }
    // Recorded before the wait, so that a manager that never becomes ready is still stopped by the
    // destructor.
    children.push_back(wmPid);
    if (!waitUntil([this] { return windowManagerReady(); }, windowManagerTimeout)) {
        error = options.windowManager + " did not become ready (see " + home + ")";
        return false;
    }
    return true;
}

std::vector<std::string> XSession::windowManagerCommand(const Options& options) const
{
    std::vector<std::string> argv = managerProgram(options);
    argv.insert(argv.end(), options.windowManagerArguments.begin(), options.windowManagerArguments.end());
    return argv;
}

// Besides choosing the command line, this writes the configuration files some managers need into
// the home folder, so it has to run before the manager is spawned.
std::vector<std::string> XSession::managerProgram(const Options& options) const
{
    const std::string& name = options.windowManager;
    if (name == "openbox" && !options.openboxConfig.empty()) {
        const std::string path = home + "/openbox-rc.xml";
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before openbox reads it.
        std::ofstream(path) << options.openboxConfig;
        return {"openbox", "--config-file", path};
    }
    if (name == "xfwm4") {
        // xfwm4 reads its settings from xfconfd, which only a session bus starts.
        return {"dbus-run-session", "xfwm4", "--compositor=on", "--vblank=off"};
    }
    if (name == "mutter") {
        return {"dbus-run-session", "mutter", "--x11"};
    }
    if (name == "fluxbox") {
        // Its style's background runs fbsetbg, which without a wallpaper
        // setter pops up an xmessage that takes the focus.
        std::filesystem::create_directories(home + "/.fluxbox");
        std::ofstream(home + "/.fluxbox/overlay") << "background: none\n";
        return {"fluxbox"};
    }
    if (name == "i3") {
        const std::string path = home + "/i3-config";
        std::ofstream(path) << "# i3 config file (v4)\nfont fixed\nfor_window [class=\".*\"] floating enable\n"
                            << "focus_follows_mouse no\n";
        return {"i3", "-c", path};
    }
    // The remaining managers run under their bare name, as does openbox when no configuration was
    // given.
    return {name};
}

bool XSession::windowManagerReady() const
{
    // The root names a check window, and that window must carry the same property pointing to
    // itself. A leftover root property from a manager that is gone fails the second test.
    const auto check = property32(rootWindow, "_NET_SUPPORTING_WM_CHECK");
    if (check.empty()) {
        return false;
    }
    const auto self = property32(check[0], "_NET_SUPPORTING_WM_CHECK");
    // openbox publishes the check window before it handles map requests
    // (clients mapped in between stall for 5 s); the client list and the work
    // area come once its start-up is done.
    if (self.empty() || self[0] != check[0]) {
        return false;
    }
    if (wmName == "openbox") {
        return hasProperty(rootWindow, "_NET_CLIENT_LIST") && hasProperty(rootWindow, "_NET_WORKAREA");
    }
    if (wmName == "xfwm4") {
        // GTK draws its shadows only when a compositor runs as it starts.
        xcb_get_selection_owner_reply_t* owner =
            xcb_get_selection_owner_reply(conn, xcb_get_selection_owner(conn, atom("_NET_WM_CM_S0")), nullptr);
        // A compositor announces itself by owning this selection; no owner means it is not running
        // yet.
        const bool compositing = owner && owner->owner != XCB_WINDOW_NONE;
        std::free(owner);
        if (!compositing) {
            return false;
        }
    }
    return hasProperty(rootWindow, "_NET_SUPPORTED");
}

bool XSession::supports(const char* name) const
{
    const auto supported = property32(rootWindow, "_NET_SUPPORTED");
    return std::find(supported.begin(), supported.end(), atom(name)) != supported.end();
}

// Asks for zero bytes of data, since the reply's type alone tells whether the property exists.
// Unlike property32, this also finds empty properties and those not in 32-bit format.
bool XSession::hasProperty(xcb_window_t window, const char* name) const
{
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        conn, xcb_get_property(conn, 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 0), nullptr);
    const bool present = reply && reply->type != XCB_ATOM_NONE;
    std::free(reply);
    return present;
}

// Inherited display, home and XDG entries are dropped before the session's own are added, so that
// children neither see duplicates nor reach the user's desktop or settings through these
// variables.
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
    // GTK clients: X11, no GL, no accessibility bus, and no session bus
    // (GLib then runs an application without one instead of launching a bus).
    env.push_back("GDK_BACKEND=x11");
    env.push_back("GSK_RENDERER=cairo");
    env.push_back("NO_AT_BRIDGE=1");
    env.push_back("GTK_A11Y=none");
    env.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + home + "/no-session-bus");
    return env;
}

pid_t XSession::spawn(const std::vector<std::string>& argv, const std::string& logName)
{
    const pid_t pid = spawnProcess(argv, childEnvironment(), home + "/" + logName);
    // Recorded processes are stopped by the destructor, so callers need not stop them on an early
    // return.
    if (pid > 0) {
        children.push_back(pid);
    }
    return pid;
}

std::optional<int> XSession::run(const std::vector<std::string>& argv, std::chrono::milliseconds timeout)
{
    const pid_t pid = spawn(argv);
    if (pid <= 0) {
        return std::nullopt;
    }
    const auto deadline = Clock::now() + timeout;
    int status = 0;
    pid_t r = 0;
    while ((r = ::waitpid(pid, &status, WNOHANG)) == 0 && Clock::now() < deadline) {
        ::poll(nullptr, 0, 5);
    }
    // Either the time ran out (0) or waitpid failed (-1). Stopping the process also removes it
    // from `children`.
    if (r != pid) {
        stopProcess(pid);
        return std::nullopt;
    }
    // The process has been reaped, so its pid may be reused by the system. Leaving it in the list
    // would have the destructor signal a stranger.
    std::erase(children, pid);
    return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
}

void XSession::stopProcess(pid_t pid)
{
    // The guard matters because the pid is negated below: -1 would turn into a signal to process
    // 1, and 0 would reach the test's own group. It also makes the call harmless when there is no
    // window manager or server.
    if (pid <= 0) {
        return;
    }
    // The group: a session bus and what it started go with the process.
    ::kill(-pid, SIGTERM);
    if (!reapWithin(pid, exitTimeout)) {
        ::kill(-pid, SIGKILL);
        reapWithin(pid, exitTimeout);
    }
    ::kill(-pid, SIGKILL); // stragglers of the group, if any
    std::erase(children, pid);
}

// The result is the raw wait status, to be taken apart with WIFEXITED and its relatives, whereas
// run returns the plain exit code.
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
    // Keeps the destructor from signalling the old pid. The connection object stays until then,
    // and waitUntil gives up when it finds the connection broken.
    serverPid = -1;
}

void XSession::stopWindowManager()
{
    stopProcess(wmPid);
    wmPid = -1;
}

std::optional<XSession::Client> XSession::spawnXterm(const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv{"xterm"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return spawnClient(argv);
}

std::optional<XSession::Client> XSession::spawnClient(const std::vector<std::string>& argv)
{
    // Taken before the spawn, so that a window counts as the new client's only if it was not
    // listed here.
    const std::vector<xcb_window_t> before = clientList();
    Client client;
    client.pid = spawn(argv);
    if (client.pid < 0) {
        return std::nullopt;
    }
    // Managed: listed, mapped, and decorated where the manager says how (a
    // client drawing its own decorations may get no frame extents).
    const bool framed = supports("_NET_FRAME_EXTENTS");
    const auto decorated = [&](xcb_window_t w) {
        return !framed || hasProperty(w, "_NET_FRAME_EXTENTS") || hasProperty(w, "_MOTIF_WM_HINTS");
    };
    const bool managed = waitUntil(
        [&] {
            for (xcb_window_t w : clientList()) {
                const auto state = property32(w, "WM_STATE");
                // WM_STATE 1 is NormalState: the manager has taken the window over and it is
                // neither withdrawn nor iconic.
                if (std::find(before.begin(), before.end(), w) == before.end() && !state.empty() && state[0] == 1
                    && decorated(w)) {
                    client.window = w;
                    return true;
                }
            }
            return false;
        },
        clientTimeout);
    if (!managed) {
        // A client that never got a usable window is not left running, as the caller receives no
        // pid to stop it with.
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
        // Source 2 marks the request as coming from a pager, which managers tend to honour where
        // they would hold back an application's own request.
        message.data.data32[0] = 2;
        message.data.data32[1] = XCB_CURRENT_TIME;
        // Sent to the root with the substructure masks, as the window manager conventions ask, so
        // that the manager listening there receives it rather than the client.
        xcb_send_event(conn, 0, rootWindow,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        // xcb buffers requests; the flush sends this one now.
        xcb_flush(conn);
        if (!waitUntil([&] { return activeWindow() == client.window; }, std::chrono::seconds(3))) {
            stopProcess(client.pid);
            return std::nullopt;
        }
    }
    return client;
}

// `done` is called first, again after each batch of events, and at least every 50 ms or so while
// the connection is quiet. It may itself make round trips on the connection.
bool XSession::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (done()) {
            return true;
        }
        // Drain what arrived, then sleep on the socket until something else does.
        bool drained = false;
        // Round trips made by `done` can move events from the socket into xcb's own queue, where
        // poll on the socket would not notice them. The queue is therefore emptied before
        // sleeping.
        while (xcb_generic_event_t* event = xcb_poll_for_event(conn)) {
            std::free(event);
            drained = true;
        }
        if (drained) {
            continue;
        }
        if (Clock::now() >= deadline || xcb_connection_has_error(conn)) {
            // One last look, in case the condition came true just before the deadline.
            return done();
        }
        // The sleep is capped at 50 ms because some conditions change without a root event, for
        // example properties on a client's window, which spawnClient checks.
        pollfd p{xcb_get_file_descriptor(conn), POLLIN, 0};
        ::poll(&p, 1, std::min(millisecondsUntil(deadline), 50));
    }
}

// Creates the atom if the server does not know it yet; a failed request gives XCB_ATOM_NONE.
xcb_atom_t XSession::atom(const char* name) const
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        conn, xcb_intern_atom(conn, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return a;
}

// Reads at most 4096 values. A property in another format gives an empty result, just like a
// missing one.
std::vector<std::uint32_t> XSession::property32(xcb_window_t window, const char* name) const
{
    std::vector<std::uint32_t> values;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        conn, xcb_get_property(conn, 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr);
    if (reply && reply->format == 32) {
        const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        // The length is in bytes: 12 bytes make 3 values.
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

std::vector<xcb_window_t> XSession::clientList() const { return property32(rootWindow, "_NET_CLIENT_LIST"); }

// 0 stands for no active window, whether the property is absent or empty.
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
    // Removed after the processes have been stopped, as they keep logs and settings here. The name
    // is empty when the folder could not be created.
    if (!home.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }
}

} // namespace movlet::test
