/*
 * Drives the real tray from the outside and checks what it does to an xterm in a private X
 * session. The fixture starts a fresh tray for each test; commands go in through a second run of
 * the program or through faked key presses, and results are read back from the X server, the
 * program's output and its exit status. Window moves arrive some time after the command, so
 * positions are polled with waitUntil() instead of being read once. The expected numbers rest on a
 * screen of 1440 by 900.
 */
#include "RunProgram.h"
#include "TrayProcess.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>

#include <gtest/gtest.h>

#include <fstream>

namespace movlet {
namespace {

using test::TrayProcess;

class TrayApplication : public testing::Test {
protected:
    // A skip in SetUp keeps the test body from running, so the tests and helpers can use `tray`
    // without checking it for null.
    void SetUp() override
    {
        std::string error;
        tray = TrayProcess::start(&error);
        if (!tray) {
            GTEST_SKIP() << error;
        }
    }

    ProgramResult movlet(const std::vector<std::string>& arguments)
    {
        // The tray's own client environment leads the command to this tray's socket and display.
        return runProgram(MOVLET_EXECUTABLE, arguments, tray->clientEnvironment(), 30);
    }

    // The xterm's outer frame in root coordinates.
    xcb_rectangle_t xtermFrame()
    {
        xcb_connection_t* c = tray->session().connection();
        const xcb_window_t window = tray->xterm().window;
        // xcb hands over each reply as malloc'd memory, or null on failure. Both pointers are
        // therefore checked before use and freed below on either path.
        auto* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
        // A window's own geometry is relative to its parent, which is the window manager's frame
        // once it has been wrapped in one. Translating its corner (0, 0) gives the place on the
        // root window instead.
        auto* origin = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, tray->session().root(), 0, 0),
                                                       nullptr);
        const auto extents = tray->session().property32(window, "_NET_FRAME_EXTENTS");
        xcb_rectangle_t frame{};
        if (geometry && origin && extents.size() == 4) {
            // The extents come in the order left, right, top, bottom. With extents 5, 5, 25, 5 and
            // contents of 710 x 870 at (5, 25), the frame is at (0, 0) and measures 720 x 900.
            frame = {std::int16_t(origin->dst_x - int(extents[0])), std::int16_t(origin->dst_y - int(extents[2])),
                     std::uint16_t(geometry->width + extents[0] + extents[1]),
                     std::uint16_t(geometry->height + extents[2] + extents[3])};
        }
        std::free(geometry);
        std::free(origin);
        return frame;
    }

    // As the tray logged it before it began to listen.
    bool holdsEveryHotkey() const { return tray->shortcutsRegistered().find(" failures=0 ") != std::string::npos; }

    bool xtermAt(std::int16_t x, std::int16_t y)
    {
        // The window manager applies a move in its own time, so the frame is read again until it
        // matches or the wait gives up.
        return tray->session().waitUntil([&] {
            const auto frame = xtermFrame();
            return frame.x == x && frame.y == y;
        });
    }

    std::unique_ptr<TrayProcess> tray;
};

