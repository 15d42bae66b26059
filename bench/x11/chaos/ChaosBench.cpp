// The tray application against a hostile desktop: windows destroyed and made
// again, given garbage properties and sizes far beyond the screen, while the
// window manager is killed and started again. Counts the tray's crashes and
// hangs and times every action it is asked for over its socket.
//   build/bench/x11/movlet_chaos_bench [ACTIONS [SEED [PROGRAM]]]
#include "XSession.h"

#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using movlet::test::XSession;

// Bounds a whole reply, not a single read: perform() turns it into one deadline and gives each
// poll only what is left of it.
constexpr auto hangLimit = std::chrono::seconds(5);
constexpr auto startLimit = std::chrono::seconds(20);
constexpr std::size_t windowCount = 12;

const char* const actions[] = {"left", "right", "up", "down", "upperLeft", "upperRight", "lowerLeft", "lowerRight",
                               "fullScreen", "center", "nextMonitor", "previousMonitor", "snapBack"};

// The tray: its process and its socket.
class Tray {
public:
    Tray(XSession& session, std::string program) : session(session), program(std::move(program))
    {
        // Kept inside the session's home, so the tray gets settings, a log and a socket path apart
        // from those of the user running the bench.
        home = session.homeDirectory() + "/tray";
        std::filesystem::create_directories(home + "/.config");
        // The XDG base directory rules want the runtime directory open to its owner alone, hence
        // mode 0700 on the next line.
        std::filesystem::create_directories(home + "/runtime");
        ::chmod((home + "/runtime").c_str(), 0700);
    }

    // Serves for the first start and for every restart after ended() has reaped the old process,
    // whose pid is overwritten here. Started means that the socket accepts a connection, not
    // merely that the process exists.
    bool start()
    {
        // The program and the log path reach sh as $0 and $1, so neither needs quoting inside the
        // script. With exec the tray takes over the shell's pid, so ended() watches the tray
        // itself. The log is appended to, which keeps what an earlier run wrote before it crashed.
        pid = session.spawn({"env", "QT_QPA_PLATFORM=xcb", "HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config",
                             "XDG_RUNTIME_DIR=" + home + "/runtime", "sh", "-c", "exec \"$0\" 2>>\"$1\"", program,
                             logPath()});
        const auto deadline = Clock::now() + startLimit;
        while (Clock::now() < deadline) {
            // A socket file left by a crashed tray does not pass for a running one: connecting is
            // refused until a process listens there.
            if (const int fd = connectSocket(); fd >= 0) {
                ::close(fd);
                return true;
            }
            ::poll(nullptr, 0, 20);
        }
        return false;
    }

    // Ended since the last look (and reaped)?
    bool ended() { return session.waitForExit(pid, std::chrono::milliseconds(0)).has_value(); }

    // The reply line, or nothing when none came within the hang limit.
    std::optional<std::string> perform(const std::string& action)
    {
        // Each action has a connection of its own, so nothing left over from an unanswered request
        // can be read as the reply to the next one.
        const int fd = connectSocket();
        if (fd < 0) {
            return std::nullopt;
        }
        const std::string request = "perform " + action + "\n";
        // Without MSG_NOSIGNAL a tray that dies before the write would end the bench with SIGPIPE
        // instead of being counted.
        if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
            ::close(fd);
            return std::nullopt;
        }
        std::string reply;
        const auto deadline = Clock::now() + hangLimit;
        char buffer[512];
        // The reply may arrive in pieces. The time left is worked out anew on each turn, so a slow
        // trickle of bytes cannot stretch the limit, and poll is never given a negative timeout,
        // which would wait forever.
        while (reply.find('\n') == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            pollfd readable{fd, POLLIN, 0};
            if (left <= 0 || ::poll(&readable, 1, static_cast<int>(left)) != 1) {
                break;
            }
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            // Zero means that the tray closed the connection. Without a newline so far, that gives
            // the caller nothing, just as a timeout does, and main uses ended() to tell a crash
            // from a silent tray.
            if (got <= 0) {
                break;
            }
            reply.append(buffer, static_cast<std::size_t>(got));
        }
        ::close(fd);
        if (reply.find('\n') == std::string::npos) {
            return std::nullopt;
        }
        return reply.substr(0, reply.find('\n'));
    }

    std::string logPath() const { return home + "/movlet.log"; }

