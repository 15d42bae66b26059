// Measures the running tray application beside a minimal Qt tray program:
//   movlet_desktop_bench [idle seconds, default 30] [start-up samples each, default 15]
#include "TrayHost.h"
#include "XSession.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using Clock = std::chrono::steady_clock;
using movlet::bench::TrayHost;
using movlet::test::XSession;

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// "median (quartiles)" of start-up times, which scatter with whatever else the machine runs.
std::string spread(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    if (values.empty()) {
        return "none";
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.1f ms (%.1f-%.1f)", values[values.size() / 2], values[values.size() / 4],
                  values[values.size() * 3 / 4]);
    return text;
}

// One field of /proc/<pid>/status (or of a task's), as a number.
long statusField(const std::string& file, const std::string& field)
{
    std::ifstream status(file);
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field + ":")) {
            return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
        }
    }
    return -1;
}

// Voluntary context switches of every thread: each one is a wakeup from sleep.
long wakeups(pid_t pid)
{
    long total = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
        total += statusField(task.path().string() + "/status", "voluntary_ctxt_switches");
    }
    return total;
}

// User and system CPU time of the whole process, in milliseconds.
double cpuMilliseconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Fields after the command name, which may hold spaces: state is the third, utime the 14th.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::vector<std::string> values;
    for (std::string v; fields >> v;) {
        values.push_back(v);
    }
    if (values.size() < 13) {
        return -1;
    }
    const double ticks = std::stod(values[11]) + std::stod(values[12]);
    return ticks * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

struct Cost {
    long wakeups = 0;
    double cpu = 0;
};

// What `during` costs each program: wakeups and CPU time.
std::vector<Cost> costOf(const std::vector<pid_t>& pids, const std::function<void()>& during)
{
    std::vector<Cost> before;
    for (const pid_t pid : pids) {
        before.push_back({wakeups(pid), cpuMilliseconds(pid)});
    }
    during();
    std::vector<Cost> result;
    for (std::size_t i = 0; i < pids.size(); ++i) {
        result.push_back({wakeups(pids[i]) - before[i].wakeups, cpuMilliseconds(pids[i]) - before[i].cpu});
    }
    return result;
}

void printCost(const char* what, const std::vector<Cost>& costs)
{
    std::printf("%s: minimal %ld wakeups %.0f ms CPU, movlet %ld wakeups %.0f ms CPU\n", what, costs[0].wakeups,
                costs[0].cpu, costs[1].wakeups, costs[1].cpu);
}

// Another application's windows: `count` mapped one after another until the
// window manager lists them all, then unmapped until it lists none.
void mapAndUnmap(XSession& session, int count)
{
    const auto listed = [&] { return session.clientList().size(); };
    const std::size_t baseline = listed();
    xcb_connection_t* c = xcb_connect(session.display().c_str(), nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    std::vector<xcb_window_t> windows;
    for (int i = 0; i < count; ++i) {
        const xcb_window_t w = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, static_cast<std::int16_t>(i % 700),
                          static_cast<std::int16_t>(i % 500), 200, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, 0, nullptr);
        xcb_map_window(c, w);
        windows.push_back(w);
        xcb_flush(c);
    }
    session.waitUntil([&] { return listed() >= baseline + windows.size(); }, std::chrono::seconds(60));
    for (const xcb_window_t w : windows) {
        xcb_unmap_window(c, w);
        xcb_flush(c);
    }
    session.waitUntil([&] { return listed() <= baseline; }, std::chrono::seconds(60));
    xcb_disconnect(c);
}

// A window of another application, on a connection of its own.
struct OtherWindow {
    xcb_connection_t* connection = nullptr;
    xcb_window_t window = XCB_WINDOW_NONE;
};

OtherWindow openManaged(XSession& session)
{
    xcb_connection_t* c = xcb_connect(session.display().c_str(), nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t w = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 50, 50, 300, 200, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    // Opened in the background: the xterm keeps the focus.
    const std::uint32_t userTime = 0;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, session.atom("_NET_WM_USER_TIME"), XCB_ATOM_CARDINAL, 32, 1,
                        &userTime);
    xcb_map_window(c, w);
    xcb_flush(c);
    session.waitUntil([&] {
        const auto list = session.clientList();
        return std::find(list.begin(), list.end(), w) != list.end();
    });
    return {c, w};
}

