/*
 * Checks the window geometry with tables of worked numbers: halves, quarters and centring on one
 * display, moves between displays, and clamping. The small builders start from a plain layout and
 * change one setting, so a row shows only what matters to it, and the parameterised tests pass
 * each row to a FrameCalculator and compare exactly. A calculator built with true rounds to whole
 * points and one built with false keeps fractions. Later tests check rules across many inputs
 * instead of single values: neighbours share their edges, clamped results stay inside, and NaN or
 * infinite input still returns.
 */
#include "CaseName.h"
#include "CoreTestPrinters.h"

#include "geometry/FrameCalculator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

using namespace movlet;

namespace {

constexpr CGFloat nan = std::numeric_limits<CGFloat>::quiet_NaN();
constexpr CGFloat inf = std::numeric_limits<CGFloat>::infinity();

// The visible frame starts 25 points down and is 875 high, and y grows downwards, so the upper
// half is the one at y = 25. Most expected numbers below come from these two sizes.
const DisplayInfo mainDisplay{1, {0, 0, 1440, 900}, {0, 25, 1440, 875}};
// Lies directly to the right of the main display, and its visible frame is the whole frame.
const DisplayInfo wideDisplay{2, {1440, 0, 1920, 1080}, {1440, 0, 1920, 1080}};

// The base for the other builders: no margins, no gaps, and both ratios at one half.
LayoutConfig plainLayout()
{
    return {EdgeMargins::disabled, PartitionMargins::disabled, SplitRatio::centered, SplitRatio::centered};
}

// The horizontal gap lies between left and right, the vertical one between upper and lower.
LayoutConfig withGaps(CGFloat horizontal, CGFloat vertical)
{
    LayoutConfig config = plainLayout();
    config.partition = {true, horizontal, vertical};
    return config;
}

// The order is top, left, right, bottom, which is easy to mix up with other conventions.
LayoutConfig withEdges(CGFloat top, CGFloat left, CGFloat right, CGFloat bottom)
{
    LayoutConfig config = plainLayout();
    config.edge = {true, top, left, right, bottom};
    return config;
}

// The first ratio places the halves, the second the quarters.
LayoutConfig withRatios(SplitRatio split, SplitRatio quarter)
{
    LayoutConfig config = plainLayout();
    config.splitRatio = split;
    config.quarterRatio = quarter;
    return config;
}

// --- Rounding ----------------------------------------------------------------

struct SnapCase {
    const char* name;
    CGFloat input;
    CGFloat expected;
};

class Snap : public testing::TestWithParam<SnapCase> {};

// The comparison is exact, and the calculator without rounding must hand the same input back
// untouched.
TEST_P(Snap, RoundsHalvesAwayFromZero)
{
    EXPECT_EQ(FrameCalculator(true).snap(GetParam().input), GetParam().expected);
    EXPECT_EQ(FrameCalculator(false).snap(GetParam().input), GetParam().input);
}

// The rows rule out similar rounding methods. Rounding halves to even would turn 2.5 into 2, and
// floor(x + 0.5) would turn -0.5 into 0. The latter would also turn 0.49999999999999994 into 1,
// because the sum itself rounds up to 1.0.
INSTANTIATE_TEST_SUITE_P(Cases, Snap,
                         testing::Values(SnapCase{"largePositiveHalf", 462.5, 463}, SnapCase{"negativeHalf", -0.5, -1},
                                         SnapCase{"positiveHalf", 0.5, 1}, SnapCase{"largeNegativeHalf", -462.5, -463},
                                         SnapCase{"halfAboveEven", 2.5, 3}, SnapCase{"halfAboveOdd", 3.5, 4},
                                         SnapCase{"justBelowHalf", 0.49999999999999994, 0},
                                         SnapCase{"negativeBelowHalf", -1.4, -1}, SnapCase{"whole", 7, 7}),
                         movlet::test::CaseName());

// Origin and size are rounded separately, so the far edge can move: 0.5 + 100.5 ends at 101, but
// the rounded frame ends at 1 + 101 = 102. Neighbouring frames therefore need their shared line
// rounded before the sizes are taken.
TEST(Finalize, RoundsEachComponentIndependently)
{
    EXPECT_EQ(FrameCalculator(true).finalize({0.5, -0.5, 100.5, 99.4}), (CGRect{1, -1, 101, 99}));
    EXPECT_EQ(FrameCalculator(false).finalize({0.5, -0.5, 100.5, 99.4}), (CGRect{0.5, -0.5, 100.5, 99.4}));
}

// --- Frame per action --------------------------------------------------------

struct FrameCase {
    const char* name;
    WindowAction action;
    LayoutConfig config;
    CenterResizeMode centerMode;
    CGRect current;
    // nullopt means that the action gives no frame, which is different from an empty one.
    std::optional<CGRect> expected;
};

class FrameForAction : public testing::TestWithParam<FrameCase> {};

// Runs on the main display with rounding on, so the expected frames are in whole points.
TEST_P(FrameForAction, MatchesTheLayoutRules)
{
    const auto& c = GetParam();
    EXPECT_EQ(FrameCalculator(true).frame(c.action, mainDisplay, c.current, c.config, c.centerMode), c.expected);
}

// For rows where the window's current frame should make no difference to the result.
const CGRect anyFrame{100, 100, 800, 600};
const CenterResizeMode keep = CenterResizeMode::keepSize();

// Halves and quarters do not depend on the current frame or the centre mode, so both are filled
// with fixed values.
FrameCase splitCase(const char* name, WindowAction action, LayoutConfig config, std::optional<CGRect> expected)
{
    return {name, action, config, keep, anyFrame, expected};
}

// The layout comes last so that rows without margins can leave it out.
FrameCase centerCase(const char* name, CenterResizeMode mode, CGRect current, std::optional<CGRect> expected,
                     LayoutConfig config = plainLayout())
{
    return {name, WindowAction::center, config, mode, current, expected};
}

using A = WindowAction;

// Sizes are the distance between rounded lines. The upper half runs from 25 to 463 and is 438
// high, the lower from 463 to 900 and is 437 high; together they make 875 with no seam.
INSTANTIATE_TEST_SUITE_P(
    Halves, FrameForAction,
    testing::Values(splitCase("left", A::left, plainLayout(), CGRect{0, 25, 720, 875}),
                    splitCase("right", A::right, plainLayout(), CGRect{720, 25, 720, 875}),
                    // 875 splits at 462.5, which rounds up to 463.
                    splitCase("up", A::up, plainLayout(), CGRect{0, 25, 1440, 438}),
                    splitCase("down", A::down, plainLayout(), CGRect{0, 463, 1440, 437}),
                    splitCase("fullScreen", A::fullScreen, plainLayout(), CGRect{0, 25, 1440, 875})),
    movlet::test::CaseName());

// A ratio holds the left share first and the upper share second: {0.25, 0.2} gives 1440 * 0.25 =
// 360 wide and 875 * 0.2 = 175 high. A half uses only the share along its own split.
INSTANTIATE_TEST_SUITE_P(
    Quarters, FrameForAction,
    testing::Values(splitCase("upperLeft", A::upperLeft, plainLayout(), CGRect{0, 25, 720, 438}),
                    splitCase("upperRight", A::upperRight, plainLayout(), CGRect{720, 25, 720, 438}),
                    splitCase("lowerLeft", A::lowerLeft, plainLayout(), CGRect{0, 463, 720, 437}),
                    splitCase("lowerRight", A::lowerRight, plainLayout(), CGRect{720, 463, 720, 437}),
                    // The quarters use their own ratio, the halves theirs.
                    splitCase("quarterRatioOnly", A::upperLeft, withRatios({0.5, 0.5}, {0.25, 0.2}),
                              CGRect{0, 25, 360, 175}),
                    splitCase("splitRatioOnly", A::left, withRatios({0.25, 0.2}, {0.5, 0.5}),
                              CGRect{0, 25, 360, 875})),
    movlet::test::CaseName());

// The gap is taken out before the ratio is applied: (1440 - 10) / 2 = 715, so the right half
// starts at 715 + 10 = 725. Vertically (875 - 15) / 2 = 430, and the lower half starts at 25 + 430
// + 15 = 470. A negative or NaN gap counts as zero.
INSTANTIATE_TEST_SUITE_P(
    Gaps, FrameForAction,
    testing::Values(splitCase("leftWithGap", A::left, withGaps(10, 0), CGRect{0, 25, 715, 875}),
                    splitCase("rightWithGap", A::right, withGaps(10, 0), CGRect{725, 25, 715, 875}),
                    splitCase("negativeGapIsNone", A::left, withGaps(-10, 0), CGRect{0, 25, 720, 875}),
                    splitCase("nanGapIsNone", A::right, withGaps(nan, nan), CGRect{720, 25, 720, 875}),
                    // Both gaps are always taken out, also for a half that only splits one way.
                    splitCase("upWithBothGaps", A::up, withGaps(10, 15), CGRect{0, 25, 1440, 430}),
                    splitCase("downWithBothGaps", A::down, withGaps(10, 15), CGRect{0, 470, 1440, 430}),
                    splitCase("lowerRightWithGaps", A::lowerRight, withGaps(10, 15), CGRect{725, 470, 715, 430}),
                    splitCase("gapsIgnoredWhenDisabled", A::right,
                              [] {
                                  LayoutConfig c = plainLayout();
                                  // The gaps are large on purpose: if the switch were ignored, the
                                  // result would be far off.
                                  c.partition = {false, 100, 100};
                                  return c;
                              }(),
                              CGRect{720, 25, 720, 875})),
    movlet::test::CaseName());

// Two different outcomes when space runs out. A gap that leaves nothing to split gives the whole
// area, and for a quarter one such direction is enough. Edge margins that use up the area, even
// exactly as 720 + 720 = 1440 does, leave no target at all. Negative edges are allowed and push
// outwards: 1440 + 10 = 1450 wide.
INSTANTIATE_TEST_SUITE_P(
    Degenerate, FrameForAction,
    testing::Values(splitCase("gapAsWideAsAreaLeft", A::left, withGaps(1440, 0), CGRect{0, 25, 1440, 875}),
                    splitCase("gapAsWideAsAreaRight", A::right, withGaps(1440, 0), CGRect{0, 25, 1440, 875}),
                    splitCase("widthGapDoesNotAffectUp", A::up, withGaps(1440, 0), CGRect{0, 25, 1440, 438}),
                    splitCase("heightGapAffectsUp", A::up, withGaps(0, 900), CGRect{0, 25, 1440, 875}),
                    splitCase("quarterNeedsBoth", A::upperLeft, withGaps(0, 875), CGRect{0, 25, 1440, 875}),
                    splitCase("infiniteGap", A::lowerLeft, withGaps(inf, 0), CGRect{0, 25, 1440, 875}),
                    splitCase("fullScreenInsideEdges", A::fullScreen, withEdges(20, 20, 20, 20),
                              CGRect{20, 45, 1400, 835}),
                    splitCase("edgesWiderThanArea", A::left, withEdges(0, 800, 700, 0), std::nullopt),
                    splitCase("edgesWiderThanAreaFull", A::fullScreen, withEdges(0, 800, 700, 0), std::nullopt),
                    splitCase("edgesExactlyFillArea", A::up, withEdges(0, 720, 720, 0), std::nullopt),
                    splitCase("edgesTallerThanArea", A::down, withEdges(500, 0, 0, 500), std::nullopt),
                    splitCase("edgesIgnoredWhenDisabled", A::fullScreen,
                              [] {
                                  LayoutConfig c = plainLayout();
                                  // Each of these margins is larger than the visible height, so
                                  // applying them by mistake would give no frame.
                                  c.edge = {false, 900, 900, 900, 900};
                                  return c;
                              }(),
                              CGRect{0, 25, 1440, 875}),
                    splitCase("negativeEdgesGrowTheArea", A::fullScreen, withEdges(-5, -10, 0, 0),
                              CGRect{-10, 20, 1450, 880})),
    movlet::test::CaseName());

// Sizes are held between one point and the area. A zero or negative size becomes 1, so x is (1440
// - 1) / 2 = 719.5, rounded to 720, and y is 25 + 437 = 462. The relative half is 437.5 high and
// starts at 243.75, which gives 244 and 438. NaN and infinite sizes take the full area.
INSTANTIATE_TEST_SUITE_P(
    Center, FrameForAction,
    testing::Values(
        // 162.5 rounds to 163.
        centerCase("absolute", CenterResizeMode::absolute(800, 600), anyFrame, CGRect{320, 163, 800, 600}),
        centerCase("absoluteTooLarge", CenterResizeMode::absolute(2000, 2000), anyFrame, CGRect{0, 25, 1440, 875}),
        centerCase("absoluteZero", CenterResizeMode::absolute(0, 0), anyFrame, CGRect{720, 462, 1, 1}),
        centerCase("absoluteNegative", CenterResizeMode::absolute(-50, -50), anyFrame, CGRect{720, 462, 1, 1}),
        centerCase("relative", CenterResizeMode::relative(0.5, 0.5), anyFrame, CGRect{360, 244, 720, 438}),
        centerCase("keepSize", keep, {-3000, 9000, 500, 300}, CGRect{470, 313, 500, 300}),
        centerCase("keepSizeStandardizes", keep, {600, 400, -500, -300}, CGRect{470, 313, 500, 300}),
        // Centred on the visible frame, sized within the margin-reduced area.
        centerCase("centredOnVisibleFrameNotArea", CenterResizeMode::absolute(1440, 875), anyFrame,
                   CGRect{200, 25, 1040, 875}, withEdges(0, 400, 0, 0)),
        centerCase("nanSizeTakesTheArea", CenterResizeMode::absolute(nan, nan), anyFrame, CGRect{0, 25, 1440, 875}),
        centerCase("infiniteSizeTakesTheArea", CenterResizeMode::relative(inf, inf), anyFrame,
                   CGRect{0, 25, 1440, 875}),
        centerCase("nanCurrentSize", keep, {nan, nan, nan, nan}, CGRect{0, 25, 1440, 875}),
        centerCase("emptyArea", CenterResizeMode::absolute(10, 10), anyFrame, std::nullopt,
                   withEdges(900, 0, 0, 0))),
    movlet::test::CaseName());

// These seven actions have no frame on a single display, even with a valid display and a plain
// layout, so a caller has to handle nullopt for them.
INSTANTIATE_TEST_SUITE_P(
    NoTarget, FrameForAction,
    testing::Values(splitCase("previousMonitor", A::previousMonitor, plainLayout(), std::nullopt),
                    splitCase("nextMonitor", A::nextMonitor, plainLayout(), std::nullopt),
                    splitCase("snapBack", A::snapBack, plainLayout(), std::nullopt),
                    splitCase("spacePrevious", A::spacePrevious, plainLayout(), std::nullopt),
                    splitCase("spaceNext", A::spaceNext, plainLayout(), std::nullopt),
                    splitCase("spaceAbove", A::spaceAbove, plainLayout(), std::nullopt),
                    splitCase("spaceBelow", A::spaceBelow, plainLayout(), std::nullopt)),
    movlet::test::CaseName());

// Computes the four halves and four quarters for each ratio and gap, and compares the edges they
// should share. The comparisons are exact, since a difference of one point would show as a seam or
// an overlap.
TEST(FrameCalculatorGrid, NeighboursShareGridLinesAndLeaveExactlyTheGap)
{
    // Odd sizes, fractional origins and odd gaps: rounding must not open or close seams.
    const DisplayInfo odd{3, {0, 0, 1001, 777}, {10.25, 30.5, 1001.3, 777.7}};
    const FrameCalculator calc(true);
    for (const CGFloat ratio : {0.05, 0.33, 0.5, 0.618, 0.95}) {
        for (const CGFloat gap : {0.0, 7.0, 13.5}) {
            LayoutConfig config = withGaps(gap, gap);
            // Halves and quarters get the same ratio here. With different ones their lines would
            // not coincide and the comparisons below would not hold.
            config.splitRatio = SplitRatio(ratio, ratio);
            config.quarterRatio = SplitRatio(ratio, ratio);
            // Dereferences without a check, which relies on this display having room for each gap
            // in the list.
            const auto f = [&](WindowAction a) { return *calc.frame(a, odd, anyFrame, config, keep); };
            const CGRect left = f(A::left), right = f(A::right), up = f(A::up), down = f(A::down);
            const CGRect ul = f(A::upperLeft), ur = f(A::upperRight), ll = f(A::lowerLeft), lr = f(A::lowerRight);
            // The unrounded width of the left part, with the gap taken out first.
            const CGFloat lw = (1001.3 - gap) * ratio;
            // The gap as it looks after both of its lines are rounded, which may differ from the
            // configured one. With ratio 0.5 and gap 13.5 the lines are 504.15 and 517.65, which
            // round to 504 and 518, so 14 points are left between the halves.
            const CGFloat snappedGap = std::round((10.25 + lw) + gap) - std::round(10.25 + lw);
            SCOPED_TRACE(testing::Message() << "ratio " << ratio << " gap " << gap);
            EXPECT_EQ(right.minX() - left.maxX(), snappedGap);
            EXPECT_EQ(left.maxX(), ul.maxX());
            EXPECT_EQ(right.minX(), ur.minX());
            EXPECT_EQ(up.maxY(), ul.maxY());
            EXPECT_EQ(down.minY(), ll.minY());
            EXPECT_EQ(ll.maxX(), left.maxX());
            EXPECT_EQ(lr.minY(), down.minY());
            EXPECT_EQ(ur.maxX(), right.maxX());
            EXPECT_EQ(left.minX(), up.minX());
            EXPECT_EQ(right.maxX(), up.maxX());
            EXPECT_EQ(up.minY(), left.minY());
            EXPECT_EQ(down.maxY(), left.maxY());
            for (const CGRect& r : {left, right, up, down, ul, ur, ll, lr}) {
                // Rounding again must change nothing, which is only so when the four components
                // are whole already.
                EXPECT_EQ(r, calc.finalize(r)) << "whole points";
            }
        }
    }
}

// The same half is 438 high with rounding on. Here the exact 875 / 2 has to come through.
TEST(FrameCalculatorGrid, WithoutRoundingTheExactSplitIsKept)
{
    const auto up = FrameCalculator(false).frame(A::up, mainDisplay, anyFrame, plainLayout(), keep);
    EXPECT_EQ(up, (CGRect{0, 25, 1440, 437.5}));
}

// The margins 1, 2, 3, 4 give x = 2, y = 25 + 1 = 26, width 1440 - 2 - 3 = 1435 and height 875 - 1
// - 4 = 870. With 800 and 700 at the sides the width is returned as -60, so a caller must ask
// leavesRoom before using the area.
TEST(AvailableArea, SubtractsOnlyEnabledMarginsWithoutChecks)
{
    EXPECT_EQ(FrameCalculator::availableArea(mainDisplay, {true, 1, 2, 3, 4}), (CGRect{2, 26, 1435, 870}));
    EXPECT_EQ(FrameCalculator::availableArea(mainDisplay, {false, 1, 2, 3, 4}), mainDisplay.visibleFrame);
    EXPECT_EQ(FrameCalculator::availableArea(mainDisplay, {true, 0, 800, 700, 0}), (CGRect{800, 25, -60, 875}));
    EXPECT_FALSE(FrameCalculator::leavesRoom(mainDisplay, {true, 0, 800, 700, 0}));
    EXPECT_FALSE(FrameCalculator::leavesRoom(mainDisplay, {true, 99999, 0, 0, 0}));
    EXPECT_TRUE(FrameCalculator::leavesRoom(mainDisplay, {false, 99999, 0, 0, 0})) << "switched off, they take nothing";
    EXPECT_TRUE(FrameCalculator::leavesRoom(mainDisplay, {true, 1, 2, 3, 4}));
}

// --- Moving to another display -----------------------------------------------

struct MoveCase {
    const char* name;
    CGRect current;
    DisplayInfo from;
    DisplayInfo to;
    // Scales offset and size by the ratio of the two visible frames; otherwise both are carried
    // over in points.
    bool proportional;
    CGRect expected;
};

class FrameMovingToDisplay : public testing::TestWithParam<MoveCase> {};

// Positions are measured from the visible frames, so y = 125 on the main display is an offset of
// 100.
TEST_P(FrameMovingToDisplay, KeepsTheOffsetAndStaysInside)
{
    const auto& c = GetParam();
    EXPECT_EQ(FrameCalculator(true).frameMovingToDisplay(c.current, c.from, c.to, c.proportional), c.expected);
}

// Smaller than the main display in both directions, so large or far-off windows have to be cut or
// pushed back.
const DisplayInfo smallDisplay{4, {1440, 0, 1280, 800}, {1440, 0, 1280, 800}};
// A scale taken from this source would divide by zero.
const DisplayInfo zeroWidth{5, {0, 0, 0, 900}, {0, 25, 0, 875}};

// Scaling by 1920 / 1440 and 1080 / 875 turns the offset (100, 100) into (133.3, 123.4) and the
// size into 960 x 493.7, rounded at the end. Without scaling, an offset of 1200 on the small
// display would end at 1440 + 1200 + 400 = 3040, past its edge at 2720, so x becomes 2720 - 400 =
// 2320.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameMovingToDisplay,
    testing::Values(
        MoveCase{"keepsOffset", {100, 125, 720, 400}, mainDisplay, wideDisplay, false, {1540, 100, 720, 400}},
        MoveCase{"scalesProportionally", {100, 125, 720, 400}, mainDisplay, wideDisplay, true, {1573, 123, 960, 494}},
        // The size is cut to the target first, then the origin is corrected.
        MoveCase{"cutToTarget", {0, 25, 1440, 875}, mainDisplay, smallDisplay, false, {1440, 0, 1280, 800}},
        MoveCase{"pushedBackInsideRight", {1200, 25, 400, 300}, mainDisplay, smallDisplay, false,
                 {2320, 0, 400, 300}},
        MoveCase{"pushedBackInsideBottom", {0, 800, 400, 300}, mainDisplay, smallDisplay, false,
                 {1440, 500, 400, 300}},
        MoveCase{"leftOfTargetMovesIn", {-500, -500, 400, 300}, mainDisplay, smallDisplay, false,
                 {1440, 0, 400, 300}},
        MoveCase{"zeroWidthSourceIsNotProportional", {100, 125, 720, 400}, zeroWidth, wideDisplay, true,
                 {1540, 100, 720, 400}},
        MoveCase{"backAgain", {1540, 100, 720, 400}, wideDisplay, mainDisplay, false, {100, 125, 720, 400}},
        MoveCase{"fractionalRounded", {100.5, 125.5, 720.5, 400.5}, mainDisplay, wideDisplay, false,
                 {1541, 101, 721, 401}}),
    movlet::test::CaseName());

