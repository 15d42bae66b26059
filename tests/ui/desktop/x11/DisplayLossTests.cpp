/*
 * Checks from outside the process that a setting still being dragged survives the loss of the X
 * server. A forked child first measures where the controls lie, then a tray is started in an X
 * session of its own and its settings window is opened. Fake pointer input selects the pane and
 * drags the slider without letting go, and the server is killed in that state. After the tray has
 * ended, the settings file is read back with the program's own classes.
 */
#include "RunProgram.h"
#include "TrayProcess.h"

#include "PreferencesView.h"
#include "PreferencesWindowController.h"
#include "SettingsSidebar.h"
#include "app/AppEnvironment.h"
#include "app/InMemoryDrivers.h"
#include "model/PreferencesCoding.h"
#include "settings/FileDefaults.h"
#include "settings/PreferencesStore.h"

#include <QApplication>
#include <QSlider>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include <gtest/gtest.h>

namespace movlet {
namespace {

using test::TrayProcess;

// Where, inside the settings window, the Partitions row and the split slider's
// ends lie: laid out offscreen in a child process by the same widgets, so the
// test process itself never holds Qt.
struct SettingsLayout {
    QPoint partitionsRow;
    QPoint sliderStart;
    QPoint sliderEnd;
};

std::optional<SettingsLayout> measureSettingsLayout()
{
    // The child sends its six numbers through this pipe. A failed pipe, fork, layout or transfer
    // ends in an empty result.
    int fds[2];
    if (::pipe(fds) != 0) {
        return std::nullopt;
    }
    const pid_t child = ::fork();
    // The child leaves through _exit on each path, so it never returns into the test runner or
    // runs the exit handlers it inherited from the parent.
    if (child == 0) {
        ::close(fds[0]);
        // Qt picks its platform when the application object is created, so this has to come first.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        int argc = 1;
        char name[] = "layout";
        char* argv[] = {name, nullptr};
        QApplication application(argc, argv);
        auto environment = AppEnvironment::create({"movlet", "--uitest-defaults-suite", "layout"}, {}, inMemoryDrivers());
        PreferencesWindowController controller(environment);
        controller.showWindow();
        PreferencesView& view = *controller.view();
        QApplication::processEvents();
        const QWidget* row = view.sidebar()->row(Pane::partitions);
        const QPoint rowCentre = row->mapTo(&view, row->rect().center());
        // The slider's position is taken only after its pane is selected and events have run,
        // because the layout has to be complete before coordinates mean anything.
        view.select(Pane::partitions);
        QApplication::processEvents();
        const auto* slider = view.findChild<QSlider*>(QStringLiteral("prefs.partitions.split.horizontal.slider"));
        if (!slider) {
            ::_exit(1);
        }
        // The points sit a tenth in from either end: on a slider 200 pixels wide, at 20 and 180.
        const QPoint start = slider->mapTo(&view, QPoint(slider->width() / 10, slider->height() / 2));
        const QPoint end = slider->mapTo(&view, QPoint(slider->width() * 9 / 10, slider->height() / 2));
        const std::array<int, 6> numbers{rowCentre.x(), rowCentre.y(), start.x(), start.y(), end.x(), end.y()};
        const bool written = ::write(fds[1], numbers.data(), sizeof numbers) == sizeof numbers;
        ::_exit(written ? 0 : 1);
    }
    ::close(fds[1]);
    std::array<int, 6> numbers{};
    // The parent has closed its own writing end by now, so if the child dies without writing, this
    // read returns 0 instead of blocking forever. A failed fork gives -1, which skips both the
    // read and the wait.
    const bool read = child > 0 && ::read(fds[0], numbers.data(), sizeof numbers) == sizeof numbers;
    ::close(fds[0]);
    int status = -1;
    if (child > 0) {
        ::waitpid(child, &status, 0);
    }
    if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return SettingsLayout{{numbers[0], numbers[1]}, {numbers[2], numbers[3]}, {numbers[4], numbers[5]}};
}

// The settings window's inside, in root coordinates; nothing until it is managed.
std::optional<QPoint> settingsWindowOrigin(test::XSession& session)
{
    xcb_connection_t* c = session.connection();
    for (const xcb_window_t window : session.clientList()) {
        // The length limit counts units of four bytes, so up to 256 bytes of the title are
        // fetched.
        auto* name = xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, session.atom("_NET_WM_NAME"), XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr);
        const bool settings = name && std::string(static_cast<const char*>(xcb_get_property_value(name)),
                                                  std::size_t(xcb_get_property_value_length(name))) == "Movlet Settings";
        std::free(name);
        // The title alone is not enough: the window must also be the active one, so a caller that
        // polls keeps waiting until the window manager has dealt with it.
        if (!settings || session.activeWindow() != window) {
            continue;
        }
        // Translates the window's own corner (0, 0), so the result leaves out the frame the window
        // manager draws. The measured offsets can be added to it directly.
        auto* origin =
            xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, session.root(), 0, 0), nullptr);
        std::optional<QPoint> found;
        if (origin) {
            found = QPoint(origin->dst_x, origin->dst_y);
        }
        std::free(origin);
        return found;
    }
    return std::nullopt;
}