private:
    // Returns a connected descriptor that the caller must close, or -1 when nobody is listening.
    int connectSocket() const
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = home + "/runtime/movlet/instance.socket";
        // The address was zeroed and the last byte is left out of the copy, so the path stays
        // terminated.
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    XSession& session;
    std::string program;
    std::string home;
    pid_t pid = -1;
};

// Windows of a client of our own, for the tray to act on and for us to abuse.
class Crowd {
public:
    Crowd(xcb_connection_t* c, xcb_window_t root, std::mt19937& random) : c(c), root(root), random(random) {}

    void fill()
    {
        while (windows.size() < windowCount) {
            windows.push_back(make());
        }
        xcb_flush(c);
    }

    void recreateOne()
    {
        // With no windows, pick() would divide by zero, so the crowd is filled instead.
        if (windows.empty()) {
            return fill();
        }
        const std::size_t i = pick();
        xcb_destroy_window(c, windows[i]);
        // The new window takes the slot of the destroyed one, so the crowd keeps its size while
        // the tray may still hold the old id.
        windows[i] = make();
        xcb_flush(c);
    }

    void garbleOne()
    {
        if (windows.empty()) {
            return;
        }
        const xcb_window_t w = windows[pick()];
        static const char* const names[] = {"WM_NORMAL_HINTS", "_NET_WM_STRUT_PARTIAL", "_NET_WM_STRUT",
                                            "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_MOTIF_WM_HINTS",
                                            "WM_HINTS", "_NET_WM_PID", "WM_CLASS", "_NET_WM_NAME",
                                            "_NET_FRAME_EXTENTS", "WM_TRANSIENT_FOR"};
        const xcb_atom_t property = atom(names[random() % std::size(names)]);
        // Between 0 and 23 words, so an empty property is among the cases.
        std::vector<std::uint32_t> words(random() % 24);
        for (auto& word : words) {
            word = static_cast<std::uint32_t>(random());
        }
        const std::uint8_t format = std::array<std::uint8_t, 3>{8, 16, 32}[random() % 3];
        // The length counts items of the chosen format, not bytes: 6 words are 24 bytes, which
        // makes 24 items at format 8, 12 at 16 and 6 at 32.
        const std::uint32_t length = static_cast<std::uint32_t>(words.size() * 4 / (format / 8));
        const xcb_atom_t type = random() % 2 ? xcb_atom_t{XCB_ATOM_CARDINAL} : static_cast<xcb_atom_t>(random() % 400);
        // A random type may name no atom at all. The server then answers with an error and leaves
        // the property as it was; xcb only queues such an error, where Xlib's default handler
        // would end the program.
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, property, type, format, length, words.data());
        xcb_flush(c);
    }

    // The focused one of ours, or any.
    xcb_window_t focusOne()
    {
        if (windows.empty()) {
            return XCB_NONE;
        }
        const xcb_window_t w = windows[pick()];
        // As a pager asks for it; without a window manager nobody answers.
        xcb_client_message_event_t activate{};
        activate.response_type = XCB_CLIENT_MESSAGE;
        activate.format = 32;
        activate.window = w;
        activate.type = atom("_NET_ACTIVE_WINDOW");
        activate.data.data32[0] = 2;
        // Sent to the root with these two masks, as EWMH asks, so that it reaches the client that
        // redirects the root's children, which is the window manager.
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&activate));
        // Focus and stacking are also asked for directly, so that a window can become the active
        // one while no manager runs to act on the message.
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, w, XCB_CURRENT_TIME);
        xcb_configure_window(c, w, XCB_CONFIG_WINDOW_STACK_MODE, std::array<std::uint32_t, 1>{XCB_STACK_MODE_ABOVE}.data());
        xcb_flush(c);
        return w;
    }

    // While a manager handles the window this reaches it as a request it may alter; without one
    // the server applies the size directly.
    void resize(xcb_window_t w, std::uint32_t width, std::uint32_t height)
    {
        const std::uint32_t size[] = {width, height};
        xcb_configure_window(c, w, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
        xcb_flush(c);
    }

private:
    // Needs at least one window, because of the modulo; the callers check for that first.
    std::size_t pick() { return random() % windows.size(); }

    xcb_atom_t atom(const char* name)
    {
        // Waits for the server's answer on every call. The 0 has the atom created when it does not
        // exist yet.
        auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : XCB_NONE;
        std::free(reply);
        return found;
    }

    xcb_window_t make()
    {
        const xcb_window_t w = xcb_generate_id(c);
        // x falls between -100 and 1499 and y between -100 and 899, so some windows begin off the
        // screen's left or top edge.
        const std::int16_t x = static_cast<std::int16_t>(random() % 1600) - 100;
        const std::int16_t y = static_cast<std::int16_t>(random() % 1000) - 100;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, root, x, y, 200 + random() % 800, 150 + random() % 600, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        // All the windows carry the bench's own pid. xcb takes format 32 data as packed 32-bit
        // values, hence the fixed-width type.
        const std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
        // WM_CLASS is two strings, instance and class, each ended by a NUL. sizeof counts the
        // literal's own terminator too: 5 + 1 + 5 + 1 = 12 bytes.
        const char windowClass[] = "chaos\0Chaos";
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof windowClass,
                            windowClass);
        // Mapped last, so the pid and class are already set when the manager first hears of the
        // window.
        xcb_map_window(c, w);
        return w;
    }

    xcb_connection_t* c;
    xcb_window_t root;
    std::mt19937& random;
    std::vector<xcb_window_t> windows;
};

