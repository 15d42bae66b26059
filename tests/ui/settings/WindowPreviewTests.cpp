/*
 * Checks the small picture of a display in the settings: which rectangle an action's tile takes,
 * what gets painted and how a changed tile moves. Tests feed the widget through setAction and
 * setLayout, the latter with values from a Preferences record, then read tileRect for the target,
 * animatedTileRect for the place now drawn, or pixels from a grab. Pixels read straight after a
 * change depend on whether a glide is running, so the tests either wait for isAnimating to turn
 * false or take the action away first.
 */
#include "CaseName.h"
#include "PreviewHeader.h"
#include "WindowPreview.h"
#include "model/Preferences.h"
#include "settings/InMemoryDefaults.h"
#include "settings/PreferencesStore.h"

#include <QImage>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <limits>

namespace movlet::testing {
namespace {

// One row of the table below. The edit is a plain function pointer, which the lambdas can convert
// to because they capture nothing; it changes a default record before the layout is taken from it.
// The tile is in widget coordinates, not display points.
struct TileCase {
    const char* name;
    WindowAction action;
    void (*edit)(Preferences&);
    QRectF tile;
};

void none(Preferences&) {}

class PreviewTile : public ::testing::TestWithParam<TileCase> {};

TEST_P(PreviewTile, IsTheCalculatorsFrameAtScale)
{
    const TileCase& c = GetParam();
    Preferences record;
    c.edit(record);
    WindowPreview preview;
    preview.setAction(c.action);
    preview.setLayout(record.layoutConfig(), record.centerResizeMode());
    const auto tile = preview.tileRect();
    // An empty optional ends the test here, so the dereferences below are valid. The comparisons
    // allow 1e-9 because the expected numbers are decimal products with the scale 0.145.
    ASSERT_TRUE(tile.has_value());
    EXPECT_NEAR(tile->x(), c.tile.x(), 1e-9);
    EXPECT_NEAR(tile->y(), c.tile.y(), 1e-9);
    EXPECT_NEAR(tile->width(), c.tile.width(), 1e-9);
    EXPECT_NEAR(tile->height(), c.tile.height(), 1e-9);
}

// Display points times 0.145 give the tile: the visible frame (0, 24, 1600, 976) becomes (0, 3.48,
// 232, 141.52). A top margin of 100 moves the top down by 14.5 to 17.98 and takes as much from the
// height. A split of 0.05 leaves 232 * 0.05 = 11.6 of width. The centred 116 by 72.5 is an 800 by
// 500 window, and (141.52 - 72.5) / 2 = 34.51 below 3.48 puts it at 37.99.
INSTANTIATE_TEST_SUITE_P(
    Cases, PreviewTile,
    ::testing::Values(
        TileCase{"FullScreenUnderTheMenuBar", WindowAction::fullScreen, none, {0, 3.48, 232, 141.52}},
        TileCase{"TopMargin", WindowAction::fullScreen, [](Preferences& p) { p.edgeMargins.top = 100; },
                 {0, 17.98, 232, 127.02}},
        TileCase{"NarrowSplit", WindowAction::left,
                 [](Preferences& p) { p.splitScreenRatio = SplitRatio(0.05, 0.5); }, {0, 3.48, 11.6, 141.52}},
        TileCase{"CentreKeepsTheNominalWindow", WindowAction::center,
                 [](Preferences& p) { p.centerResizeEnabled = false; }, {58, 37.99, 116, 72.5}},
        TileCase{"TinyTargetsGetTwoPoints", WindowAction::center,
                 [](Preferences& p) {
                     // A side of 1 would scale to 0.145, so it is raised to 2. The corner lies at
                     // the middle of the visible frame: 1600 / 2 = 800 and 24 + 976 / 2 = 512.
                     p.centerUsesRelative = false;
                     p.centerAbsoluteSize = {1, 1};
                 },
                 {800 * 0.145, 512 * 0.145, 2, 2}}),
    movlet::test::CaseName());

TEST(WindowPreview, SizeAndTheActionsWithoutATile)
{
    WindowPreview preview;
    // One scale serves both directions, as 232 / 1600 and 145 / (24 + 976) are both 0.145.
    EXPECT_EQ(preview.size(), QSize(232, 145));
    EXPECT_DOUBLE_EQ(preview.scale(), 0.145);
    EXPECT_EQ(WindowPreview::display().visibleFrame, CGRect(0, 24, 1600, 976));
    for (const auto action : {WindowAction::previousMonitor, WindowAction::nextMonitor, WindowAction::snapBack,
                              WindowAction::spaceNext}) {
        preview.setAction(action);
        EXPECT_FALSE(preview.tileRect()) << rawValue(action);
    }
    preview.setAction(std::nullopt);
    EXPECT_FALSE(preview.tileRect());
}

// Draws the preview and reads the colour in its middle.
QColor centrePixel(WindowPreview& preview)
{
    // grab renders the widget at once and needs no visible window, so no event loop runs between a
    // change and its pixel.
    const QImage image = preview.grab().toImage();
    return image.pixelColor(image.rect().center());
}

TEST(WindowPreview, SpaceActionsDrawTheirSymbolAndDisplayMovesAnEmptyScreen)
{
    WindowPreview preview;
    // An action without a tile or a symbol gives the bare screen colour as the baseline.
    preview.setAction(WindowAction::snapBack);
    const QColor empty = centrePixel(preview);
    preview.setAction(WindowAction::spaceAbove);
    EXPECT_GT(centrePixel(preview).lightness(), empty.lightness() + 40) << "the symbol is drawn in light grey";
}

TEST(WindowPreview, AChangedTargetGlidesThereWithTheSpring)
{
    WindowPreview preview;
    preview.setAction(WindowAction::left);
    // Copied before the change, since the next setAction gives the preview a new target.
    const QRectF left = *preview.animatedTileRect();
    preview.setAction(WindowAction::right);
    EXPECT_TRUE(preview.isAnimating());
    EXPECT_EQ(*preview.animatedTileRect(), left) << "starts where the tile was";
    // The wait runs the event loop, which the animation needs to advance. Afterwards the spring
    // must rest exactly on the target, not merely near it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !preview.isAnimating(); }, 2000));
    EXPECT_EQ(*preview.animatedTileRect(), *preview.tileRect());
}

TEST(WindowPreview, EachRedrawFillsTheTileWhereItIsAndNothingElse)
{
    Preferences record;
    WindowPreview preview;
    preview.setLayout(record.layoutConfig(), record.centerResizeMode());
    const auto pixel = [&](qreal fractionOfWidth) {
        return preview.grab().toImage().pixelColor(qRound(preview.width() * fractionOfWidth), preview.height() / 2);
    };
    preview.setAction(WindowAction::left);
    const QColor tile = pixel(0.25);
    const QColor screen = pixel(0.75);
    ASSERT_NE(tile, screen);

    // Going through no action leaves no old tile to glide from, so the right half is filled in the
    // very next grab.
    preview.setAction(std::nullopt);
    preview.setAction(WindowAction::right);
    EXPECT_EQ(pixel(0.25), screen);
    EXPECT_EQ(pixel(0.75), tile);

    // Moving the split from the middle to a quarter shifts the right tile's left edge from 116 to
    // 58. The column at 232 * 0.375 = 87 lies between the two, so it is screen when the glide
    // starts and tile when it ends.
    record.splitScreenRatio = SplitRatio(0.25, 0.5);
    preview.setLayout(record.layoutConfig(), record.centerResizeMode());
    EXPECT_EQ(pixel(0.375), screen) << "drawn where the glide starts";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !preview.isAnimating(); }, 2000));
    EXPECT_EQ(pixel(0.375), tile);
}

