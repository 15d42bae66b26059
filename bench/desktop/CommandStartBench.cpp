// Whole-process cost of the commands scripts and key bindings call, against
// the running tray in a private X session (openbox, an xterm), interleaved:
//   movlet --perform left   vs  wmctrl -r :ACTIVE: -e 0,0,0,720,900
//   movlet --version        vs  /bin/true
//   movlet_command_start_bench [rounds, default 60] [client program, default this build's movlet]
// (another build's movlet as the client compares its start against this one's tray).
// Before each move the xterm is put back on the right half by wmctrl (not
// timed), so every timed command really moves it; moves are spaced like a
// person's presses, after the overlay of the previous one has faded (0.35 s).
// wmctrl returns before the window manager has moved the window, `movlet
// --perform` after.
#include "TrayProcess.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

using Clock = std::chrono::steady_clock;
using movlet::test::TrayProcess;

namespace {

struct Command {
    const char* name;
    std::vector<std::string> argv;
    std::vector<double> milliseconds;
};

// Spawn to exit, output thrown away; the status, or -1.
int runQuietly(const std::vector<std::string>& argv, const std::vector<std::string>& environment, double* milliseconds)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (const int fd : {0, 1, 2}) {
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    }
    std::vector<char*> args;
    for (const auto& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& e : environment) {
        envp.push_back(const_cast<char*>(e.c_str()));
    }
    envp.push_back(nullptr);
    const auto start = Clock::now();
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid) {
        return -1;
    }
    if (milliseconds) {
        *milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The x of the xterm's outer frame in root coordinates.
int frameX(TrayProcess& tray)
{
    xcb_connection_t* c = tray.session().connection();
    const xcb_window_t window = tray.xterm().window;
    auto* origin = xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, window, tray.session().root(), 0, 0), nullptr);
    const auto extents = tray.session().property32(window, "_NET_FRAME_EXTENTS");
    const int x = origin && extents.size() == 4 ? origin->dst_x - int(extents[0]) : -1;
    std::free(origin);
    return x;
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    const std::string client = argc > 2 ? argv[2] : MOVLET_EXECUTABLE;
    std::string error;
    const auto tray = TrayProcess::start(&error);
    if (!tray || !tray->waitUntilListening()) {
        std::fprintf(stderr, "cannot start the tray: %s\n", error.c_str());
        return 1;
    }
    std::vector<std::string> environment;
    for (const auto& [name, value] : tray->clientEnvironment()) {
        environment.push_back(name + "=" + value);
    }
    Command perform{"movlet --perform left", {client, "--perform", "left"}, {}};
    Command wmctrl{"wmctrl -r :ACTIVE: -e 0,0,0,720,900", {"/usr/bin/wmctrl", "-r", ":ACTIVE:", "-e", "0,0,0,720,900"}, {}};
    Command version{"movlet --version", {client, "--version"}, {}};
    Command nothing{"/bin/true", {"/bin/true"}, {}};
    const std::vector<std::string> toTheRight{"/usr/bin/wmctrl", "-r", ":ACTIVE:", "-e", "0,720,0,720,900"};
    constexpr auto betweenPresses = std::chrono::milliseconds(400);

    // One untimed move each first: page cache, the tray's first action.
    for (int round = -1; round < rounds; ++round) {
        // Alternate which contender goes first.
        std::vector<Command*> moves = round % 2 ? std::vector<Command*>{&wmctrl, &perform}
                                                : std::vector<Command*>{&perform, &wmctrl};
        for (Command* move : moves) {
            if (runQuietly(toTheRight, environment, nullptr) != 0 ||
                !tray->session().waitUntil([&] { return frameX(*tray) == 720; })) {
                std::fprintf(stderr, "the xterm did not go back to the right half\n");
                return 1;
            }
            std::this_thread::sleep_for(betweenPresses);
            double ms = 0;
            if (runQuietly(move->argv, environment, &ms) != 0 ||
                !tray->session().waitUntil([&] { return frameX(*tray) == 0; })) {
                std::fprintf(stderr, "%s did not move the xterm to the left half\n", move->name);
                return 1;
            }
            if (round >= 0) {
                move->milliseconds.push_back(ms);
            }
        }
        std::vector<Command*> starts = round % 2 ? std::vector<Command*>{&nothing, &version}
                                                 : std::vector<Command*>{&version, &nothing};
        for (Command* start : starts) {
            double ms = 0;
            if (runQuietly(start->argv, environment, &ms) != 0) {
                std::fprintf(stderr, "%s failed\n", start->name);
                return 1;
            }
            if (round >= 0) {
                start->milliseconds.push_back(ms);
            }
        }
    }
    std::printf("%d interleaved rounds, medians:\n", rounds);
    for (const auto& [command, against] : {std::pair{&perform, &wmctrl}, std::pair{&version, &nothing}}) {
        const double mine = median(command->milliseconds);
        const double theirs = median(against->milliseconds);
        std::printf("  %-40s %6.2f ms\n  %-40s %6.2f ms\n  ratio %.2fx\n", command->name, mine, against->name, theirs,
                    theirs > 0 ? mine / theirs : 0.0);
    }
    return 0;
}