// The expected values are computed here and not typed in. EXPECT_DOUBLE_EQ allows for a last digit
// that differs with the order of the operations.
TEST(FrameMovingToDisplayRounding, FollowsTheCalculatorSetting)
{
    const CGRect exact =
        FrameCalculator(false).frameMovingToDisplay({100, 125, 720, 400}, mainDisplay, wideDisplay, true);
    EXPECT_DOUBLE_EQ(exact.origin.x, 1440 + 100 * 1920.0 / 1440);
    EXPECT_DOUBLE_EQ(exact.size.height, 400 * 1080.0 / 875);
}

// --- clamp ----------------------------------------------------------------------

struct ClampCase {
    const char* name;
    CGRect rect;
    CGRect bounds;
    CGRect expected;
};

class Clamp : public testing::TestWithParam<ClampCase> {};

// Calls clamp directly, as a static function, so no rounding setting is involved.
TEST_P(Clamp, ShrinksThenShiftsInside)
{
    EXPECT_EQ(FrameCalculator::clamp(GetParam().rect, GetParam().bounds), GetParam().expected);
}

const CGRect bounds{0, 25, 1440, 875};

// The size is cut first and the position corrected afterwards. For the row far to the right, 2000
// is cut to 1440 and x then becomes 0; shifting with the uncut width would give 1440 - 2000 =
// -560. The row with x = 1400 only moves, to 1440 - 100 = 1340.
INSTANTIATE_TEST_SUITE_P(
    Cases, Clamp,
    testing::Values(ClampCase{"inside", {10, 30, 100, 100}, bounds, {10, 30, 100, 100}},
                    ClampCase{"leftAndAbove", {-50, 0, 100, 100}, bounds, {0, 25, 100, 100}},
                    ClampCase{"rightAndBelow", {1400, 850, 100, 100}, bounds, {1340, 800, 100, 100}},
                    ClampCase{"tooLarge", {-10, -10, 5000, 5000}, bounds, {0, 25, 1440, 875}},
                    ClampCase{"tooWideFarRight", {3000, 100, 2000, 10}, bounds, {0, 100, 1440, 10}},
                    ClampCase{"exactFit", bounds, bounds, bounds}),
    movlet::test::CaseName());