// Redraws only the preview, as its animation does, and reads what the window shows.
TEST(WindowPreview, ItsShadowStaysUnderTheRoundedCornersWhenOnlyThePreviewIsRedrawn)
{
    PreferencesStore store(std::make_shared<InMemoryUserDefaults>());
    QWidget window;
    window.setAutoFillBackground(true);
    // Made without a parent; adding it to the window's layout hands it to the window, which
    // deletes it. The store is declared before the window and so outlives the header that uses it.
    auto* header = new PreviewHeader(WindowAction::left, store, QStringLiteral("caption"));
    (new QVBoxLayout(&window))->addWidget(header);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    WindowPreview* preview = header->preview();
    preview->repaint();

    const QImage shown = window.screen()->grabWindow(window.winId()).toImage();
    const QRect frame(preview->mapTo(&window, QPoint()), preview->size());
    // A pixel near the window's own corner stands for the plain background; a shadow shows as
    // anything darker.
    const int background = shown.pixelColor(1, 1).lightness();
    EXPECT_LT(shown.pixelColor(frame.center().x(), frame.bottom() + 3).lightness(), background) << "below the preview";
    // QRect's bottom corners are still inside the preview's rectangle, so these pixels belong to
    // the widget but lie beyond its rounded outline. The shadow must survive there after the
    // preview repainted itself alone.
    EXPECT_LT(shown.pixelColor(frame.bottomLeft()).lightness(), background) << "outside the rounded corner";
    EXPECT_LT(shown.pixelColor(frame.bottomRight()).lightness(), background) << "outside the rounded corner";
}

TEST(WindowPreview, AbsurdSettingsDrawWithoutTrouble)
{
    Preferences record;
    record.edgeMargins = {true, -50, -1e308, 1e308, -20};
    record.partitionMargins = {true, -5, std::numeric_limits<double>::quiet_NaN()};
    record.splitScreenRatio.horizontal = 7; // a field assigned without the clamping constructor
    record.centerUsesRelative = false;
    record.centerAbsoluteSize = {-400, 1e308};
    WindowPreview preview;
    preview.setLayout(record.layoutConfig(), record.centerResizeMode());
    for (const WindowAction action : allWindowActions) {
        // No value is checked here: the test passes if the calculation and the painting return for
        // every action.
        preview.setAction(action);
        centrePixel(preview);
    }
    // Starts again from the defaults, so the huge left margin alone is what uses up the width.
    record = Preferences{};
    record.edgeMargins.left = 1e308;
    preview.setLayout(record.layoutConfig(), record.centerResizeMode());
    preview.setAction(WindowAction::fullScreen);
    EXPECT_FALSE(preview.tileRect()) << "an empty usable area draws nothing";
}

} // namespace
} // namespace movlet::testing
