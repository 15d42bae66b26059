/*
 * Checks how the drivers behave when the other side of the X conversation fails: a window manager
 * that ignores requests, one that stops and returns, one caught halfway through starting, and a
 * server that is killed. Each test starts its own session, since it damages or replaces what the
 * session runs. The server test forks, because losing the connection ends the whole process; pipes
 * carry the child's readiness, the parent's go-ahead and the child's error output.
 */
#include "TestClient.h"
#include "X11Drivers.h"
#include "X11TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace movlet;
using namespace movlet::test;

namespace {

using Clock = std::chrono::steady_clock;

TEST(UnresponsiveWindowManager, OneActionEndsInBoundedTimeWithAClearOutcome)
{
    XSession::Options options;
    options.windowManager.clear();
    std::string error;
    auto x = XSession::start(options, &error);
    ASSERT_TRUE(x) << error;
    auto client = TestClient::connect(x->display());
    ASSERT_TRUE(client);
    const xcb_window_t window = client->createWindow({100, 100, 400, 300});
    // Mapped and synced before the silent manager starts: with the redirect in place the map would
    // become a request to a manager that reads nothing, and the window would stay unmapped.
    client->map(window);
    client->sync();
    auto manager = SilentWindowManager::start(x->display());
    ASSERT_TRUE(manager);
    // The drivers learn the focused window from these root properties, as no real manager is there
    // to set them.
    manager->publish({window}, window);
    Drivers drivers = Drivers::connect(*x);

    for (const WindowAction action : {WindowAction::left, WindowAction::lowerRight}) {
        const auto start = Clock::now();
        const ActionOutcome outcome = drivers.controller->perform(action);
        const auto took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        std::printf("%s against a manager that never answers: %.1f ms\n", std::string(rawValue(action)).c_str(), took);
        // The request went out: the controller reports its target although nothing moved.
        EXPECT_EQ(outcome.kind, ActionOutcome::Kind::applied) << rawValue(action);
        // Generous against a loaded machine; the design's bound is 500 ms.
        EXPECT_LT(took, 1500) << rawValue(action);
    }
    const auto handle = drivers.windows->focusedWindow();
    ASSERT_TRUE(handle);
    // The frame is read from the window itself, so it still shows the creation geometry and not
    // the target that the outcome reported.
    EXPECT_EQ(drivers.windows->frame(*handle), (CGRect{100, 100, 400, 300}));
}

TEST(RestartingWindowManager, ActionsKeepWorkingWithoutItAndAfterItReturns)
{
    XSession::Options options;
    options.openboxConfig = XSession::openboxConfigWithoutKeyBindings();
    std::string error;
    auto x = XSession::start(options, &error);
    ASSERT_TRUE(x) << error;
    auto xterm = x->spawnXterm({"-geometry", "80x24+200+150"});
    ASSERT_TRUE(xterm);
    Drivers drivers = Drivers::connect(*x);
    // Taken while openbox still runs, because without its active window there would be no focused
    // window to get a handle from.
    const auto handle = drivers.windows->focusedWindow();
    ASSERT_TRUE(handle);

    x->stopWindowManager();
    ASSERT_TRUE(x->waitUntil([&] { return !drivers.accessibility->isProcessTrusted(); }));
    // openbox took its active window along: nothing is focused, and nobody proves control.
    EXPECT_EQ(drivers.controller->perform(WindowAction::left), ActionOutcome::notTrusted());
    // A handle from before still works: the xterm, a bare child of the root
    // now, takes the frame as configured.
    EXPECT_TRUE(drivers.windows->setFrame({0, 0, 720, 900}, *handle));
    const auto bare = drivers.windows->frame(*handle);
    ASSERT_TRUE(bare);
    // The frame need not match to the pixel: widths from 714 to 726 and heights from 887 to 913
    // pass.
    EXPECT_LE(std::abs(bare->width() - 720), 6);
    EXPECT_LE(std::abs(bare->height() - 900), 13);

    x->spawn({"openbox", "--config-file", x->homeDirectory() + "/openbox-rc.xml"});
    // A running manager has not necessarily adopted the xterm yet. The wait also needs the window
    // in the client list and its four frame extents, or setFrame could work with decorations that
    // are still missing. The size test comes first so that list[0] exists.
    ASSERT_TRUE(x->waitUntil(
        [&] {
            const auto list = x->clientList();
            return drivers.accessibility->isProcessTrusted() && list.size() == 1 && list[0] == xterm->window
                && x->property32(xterm->window, "_NET_FRAME_EXTENTS").size() == 4;
        },
        std::chrono::seconds(10)));
    // The same handle, new decorations: the frame lands again.
    const CGRect target{720, 0, 720, 900};
    EXPECT_TRUE(drivers.windows->setFrame(target, *handle));
    const auto managed = drivers.windows->frame(*handle);
    ASSERT_TRUE(managed);
    EXPECT_LE(std::abs(managed->width() - 720), 6);
    EXPECT_LE(std::abs(managed->height() - 900), 13);
    EXPECT_NEAR(managed->minY(), 0, 13);
}

// A starting manager names its check window on the root before the window
// names itself: asked in between, the drivers must not take "no manager" as
// the answer for good.
TEST(RestartingWindowManager, AManagerSeenHalfwayThroughItsStartIsSeenOnceItHasStarted)
{
    XSession::Options options;
    options.windowManager.clear();
    std::string error;
    auto x = XSession::start(options, &error);
    ASSERT_TRUE(x) << error;
    // Connected before any manager exists, so the drivers start out with nothing to find and have
    // to notice the newcomer later.
    Drivers drivers = Drivers::connect(*x);
    auto manager = TestClient::connect(x->display());
    ASSERT_TRUE(manager);
    const xcb_window_t check = manager->createWindow({});
    manager->set32(manager->root(), "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW, {check});
    manager->sync();
    ASSERT_TRUE(x->waitUntil([&] { return x->hasProperty(x->root(), "_NET_SUPPORTING_WM_CHECK"); }));
    EXPECT_FALSE(drivers.accessibility->isProcessTrusted()) << "the window does not name itself yet";

    // Only the check window changes here. The root's property stays as it was, so watching the
    // root alone would miss this step.
    manager->set32(check, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW, {check});
    manager->sync();
    EXPECT_TRUE(x->waitUntil([&] { return drivers.accessibility->isProcessTrusted(); }));
}

// The session's Xvfb: the one child of this process of that name.
pid_t serverPid()
{
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        pid_t pid = 0, parent = 0;
        std::string name;
        char state = 0;
        // The fields are pid, name in parentheses, state and parent pid. Entries that are not
        // processes, or that vanish meanwhile, fail to open or parse and are skipped.
        if (stat >> pid >> name >> state >> parent && parent == ::getpid() && name == "(Xvfb)") {
            return pid;
        }
    }
    return -1;
}

// Reads what `fd` delivers until it closes or the deadline passes.
std::string readUntilClosed(int fd, Clock::time_point deadline)
{
    std::string text;
    char buffer[512];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd p{fd, POLLIN, 0};
        // Less than a millisecond left rounds down to 0 and counts as expired. A timeout or a poll
        // error returns the text gathered so far.
        if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) {
            return text;
        }
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // 0 means that the last write end has closed, which is why the parent must close its own
        // copy of err[1] before reading.
        if (n <= 0) {
            return text;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

// The X server dies while the drivers are connected: idle in the event
// loop, or with an action to perform next. The process says so and exits.
TEST(LostXServer, TheProcessSaysSoAndExits)
{
    // Each pass needs a new session, because the previous one lost its server.
    for (const bool idle : {true, false}) {
        std::string error;
        auto x = XSession::start({}, &error);
        ASSERT_TRUE(x) << error;
        ASSERT_TRUE(x->spawnXterm());
        const pid_t server = serverPid();
        // This guards the kill below: passing -1 to it would signal every process this user may
        // signal.
        ASSERT_GT(server, 0);

        int ready[2], go[2], err[2];
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(go), 0);
        ASSERT_EQ(::pipe(err), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child leaves through _exit on every path here, so it runs neither the remaining
        // tests nor the destructor of the session it shares with the parent.
        if (child == 0) {
            ::dup2(err[1], STDERR_FILENO);
            ::setenv("DISPLAY", x->display().c_str(), 1);
            std::string why;
            auto backend = openX11Backend(why);
            if (!backend) {
                ::_exit(10);
            }
            AccessibilityWindowProvider windows(backend->accessibility, backend->screens, "/test/movlet");
            // The provider lives on the stack, so the shared pointer gets a deleter that does
            // nothing. The provider is declared first and therefore outlives the controller.
            WindowController controller(std::shared_ptr<WindowProviding>(&windows, [](auto*) {}), backend->screens,
                                        FrameCalculator(true), std::make_unique<SnapBackStore>(200),
                                        std::make_unique<UnsupportedSpaceMover>(), [] { return Preferences{}; });
            const bool registered = backend->hotKeys->registerHotKey({123, 0x1900}, {1, 1}).status == 0;
            ::write(ready[1], registered ? "r" : "f", 1);
            // Blocks until the parent has sent the kill signal, so the loop below does not start
            // against a healthy server.
            char byte = 0;
            ::read(go[0], &byte, 1);
            const auto deadline = Clock::now() + std::chrono::seconds(10);
            while (Clock::now() < deadline) {
                // When idle, dispatchPendingEvents is the only call in the loop that can notice
                // the loss; otherwise the action may meet it first.
                if (!idle) {
                    controller.perform(WindowAction::left);
                }
                pollfd p{xcb_get_file_descriptor(backend->connection->get()), POLLIN, 0};
                ::poll(&p, 1, 100);
                backend->hotKeys->dispatchPendingEvents();
            }
            ::_exit(11); // never noticed the server was gone
        }
        ::close(ready[1]);
        ::close(go[0]);
        ::close(err[1]);
        char state = 0;
        // A child that exits early closes its end of the pipe, so this reads 0 bytes instead of
        // hanging.
        EXPECT_EQ(::read(ready[0], &state, 1), 1);
        EXPECT_EQ(state, 'r');
        ::kill(server, SIGKILL);
        ::write(go[1], "g", 1);
        // Read before waitpid, since the pipe closes when the child exits. The child's own
        // 10-second loop, ending in code 11, keeps the wait that follows from lasting forever.
        const std::string said = readUntilClosed(err[0], Clock::now() + std::chrono::seconds(10));
        int status = 0;
        EXPECT_EQ(::waitpid(child, &status, 0), child);
        // A normal exit is required, so death by a signal such as SIGPIPE fails even if the
        // message was written.
        EXPECT_TRUE(WIFEXITED(status)) << "idle " << idle;
        EXPECT_EQ(WEXITSTATUS(status), 1) << "idle " << idle;
        // The whole text is compared, so a second message or any other error output fails too.
        EXPECT_EQ(said, "movlet: lost the connection to the X server " + x->display() + "; exiting\n") << idle;
        for (const int fd : {ready[0], go[1], err[0]}) {
            ::close(fd);
        }
    }
}

} // namespace
