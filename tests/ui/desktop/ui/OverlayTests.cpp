/*
 * Exercises the overlay windows that flash creates, on real widgets and a real event loop. flash
 * adds a window to active() before it returns, but the window becomes visible only once events
 * run, so the tests inspect the list at once and then wait with qWaitFor. The function handed to
 * the controller picks the look: true gives a translucent window, false one cut down to its border
 * by a mask. The controller owns the windows, and the list empties by itself as the fades end.
 */
#include "OverlayController.h"
#include "OverlayWindow.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace movlet {
namespace {

// An upper bound for the waits, not a pause: qWaitFor returns as soon as its condition holds.
constexpr int fadeDeadlineMilliseconds = 5000;

QRect screenGeometry() { return QGuiApplication::primaryScreen()->geometry(); }

TEST(Overlay, OneClickThroughAlwaysOnTopWindowOverTheFrameShownAfterTheCall)
{
    OverlayController overlay([] { return true; });
    overlay.flash({0, 25, 720, 475});
    ASSERT_EQ(overlay.active().size(), 1u);
    const OverlayWindow& window = *overlay.active().front();
    EXPECT_FALSE(window.isVisible()) << "shown and painted inside the action";
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isVisible(); }, fadeDeadlineMilliseconds));
    EXPECT_EQ(window.geometry(), QRect(0, 25, 720, 475));
    EXPECT_NEAR(window.windowOpacity(), OverlayController::windowAlpha, 1.0 / 255); // kept in 8 bits
    EXPECT_FALSE(window.isOutlineOnly());
    EXPECT_TRUE(window.testAttribute(Qt::WA_TranslucentBackground));
    for (const Qt::WindowType flag : {Qt::FramelessWindowHint, Qt::WindowStaysOnTopHint, Qt::WindowTransparentForInput,
                                      Qt::WindowDoesNotAcceptFocus}) {
        EXPECT_TRUE(window.windowFlags().testFlag(flag)) << flag;
    }
    // The offscreen platform activates every window it shows; X does not activate this one.
    EXPECT_TRUE(window.testAttribute(Qt::WA_ShowWithoutActivating));
}

TEST(Overlay, SeveralFlashesAtOnceAndEachLeavesWhenItsFadeEnds)
{
    OverlayController overlay([] { return true; });
    overlay.flash({0, 0, 100, 100});
    overlay.flash({100, 0, 100, 100});
    overlay.flash({200, 0, 100, 100});
    ASSERT_EQ(overlay.active().size(), 3u);
    // A guarded pointer, because leaving active() and being destroyed are checked as two separate
    // events. It must be taken now, while the list still holds the window.
    const QPointer<QWidget> first = overlay.active().front().get();

    EXPECT_TRUE(QTest::qWaitFor([&] { return overlay.active().empty(); }, fadeDeadlineMilliseconds));
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, fadeDeadlineMilliseconds));
}

TEST(Overlay, OnlyThePartTheScreenShowsIsCoveredAndNothingWhenNoneOfItIs)
{
    OverlayController overlay([] { return false; });
    const QRect screen = screenGeometry();
    overlay.flash({-100, -100, 65533, 65510});
    overlay.flash({200, 300, 30000, 30000});
    // QRect::right() is the last column inside: on a screen 800 wide starting at 0 it is 799, so
    // this frame starts at 800 and shares no pixel with the screen.
    overlay.flash({screen.right() + 1.0, 0, 400, 300}); // touching the right edge from outside
    overlay.flash({-50000, -50000, 100, 100});
    // Four flashes but two windows: the last two frames lie wholly outside the screen and add
    // nothing to the list.
    ASSERT_EQ(overlay.active().size(), 2u);
    EXPECT_EQ(overlay.active()[0]->geometry(), screen);
    EXPECT_EQ(overlay.active()[1]->geometry(), QRect(200, 300, screen.width() - 200, screen.height() - 300));
    EXPECT_TRUE(QTest::qWaitFor([&] { return overlay.active().empty(); }, fadeDeadlineMilliseconds));
}

TEST(Overlay, WithoutACompositorOnlyTheBorderIsShown)
{
    OverlayController overlay([] { return false; });
    overlay.flash({10, 10, 200, 100});
    const OverlayWindow& window = *overlay.active().front();
    EXPECT_TRUE(window.isOutlineOnly());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isVisible(); }, fadeDeadlineMilliseconds));
    const QRegion shape = window.mask();
    EXPECT_FALSE(shape.contains(QPoint(100, 50)));      // the middle is left to what lies below
    // Mask points are relative to the window, not the screen: with the frame at (10, 10), this one
    // lies at (110, 11) on the screen.
    EXPECT_TRUE(shape.contains(QPoint(100, 1)));        // the top border
    EXPECT_TRUE(shape.contains(QPoint(1, 50)));         // the left border
    EXPECT_FALSE(shape.contains(QPoint(0, 0)));         // outside the rounded corner
}

TEST(Overlay, TheControllerGoingAwayTakesItsOverlaysWithIt)
{
    QPointer<QWidget> window;
    {
        OverlayController overlay([] { return true; });
        overlay.flash({0, 0, 50, 50});
        window = overlay.active().front().get();
    }
    // No events run between the end of the block and this check, so the windows must be deleted
    // directly by the controller's destructor. A deferred deletion would leave the pointer set
    // here.
    EXPECT_TRUE(window.isNull());
}

} // namespace
} // namespace movlet