TEST_F(TrayApplication, PerformMovesTheFocusedWindowAndPrintsTheOutcome)
{
    const ProgramResult left = movlet({"--perform", "left"});
    EXPECT_EQ(left.status, 0) << left.standardError;
    // Half of the 1440 wide screen is 720, at the full height of 900. The outcome printed is the
    // frame asked for; the xterm itself may end up slightly narrower, hence the tolerance below.
    EXPECT_EQ(left.standardOutput, "applied((0.0, 0.0, 720.0, 900.0))\n");
    EXPECT_TRUE(xtermAt(0, 0));
    EXPECT_NEAR(xtermFrame().width, 720, 8); // xterm sizes in whole character cells

    const ProgramResult lowerRight = movlet({"--perform", "lowerRight"});
    EXPECT_EQ(lowerRight.status, 0) << lowerRight.standardError;
    // Anchored at the bottom, one character row short at most; read once the window manager has moved it.
    xcb_rectangle_t frame{};
    // `frame` lives outside the lambda so that a failure message can show the last position seen.
    EXPECT_TRUE(tray->session().waitUntil([&] {
        frame = xtermFrame();
        return frame.x == 720 && std::abs(frame.y + frame.height - 900) <= 13;
    })) << lowerRight.standardOutput << " left the xterm at " << frame.x << "," << frame.y << " " << frame.width << "x"
        << frame.height;

    // A name that is no action has to fail on standard error alone: scripts reading standard
    // output must not take the message for an outcome.
    const ProgramResult unknown = movlet({"--perform", "sideways"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.standardError.find("\"sideways\" is not an action"), std::string::npos);
    EXPECT_TRUE(unknown.standardOutput.empty());

    // With the tray gone nobody can carry out the action, and the command has to say so instead of
    // ending with status 0.
    tray->stop();
    const ProgramResult alone = movlet({"--perform", "left"});
    EXPECT_EQ(alone.status, 1);
    EXPECT_NE(alone.standardError.find("not running"), std::string::npos);
}

// Presses a combination through XTest, modifiers first, and lets go in reverse.
void press(xcb_connection_t* c, const std::vector<xcb_keycode_t>& keys)
{
    for (const xcb_keycode_t key : keys) {
        xcb_test_fake_input(c, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    // Releasing in reverse keeps the modifiers down until the last key is up, as a hand on the
    // keyboard would.
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
        xcb_test_fake_input(c, XCB_KEY_RELEASE, *key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    // Waiting for a reply sends the queued fake events, and the server answers after it has
    // handled them, so the caller can start watching the window at once.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); // round trip
}

TEST_F(TrayApplication, DefaultHotkeysMoveTheFocusedWindow)
{
    // evdev key codes: Control_L 37, Alt_L 64, Super_L 133, Left 113, Right 114.
    xcb_connection_t* c = tray->session().connection();
    ASSERT_TRUE(holdsEveryHotkey()) << tray->shortcutsRegistered();
    // Right comes before left on purpose: the window starts at neither place, and the second press
    // has to bring it from 720 back to 0, so neither check passes on a position left over from
    // before.
    press(c, {37, 64, 133, 114});
    EXPECT_TRUE(xtermAt(720, 0)) << "right half";
    press(c, {37, 64, 133, 113});
    EXPECT_TRUE(xtermAt(0, 0)) << "left half";
}

// The diagnosis tries the very combos the tray holds: the tray lends them and takes them back.
TEST_F(TrayApplication, TheDiagnosisBorrowsTheHotkeysAndGivesThemBack)
{
    xcb_connection_t* c = tray->session().connection();
    // All hotkeys have to be held at the start. Otherwise a combo missing from the beginning would
    // spoil the 17 of 17 below and look like a fault in the lending.
    ASSERT_TRUE(holdsEveryHotkey()) << tray->shortcutsRegistered();

    const ProgramResult report = movlet({"--diagnose"});
    EXPECT_EQ(report.status, 0) << report.standardOutput;
    // The lines are matched as one block, so their order and the sentence about lending count as
    // well as the numbers.
    EXPECT_NE(report.standardOutput.find(
                  "configured shortcuts: 17\n"
                  "(the running Movlet let go of its hotkeys for this test and takes them back after it)\n"
                  "registered OK: 17 / 17\n"
                  "\u2192 every hotkey was accepted by the OS (no conflicts).\n"),
              std::string::npos)
        << report.standardOutput;

    // The tray took them back before it answered, and the diagnosis waited for that answer.
    press(c, {37, 64, 133, 114});
    EXPECT_TRUE(xtermAt(720, 0)) << "right half, by the tray's own hotkey";
}

// Mapped windows that bypass the window manager, as the overlay does.
std::map<xcb_window_t, xcb_rectangle_t> mappedOverrideRedirectWindows(xcb_connection_t* c, xcb_window_t root)
{
    std::map<xcb_window_t, xcb_rectangle_t> found;
    auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    if (!tree) {
        return found;
    }
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        auto* attributes = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr);
        auto* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, children[i]), nullptr);
        // A window can disappear between the tree query and these requests. Its replies are then
        // null and it is left out.
        if (attributes && geometry && attributes->override_redirect
            && attributes->map_state == XCB_MAP_STATE_VIEWABLE) {
            found[children[i]] = {geometry->x, geometry->y, geometry->width, geometry->height};
        }
        std::free(attributes);
        std::free(geometry);
    }
    std::free(tree);
    return found;
}