// A manager other than the one killed names its own check window.
bool windowManagerReady(const XSession& session, xcb_window_t staleCheck)
{
    // A root property outlives the client that set it, so after a kill it still names the dead
    // manager's window.
    const auto check = session.property32(session.root(), "_NET_SUPPORTING_WM_CHECK");
    if (check.empty() || check[0] == staleCheck) {
        return false;
    }
    // EWMH has the check window name itself in the same property. This tells a live manager from a
    // leftover id, whose window is gone.
    const auto self = session.property32(check[0], "_NET_SUPPORTING_WM_CHECK");
    return !self.empty() && self[0] == check[0];
}

// A signal handler may portably write little more than this type; the loop reads it between
// actions.
volatile std::sig_atomic_t interrupted = 0;

} // namespace

int main(int argc, char** argv)
{
    const int total = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    // The crowd and the loop draw from one generator, so a seed repeats the choices only while the
    // draws keep their order. A draw added anywhere shifts all that follow, and timing can too,
    // since a manager's own death leads to an extra draw.
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 20261218u;
    std::string error;
    XSession::Options options;
    options.openboxConfig = XSession::openboxConfigWithoutKeyBindings();
    const auto session = XSession::start(options, &error);
    if (!session) {
        std::fprintf(stderr, "no X session: %s\n", error.c_str());
        return 2;
    }
    Tray tray(*session, argc > 3 ? argv[3] : MOVLET_TRAY_PROGRAM);
    if (!tray.start()) {
        std::fprintf(stderr, "the tray did not start (see %s)\n", tray.logPath().c_str());
        return 2;
    }
    xcb_connection_t* c = xcb_connect(session->display().c_str(), nullptr);
    std::mt19937 random(seed);
    Crowd crowd(c, session->root(), random);
    crowd.fill();

    pid_t windowManager = session->windowManagerPid();
    bool windowManagerRunning = true;
    int actionsWithoutWindowManager = 0;
    xcb_window_t staleCheck = XCB_NONE;
    int crashes = 0;
    int hangs = 0;
    int giantActions = 0;
    int windowManagerKills = 0;
    int windowManagerDeaths = 0;
    std::vector<double> times;
    std::map<std::string, int> outcomes;
    // Interrupted, it reports what it has and stops the session's processes.
    std::signal(SIGINT, [](int) { interrupted = 1; });
    std::signal(SIGTERM, [](int) { interrupted = 1; });
    int done = 0;
    for (; done < total && !interrupted; ++done) {
        // Something hostile before most actions.
        switch (random() % 10) {
        // Of ten equal draws one replaces a window, two garble one, one kills the manager if it is
        // running, and six do nothing.
        case 0: crowd.recreateOne(); break;
        case 1:
        case 2: crowd.garbleOne(); break;
        case 3:
            if (windowManagerRunning) {
                const auto check = session->property32(session->root(), "_NET_SUPPORTING_WM_CHECK");
                // Noted before the kill, so that windowManagerReady() does not take this manager's
                // check window for its successor's.
                staleCheck = check.empty() ? XCB_NONE : check[0];
                ::kill(windowManager, SIGKILL);
                session->waitForExit(windowManager, std::chrono::seconds(3));
                // Cleared at once, so the look for a manager that died by itself, just below, does
                // not count this kill as well.
                windowManagerRunning = false;
                // The number of actions to go without a manager. The test below compares before it
                // decrements: with 2, this action and the next run without one and it starts
                // before the third; with 0 it starts again in this same round.
                actionsWithoutWindowManager = static_cast<int>(random() % 4);
                ++windowManagerKills;
            }
            break;
        default: break;
        }
        if (windowManagerRunning && session->waitForExit(windowManager, std::chrono::milliseconds(0))) {
            ++windowManagerDeaths; // of its own accord, on what we gave it
            windowManagerRunning = false;
            actionsWithoutWindowManager = 0;
        }
        // Started again a few actions later; half the time the actions go on
        // while it starts, half the time they wait until it manages windows.
        if (!windowManagerRunning && actionsWithoutWindowManager-- == 0) {
            windowManager = session->spawn({"openbox"});
            windowManagerRunning = true;
            if (random() % 4 != 0) {
                // Reached in three draws of four. The result is not used: after five seconds the
                // actions go on whether or not the manager is ready.
                session->waitUntil([&] { return windowManagerReady(*session, staleCheck); }, std::chrono::seconds(5));
            }
        }
        const xcb_window_t focused = crowd.focusOne();
        std::string action = actions[random() % std::size(actions)];
        if (random() % 8 == 0) {
            // Far larger than the screen, then moved: snap back restores the giant.
            const bool largest = random() % 2;
            // X sizes are 16 bits wide, up to 65535, so both giants fit in the request.
            crowd.resize(focused, largest ? 65533 : 30000, largest ? 65510 : 30000);
            // Its reply and time are not recorded. Should the tray end here, the crash is counted
            // under the snapBack that follows.
            tray.perform("left");
            action = "snapBack";
            ++giantActions;
        }
        const auto started = Clock::now();
        const std::optional<std::string> reply = tray.perform(action);
        const double milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
        // Looked at before the reply, because a tray that crashed usually leaves the request
        // unanswered too and would otherwise count as a hang.
        if (tray.ended()) {
            ++crashes;
            std::fprintf(stderr, "action %d (%s): the tray ended; starting it again\n", done, action.c_str());
            if (!tray.start()) {
                std::fprintf(stderr, "the tray did not start again\n");
                return 1;
            }
            continue;
        }
        if (!reply) {
            ++hangs;
            std::fprintf(stderr, "action %d (%s): no answer within %lld s\n", done, action.c_str(),
                         static_cast<long long>(hangLimit.count()));
            continue;
        }
        times.push_back(milliseconds);
        // Replies are grouped by the text before their first parenthesis; one without a
        // parenthesis is counted whole.
        ++outcomes[reply->substr(0, reply->find('('))];
    }
    std::sort(times.begin(), times.end());
    // Needs the times sorted. The index is rounded down: of 1000 times, 0.5 takes index 499, 0.99
    // takes 989 and 1.0 the last, 999. The empty case is caught first, since size() - 1 would wrap
    // around.
    const auto at = [&](double q) { return times.empty() ? 0.0 : times[static_cast<std::size_t>(q * (times.size() - 1))]; };
    std::printf("actions %d (giant %d), window manager killed %d times, died by itself %d times\n", done,
                giantActions, windowManagerKills, windowManagerDeaths);
    std::printf("crashes %d, hangs %d\n", crashes, hangs);
    for (const auto& [outcome, count] : outcomes) {
        std::printf("  %s: %d\n", outcome.c_str(), count);
    }
    std::printf("action time ms: median %.1f, p99 %.1f, worst %.1f\n", at(0.5), at(0.99), at(1.0));
    xcb_disconnect(c);
    // Only the tray's crashes and hangs fail the run; a manager that died by itself is reported
    // but leaves the status alone. A session or tray that never started has already returned 2.
    return crashes == 0 && hangs == 0 ? 0 : 1;
}