// The position matters for motion only; presses and releases happen wherever the pointer is. The
// request may stay in the connection's buffer until a later call flushes it.
void fake(xcb_connection_t* c, std::uint8_t type, std::uint8_t detail, xcb_window_t root = XCB_NONE, QPoint at = {})
{
    xcb_test_fake_input(c, type, detail, XCB_CURRENT_TIME, root, std::int16_t(at.x()), std::int16_t(at.y()), 0);
}

// The X server goes away while a slider is held: the change it kept back
// from the settings file is written before the tray ends.
TEST(TrayDisplayLoss, TheChangeASliderHeldBackIsSavedBeforeTheTrayEnds)
{
    const std::optional<SettingsLayout> layout = measureSettingsLayout();
    ASSERT_TRUE(layout) << "the settings window could not be laid out offscreen";
    std::string error;
    const std::unique_ptr<TrayProcess> tray = TrayProcess::start(&error);
    if (!tray) {
        GTEST_SKIP() << error;
    }
    test::XSession& session = tray->session();
    const auto environment = tray->clientEnvironment();
    // Started without arguments while a tray is running, the program has that tray open its
    // settings window and then exits itself.
    ASSERT_EQ(runProgram(MOVLET_EXECUTABLE, {}, environment, 30).status, 0) << "the settings window did not open";
    std::optional<QPoint> origin;
    ASSERT_TRUE(session.waitUntil([&] { return (origin = settingsWindowOrigin(session)).has_value(); },
                                  std::chrono::seconds(10)));

    xcb_connection_t* c = session.connection();
    const xcb_window_t root = session.root();
    // An answer over the socket after the server took the input: the tray's
    // event loop has run since the input reached it.
    const auto trayCaughtUp = [&] {
        // Waiting for any reply flushes the buffered input, and the server handles one client's
        // requests in order, so the fake events were processed once the answer is here.
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        ASSERT_EQ(runProgram(MOVLET_EXECUTABLE, {"--perform", "spaceNext"}, environment, 30).status, 0);
    };
    fake(c, XCB_MOTION_NOTIFY, 0, root, *origin + layout->partitionsRow);
    fake(c, XCB_BUTTON_PRESS, 1);
    fake(c, XCB_BUTTON_RELEASE, 1);
    trayCaughtUp(); // the pane is laid out
    // The middle button sets the slider where it is pressed and drags it from there.
    fake(c, XCB_MOTION_NOTIFY, 0, root, *origin + layout->sliderStart);
    // No release follows: the slider must still be held when the server dies.
    fake(c, XCB_BUTTON_PRESS, 2);
    fake(c, XCB_MOTION_NOTIFY, 0, root, *origin + layout->sliderEnd);
    // Without this the server could be killed before the tray had seen the drag, and there would
    // be no held-back change to save.
    trayCaughtUp();

    session.killServer();
    const std::optional<int> status = tray->waitForExit(std::chrono::seconds(10));
    ASSERT_TRUE(status) << "the tray outlived its X server";
    // The tray has to end by exiting, since a death by signal would mean it had no orderly way
    // out.
    EXPECT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);

    // Opened only after the tray has ended, so it reads what reached the disk. The folder is
    // derived from the environment the tray's clients use.
    FileDefaultsDomains domains(FileDefaultsDomains::defaultFolder(environment));
    const auto stored = domains.standard()->data(PreferencesStore::defaultsKey);
    ASSERT_TRUE(stored) << "no settings were saved";
    const auto record = PreferencesCoding::decode(*stored);
    ASSERT_TRUE(record);
    // A lower bound rather than an exact ratio, so the test does not depend on how pixels map to
    // slider values.
    EXPECT_GT(record.value().splitScreenRatio.horizontal, 0.6) << "the dragged value was lost";
}

} // namespace
} // namespace movlet