// A window far larger than the screen goes back to its size on snap back,
// the overlay covers the screen and no more, and the tray keeps answering.
TEST_F(TrayApplication, AWindowFarLargerThanTheScreenSnapsBackAndTheOverlayStaysOnTheScreen)
{
    xcb_connection_t* c = tray->session().connection();
    const xcb_window_t root = tray->session().root();
    // X keeps window sizes in 16 bits, at most 65535, so the second pair sits just below that
    // limit while the first is merely far beyond the screen.
    for (const auto& [width, height] : {std::pair{30000u, 30000u}, {65533u, 65510u}}) {
        const std::uint32_t size[] = {width, height};
        xcb_configure_window(c, tray->xterm().window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
        xcb_flush(c);
        // xterm rounds its size to whole character cells, so up to 100 pixels less is accepted:
        // for 30000 a frame wider than 29900 counts as giant. The same test serves before the move
        // and after the snap back.
        const auto giant = [&] { return xtermFrame().width > width - 100; };
        ASSERT_TRUE(tray->session().waitUntil(giant)) << width << " x " << height;
        ASSERT_EQ(movlet({"--perform", "left"}).status, 0);
        ASSERT_TRUE(xtermAt(0, 0));

        // Windows already mapped here are passed over below, so the bounds are checked on those
        // that appear from the snap back on.
        const auto before = mappedOverrideRedirectWindows(c, root);
        const ProgramResult back = movlet({"--perform", "snapBack"});
        EXPECT_EQ(back.status, 0) << back.standardError;
        // rfind with position 0 looks for the text at the very start and nowhere else; the frame
        // that follows it is not compared.
        EXPECT_EQ(back.standardOutput.rfind("snappedBack(", 0), 0u) << back.standardOutput;
        EXPECT_TRUE(tray->session().waitUntil(giant)) << "snapped back to its own size";
        // The left half's overlay may still come and go meanwhile.
        const auto onScreen = [](const xcb_rectangle_t& r) {
            return r.x >= 0 && r.y >= 0 && r.x + r.width <= 1440 && r.y + r.height <= 900;
        };
        const auto wholeScreen = [](const xcb_rectangle_t& r) {
            return r.x == 0 && r.y == 0 && r.width == 1440 && r.height == 900;
        };
        // Once set, the flag stays set through later rounds of the poll. Each new window seen is
        // also checked against the screen edges, so one that reaches beyond them fails the test
        // even if another covers the screen exactly.
        bool coveredTheScreen = false;
        EXPECT_TRUE(tray->session().waitUntil([&] {
            for (const auto& [window, rectangle] : mappedOverrideRedirectWindows(c, root)) {
                if (!before.contains(window)) {
                    EXPECT_TRUE(onScreen(rectangle)) << rectangle.x << "," << rectangle.y << " " << rectangle.width
                                                     << " x " << rectangle.height;
                    coveredTheScreen = coveredTheScreen || wholeScreen(rectangle);
                }
            }
            return coveredTheScreen;
        })) << "no overlay over the screen was shown";
    }
    // Signal 0 delivers nothing and just asks whether the process can be signalled. The command
    // after it shows that the tray still answers.
    EXPECT_EQ(::kill(tray->pid(), 0), 0) << "the tray ended";
    const ProgramResult after = movlet({"--perform", "center"});
    EXPECT_EQ(after.status, 0) << after.standardError;
}

TEST_F(TrayApplication, ASecondStartHandsOverAndTheFirstShowsItsSettings)
{
    const ProgramResult second = movlet({});
    EXPECT_EQ(second.status, 0) << second.standardError;
    // The second start has to end by itself with status 0 while the first stays.
    EXPECT_EQ(::kill(tray->pid(), 0), 0) << "the running instance ended";

    test::XSession& session = tray->session();
    xcb_connection_t* c = session.connection();
    // The length of 64 counts units of four bytes, so up to 256 bytes are read. The string is
    // built from pointer and length because WM_CLASS holds a null byte in its middle, where a
    // plain C string would end.
    const auto text = [c](xcb_window_t window, xcb_atom_t property) {
        auto* reply = xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr);
        std::string value = reply ? std::string(static_cast<const char*>(xcb_get_property_value(reply)),
                                                std::size_t(xcb_get_property_value_length(reply)))
                                  : std::string();
        std::free(reply);
        return value;
    };
    xcb_window_t settings = XCB_WINDOW_NONE;
    // The second program may be gone before the first has mapped its window, so the window
    // manager's client list is polled for the title. The window id is kept for the class check
    // that follows.
    ASSERT_TRUE(session.waitUntil([&] {
        for (const xcb_window_t window : session.clientList()) {
            if (text(window, session.atom("_NET_WM_NAME")) == "Movlet Settings") {
                settings = window;
                return true;
            }
        }
        return false;
    }, std::chrono::seconds(10)));

    // Docks link the window to the desktop entry by its class: "instance\0Class\0".
    const std::string wmClass = text(settings, XCB_ATOM_WM_CLASS);
    const auto instanceEnd = wmClass.find('\0');
    ASSERT_NE(instanceEnd, std::string::npos) << wmClass;
    // Building from a C string stops at the next null byte. For "movlet\0Movlet\0" the first null
    // is at 6, so the class starts at 7 and reads "Movlet" without its terminator.
    const std::string windowClass(wmClass.c_str() + instanceEnd + 1);
    std::ifstream entry(MOVLET_DESKTOP_FILE);
    std::string line, startupClass;
    // 15 is the length of "StartupWMClass=", so what remains is the bare value.
    while (std::getline(entry, line)) {
        if (line.starts_with("StartupWMClass=")) {
            startupClass = line.substr(15);
        }
    }
    EXPECT_EQ(startupClass, "Movlet");
    EXPECT_EQ(windowClass, startupClass);
}