// The window renaming itself ten times a second.
void retitle(XSession& session, const OtherWindow& other, int seconds)
{
    const xcb_atom_t name = session.atom("_NET_WM_NAME"), utf8 = session.atom("UTF8_STRING");
    for (int i = 0; i < seconds * 10; ++i) {
        const std::string title = "title " + std::to_string(i);
        xcb_change_property(other.connection, XCB_PROP_MODE_REPLACE, other.window, name, utf8, 8,
                            static_cast<std::uint32_t>(title.size()), title.data());
        xcb_change_property(other.connection, XCB_PROP_MODE_REPLACE, other.window, XCB_ATOM_WM_NAME,
                            XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(title.size()), title.data());
        xcb_flush(other.connection);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

struct Started {
    pid_t pid = -1;
    double docked = 0; // milliseconds from fork to the dock request
    double shown = 0;  // and to the icon mapped in the tray
    int standardError = -1; // kept open: a closed pipe would end the program at its next log line
};

void stop(const Started& program)
{
    ::kill(program.pid, SIGTERM);
    ::waitpid(program.pid, nullptr, 0);
    ::close(program.standardError);
}

// Starts a program and waits until its icon is in the tray: asked to be docked,
// and then mapped there by the program, which Qt does from its event loop.
std::optional<Started> startDocked(const XSession& session, TrayHost& tray, const std::vector<std::string>& argv,
                                   const std::string& runtimeFolder)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        return std::nullopt;
    }
    const auto begin = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeEnds[1], 2);
        ::close(pipeEnds[0]);
        ::setenv("DISPLAY", session.display().c_str(), 1);
        ::setenv("HOME", session.homeDirectory().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (session.homeDirectory() + "/.config").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", runtimeFolder.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        std::vector<char*> args;
        for (const auto& a : argv) {
            args.push_back(const_cast<char*>(a.c_str()));
        }
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    Started started{pid, 0, 0, pipeEnds[0]};
    const auto docked = tray.waitForDock(pid, std::chrono::seconds(10));
    if (!docked) {
        stop(started);
        return std::nullopt;
    }
    started.docked = std::chrono::duration<double, std::milli>(docked->requested - begin).count();
    started.shown = std::chrono::duration<double, std::milli>(docked->shown - begin).count();
    return started;
}

void press(xcb_connection_t* c, const std::vector<xcb_keycode_t>& keys)
{
    for (const auto key : keys) {
        xcb_test_fake_input(c, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
        xcb_test_fake_input(c, XCB_KEY_RELEASE, *key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    xcb_flush(c);
}

int clientX(const XSession& session, xcb_window_t window)
{
    xcb_connection_t* c = session.connection();
    auto* reply = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, session.root(), 0, 0), nullptr);
    const int x = reply ? reply->dst_x : -1;
    std::free(reply);
    return x;
}

} // namespace

