/*
 * Drives the whole settings window through its controller: creation, closing and reopening, the
 * sidebar, the login item and the accessibility banner. The fixture supplies the controller, the
 * fakes behind it and lookup by object name, so the names and pixel sizes here act as a contract
 * with the views. Showing the window is the central event, because it creates the window the first
 * time, reads outside state again and starts the banner's polling.
 */
#include "AccessibilityBanner.h"
#include "SettingsFixture.h"
#include "QtText.h"
#include "SettingsSidebar.h"

#include <QLabel>
#include <QSignalSpy>

namespace movlet::testing {
namespace {

using WindowShell = SettingsFixture;

TEST_F(WindowShell, OneFixedWindowForTheProcess)
{
    // The window is created by the first showWindow, not with the controller; the second call must
    // return that same window.
    EXPECT_EQ(controller->window(), nullptr);
    controller->showWindow();
    QWidget* first = controller->window();
    ASSERT_NE(first, nullptr);
    controller->showWindow();
    EXPECT_EQ(controller->window(), first);

    EXPECT_EQ(first->objectName(), "prefs.window");
    EXPECT_EQ(first->windowTitle(), "Movlet Settings");
    EXPECT_EQ(first->size(), QSize(800, 620));
    EXPECT_EQ(first->minimumSize(), first->maximumSize()) << "the window must not be resizable";
    EXPECT_EQ(view().sidebar()->width(), 180);
    // Counts over the whole process, so a second window would be noticed even if the controller no
    // longer pointed to it.
    int windows = 0;
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        windows += widget->objectName() == "prefs.window";
    }
    EXPECT_EQ(windows, 1);
}

TEST_F(WindowShell, ClosingHidesAndReopensOnTheSamePane)
{
    // The spy must exist before the first show, or the first of the three reports would be lost.
    QSignalSpy visibility(controller.get(), &PreferencesWindowController::windowVisibilityChanged);
    show(Pane::margins);
    EXPECT_TRUE(controller->isWindowVisible());
    controller->window()->close();
    EXPECT_FALSE(controller->isWindowVisible());
    controller->showWindow();
    // Both the selection and the pane's controls are looked at, since a reopened window could
    // remember the one without rebuilding the other.
    EXPECT_EQ(view().selection(), Pane::margins);
    EXPECT_NE(find("prefs.margins.edge.top"), nullptr);
    ASSERT_EQ(visibility.size(), 3);
    EXPECT_EQ(visibility[0][0].toBool(), true);
    EXPECT_EQ(visibility[1][0].toBool(), false);
    EXPECT_EQ(visibility[2][0].toBool(), true);
}

// The view's destructor hides it; a filter still installed would look at a
// half-destroyed view (undefined behaviour) and report it to the listeners.
TEST_F(WindowShell, GoingAwayWithTheWindowOpenReportsNothingFromTheHalfDestroyedView)
{
    show(Pane::general);
    int reportsWhileGoing = 0;
    // Connected after showing, so the report of the window's appearance is not counted and any
    // count comes from the destruction.
    QObject::connect(controller.get(), &PreferencesWindowController::windowVisibilityChanged,
                     [&reportsWhileGoing] { ++reportsWhileGoing; });
    controller.reset();
    EXPECT_EQ(reportsWhileGoing, 0);
}

TEST_F(WindowShell, SidebarRowsInTheirGroupsSelectTheirPane)
{
    show(Pane::general);
    const std::vector<std::pair<Pane, QString>> rows{{Pane::general, "General"},
                                                     {Pane::shortcuts, "Shortcuts"},
                                                     {Pane::margins, "Margins"},
                                                     {Pane::partitions, "Partitions"},
                                                     {Pane::about, "About"}};
    // Positions follow from the gaps: General runs from 42 to 70, Shortcuts starts 2 below at 72
    // and ends at 100, and Margins opens a new group 12 below at 112. Partitions then starts at
    // 142 and About at 182.
    int previousBottom = 0;
    for (const auto& [pane, title] : rows) {
        auto* row = find<SidebarRow>("prefs.nav." + qtText(rawValue(pane)));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->accessibleName(), title);
        EXPECT_EQ(row->height(), 28);
        const int gap = row->y() - previousBottom;
        if (pane == Pane::general) {
            EXPECT_EQ(row->y(), 42);
        } else {
            EXPECT_EQ(gap, pane == Pane::margins || pane == Pane::about ? 12 : 2) << title.toStdString();
        }
        previousBottom = row->y() + row->height();
        QTest::mouseClick(row, Qt::LeftButton);
        // Carries out pending deleteLater calls, which would otherwise wait for an event loop that
        // the test does not return to between clicks.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(view().selection(), pane);
        EXPECT_TRUE(row->isSelected());
        EXPECT_EQ(view().paneView()->objectName(), "prefs.pane." + qtText(rawValue(pane)));
    }
    EXPECT_EQ(find<QLabel>("prefs.sidebar.version")->text(), "Version 1.0");
}

TEST_F(WindowShell, ShowingTheContentReadsTheLoginItemAgain)
{
    show(Pane::general);
    EXPECT_FALSE(record().openAtLogin);
    // Hidden first, so that the showWindow below is a real change from hidden to visible.
    controller->window()->hide();
    loginItem().enabled = true; // changed outside Movlet
    // The result is dropped on purpose: the call sets the count back, and the later one then
    // covers just the save made by showing.
    newSaves();
    controller->showWindow();
    EXPECT_TRUE(record().openAtLogin);
    EXPECT_EQ(newSaves(), 1);
    EXPECT_TRUE(find<QAbstractButton>("prefs.general.openAtLogin")->isChecked());
}

TEST_F(WindowShell, BannerAppearsOnlyWithoutWindowControlAndPollsOnlyWhileShown)
{
    show(Pane::general);
    AccessibilityBanner* banner = view().banner();
    EXPECT_EQ(banner->objectName(), "prefs.accessibility.banner");
    EXPECT_TRUE(banner->isTrusted());
    // Polling goes on while trust is granted too, so that losing it is noticed. The banner then
    // has height 0 and takes no room.
    EXPECT_TRUE(banner->isPolling());
    EXPECT_EQ(banner->height(), 0);

    windows().trusted = false;
    banner->check(); // what the next tick does
    // Lets the layout give the banner its new height before it is measured.
    QApplication::processEvents();
    EXPECT_FALSE(banner->isTrusted());
    EXPECT_GT(banner->height(), 50);
    EXPECT_NE(find("prefs.accessibility.openSettings"), nullptr);
    EXPECT_NE(find("prefs.accessibility.relaunch"), nullptr);
    EXPECT_EQ(banner->pollMilliseconds, 2000);

    controller->window()->close();
    EXPECT_FALSE(banner->isPolling());
    // Granted while nothing polls, so the change can be noticed only when the window is shown
    // again.
    windows().trusted = true;
    controller->showWindow(); // checks at once on showing
    QApplication::processEvents();
    EXPECT_TRUE(banner->isPolling());
    EXPECT_TRUE(banner->isTrusted());
    EXPECT_EQ(banner->height(), 0);
}

} // namespace
} // namespace movlet::testing