// Walks 45 rectangles from far left to far right, with widths from zero to well past the bounds.
// Both directions are covered, since y and height are half of x and width: 4000 / 2 = 2000 is more
// than 875.
TEST(ClampResult, AlwaysLiesInsideFiniteBounds)
{
    for (CGFloat x = -3000; x <= 3000; x += 750) {
        for (CGFloat w = 0; w <= 4000; w += 1000) {
            const CGRect r = FrameCalculator::clamp({x, x / 2, w, w / 2}, bounds);
            EXPECT_GE(r.minX(), bounds.minX());
            EXPECT_GE(r.minY(), bounds.minY());
            EXPECT_LE(r.maxX(), bounds.maxX());
            EXPECT_LE(r.maxY(), bounds.maxY());
        }
    }
}

// --- Non-finite input -------------------------------------------------------------

TEST(FrameCalculatorNonFinite, NeverCrashesOrHangsOnAnyInput)
{
    // Besides NaN and the infinities, 1e308 overflows to infinity when doubled and 5e-324 is the
    // smallest positive double, so sums and quotients reach their extremes too.
    const CGFloat values[] = {nan, inf, -inf, 0, -1, 1e308, -1e308, 5e-324};
    const FrameCalculator calc(true);
    std::size_t calls = 0;
    for (const CGFloat v : values) {
        // The value goes into all parts of the display, then into the visible width alone, then
        // into the visible x and height, so a bad number also meets good ones.
        const DisplayInfo displays[] = {
            {1, {v, v, v, v}, {v, v, v, v}},
            {2, {0, 0, 1440, 900}, {0, 25, v, 875}},
            {3, {0, 0, 1440, 900}, {v, 25, 1440, v}},
        };
        const CGRect frames[] = {{v, v, v, v}, {0, 0, v, 100}, anyFrame};
        const LayoutConfig configs[] = {withGaps(v, v), withEdges(v, 0, v, 0), withRatios({v, v}, {v, v}),
                                        [v] {
                                            LayoutConfig c = plainLayout();
                                            // SplitRatio's constructor would limit the value, so
                                            // it is written to the member afterwards to reach the
                                            // calculator as it is.
                                            c.splitRatio.horizontal = v; // bypasses the clamp on purpose
                                            c.quarterRatio.vertical = v;
                                            return c;
                                        }()};
        const CenterResizeMode modes[] = {keep, CenterResizeMode::absolute(v, v), CenterResizeMode::relative(v, v)};
        for (const DisplayInfo& display : displays) {
            for (const CGRect& current : frames) {
                for (const LayoutConfig& config : configs) {
                    for (const CenterResizeMode& mode : modes) {
                        for (const WindowAction action : allWindowActions) {
                            (void)calc.frame(action, display, current, config, mode);
                            ++calls;
                        }
                    }
                }
                for (const DisplayInfo& to : displays) {
                    (void)calc.frameMovingToDisplay(current, display, to, true);
                    (void)calc.frameMovingToDisplay(current, display, to, false);
                    (void)FrameCalculator::clamp(current, to.visibleFrame);
                }
            }
        }
    }
    // Guards the test itself: with an empty list of actions the inner loop would never run and
    // nothing would be tried.
    EXPECT_GT(calls, 0u);
}

// NaN is neither above nor below zero, so a check for a width <= 0 would let it through. Each
// action has to give nullopt here, including those that do have a frame on a valid display.
TEST(FrameCalculatorNonFinite, NaNDisplayYieldsNoTarget)
{
    const DisplayInfo broken{1, {0, 0, 1440, 900}, {0, 25, nan, 875}};
    for (const WindowAction action : allWindowActions) {
        EXPECT_EQ(FrameCalculator(true).frame(action, broken, anyFrame, plainLayout(), keep), std::nullopt)
            << rawValue(action);
    }
}

} // namespace