int main(int argc, char** argv)
{
    const int idleSeconds = argc > 1 ? std::atoi(argv[1]) : 30;
    XSession::Options options;
    options.openboxConfig = XSession::openboxConfigWithoutKeyBindings();
    std::string error;
    auto session = XSession::start(options, &error);
    if (!session) {
        std::fprintf(stderr, "no X session: %s\n", error.c_str());
        return 1;
    }
    auto xterm = session->spawnXterm({"-geometry", "80x24+300+200"});
    const std::string runtime = session->homeDirectory() + "/run";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);

    auto tray = TrayHost::start(session->display(), &error);
    if (!tray) {
        std::fprintf(stderr, "no system tray: %s\n", error.c_str());
        return 1;
    }
    // Qt docks only where it finds a tray; a program that never asks has none (or uses another protocol).
    const auto startDockedOrExit = [&](const char* program) {
        auto started = startDocked(*session, *tray, {program}, runtime);
        if (!started) {
            std::fprintf(stderr, "%s asked no system tray to dock its icon\n", program);
            std::exit(1);
        }
        return *started;
    };
    const auto startMinimal = [&] { return startDockedOrExit(MOVLET_MINIMAL_TRAY); };
    const auto startMovlet = [&] { return startDockedOrExit(MOVLET_EXECUTABLE); };

    // Interleaved, each going first in turn, after one unmeasured pair that warms the caches.
    const int samples = std::max(argc > 2 ? std::atoi(argv[2]) : 15, 1);
    std::vector<double> minimalDocked, movletDocked, minimalShown, movletShown;
    for (int run = -1; run < samples; ++run) {
        for (const bool isMinimal : {run % 2 == 0, run % 2 != 0}) {
            const Started started = isMinimal ? startMinimal() : startMovlet();
            if (run >= 0) {
                (isMinimal ? minimalDocked : movletDocked).push_back(started.docked);
                (isMinimal ? minimalShown : movletShown).push_back(started.shown);
            }
            stop(started);
        }
    }
    std::printf("start-up to dock request, median (quartiles) of %d: minimal %s, movlet %s (%.2fx)\n", samples,
                spread(minimalDocked).c_str(), spread(movletDocked).c_str(),
                median(movletDocked) / median(minimalDocked));
    std::printf("start-up to tray icon shown (mapped in the tray), median (quartiles) of %d: minimal %s, movlet %s (%.2fx)\n",
                samples, spread(minimalShown).c_str(), spread(movletShown).c_str(),
                median(movletShown) / median(minimalShown));

    const Started minimal = startMinimal();
    const Started movlet = startMovlet();
    std::this_thread::sleep_for(std::chrono::seconds(1)); // let both settle after start-up
    const std::string minimalStatus = "/proc/" + std::to_string(minimal.pid) + "/status";
    const std::string trayStatus = "/proc/" + std::to_string(movlet.pid) + "/status";
    const long minimalRss = statusField(minimalStatus, "VmRSS");
    const long trayRss = statusField(trayStatus, "VmRSS");
    std::printf("resident memory after start-up: minimal %.1f MB, movlet %.1f MB (%.2fx)\n", minimalRss / 1024.0,
                trayRss / 1024.0, double(trayRss) / double(minimalRss));

    const long minimalBefore = wakeups(minimal.pid);
    const long trayBefore = wakeups(movlet.pid);
    std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
    std::printf("wakeups while idle for %d s (voluntary context switches, all threads): minimal %ld, movlet %ld\n",
                idleSeconds, wakeups(minimal.pid) - minimalBefore, wakeups(movlet.pid) - trayBefore);

    // Other programs' traffic, once Movlet has read the desktop for an action.
    const OtherWindow retitled = openManaged(*session);
    if (xterm) {
        press(session->connection(), {37, 64, 133, 113});
        session->waitUntil([&] { return clientX(*session, xterm->window) <= 2; });
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    const std::vector<pid_t> both{minimal.pid, movlet.pid};
    printCost("while another client maps and unmaps 1000 windows",
              costOf(both, [&] { mapAndUnmap(*session, 1000); }));
    // Measured once the manager has settled after the windows.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    printCost("while a window retitles itself 10 times a second for 30 s",
              costOf(both, [&] { retitle(*session, retitled, 30); }));
    xcb_disconnect(retitled.connection);
    stop(minimal);

    // Hotkey press to window placed: Control Alt Super + Left / Right, alternating.
    std::vector<double> latencies;
    if (xterm) {
        xcb_connection_t* c = session->connection();
        for (int i = 0; i < 30; ++i) {
            const bool right = i % 2 == 0;
            const int target = right ? 720 : 0;
            const auto begin = Clock::now();
            press(c, {37, 64, 133, xcb_keycode_t(right ? 114 : 113)});
            const bool placed = session->waitUntil(
                [&] { return std::abs(clientX(*session, xterm->window) - target) <= 2; }, std::chrono::seconds(5));
            if (placed) {
                latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
            }
        }
    }
    std::printf("hotkey press to window placed through the tray application, median of %zu: %.2f ms\n",
                latencies.size(), median(latencies));
    stop(movlet);
    return 0;
}