TEST_F(TrayApplication, ConnectionsFromAnotherUserAreRefused)
{
    // Only a privileged process can switch to another user id, which the child below has to do.
    if (::getuid() != 0) {
        GTEST_SKIP() << "needs root to act as another user";
    }
    // Open the way on purpose: the instance itself must still say no.
    const std::string socketPath = tray->runtimeFolder() + "/instance.socket";
    const xcb_rectangle_t before = xtermFrame();
    // Another user needs the search bit on each of these folders to reach the socket, and write
    // permission on the socket to connect. Without both, the file system would refuse first and
    // the instance's own check would go untested.
    for (const std::string& folder : {tray->session().homeDirectory(), tray->session().homeDirectory() + "/run",
                                      tray->runtimeFolder()}) {
        ::chmod(folder.c_str(), 0711);
    }
    ::chmod(socketPath.c_str(), 0777);
    // The child reports through its exit status: 3 if it could not change user, 4 if it could not
    // connect, 5 if the instance replied or kept the connection open, 0 if it was refused. It
    // leaves by _exit so that the test program's exit handlers and buffered output do not run a
    // second time.
    const pid_t child = ::fork();
    if (child == 0) {
        // The group has to change first: once the user id is given up, the process may no longer
        // change its group.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
            ::_exit(3);
        }
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::_exit(4);
        }
        const char request[] = "perform left\n";
        // The instance may already have hung up: no SIGPIPE for that.
        [[maybe_unused]] const auto sent = ::send(fd, request, sizeof request - 1, MSG_NOSIGNAL);
        // poll() also wakes up at end of file. The read then gives 0, or a negative value after a
        // reset, while a reply gives a positive count and leads to status 5.
        pollfd readable{fd, POLLIN, 0};
        char reply[64];
        // Refused: the instance closes without a word (end of file), well before the deadline.
        const bool closed = ::poll(&readable, 1, 5000) == 1 && ::read(fd, reply, sizeof reply) <= 0;
        ::_exit(closed ? 0 : 5);
    }
    int status = -1;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    // This comes after the check that the child exited normally, because the exit code means
    // nothing if a signal ended it.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Comparing x is enough: the xterm is asked to start at x 100, and "left" would take it to 0.
    EXPECT_EQ(xtermFrame().x, before.x) << "a refused request moved the window";
}

} // namespace
} // namespace movlet
