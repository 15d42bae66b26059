/*
 * Checks how a window move is planned: in which order size and position are written, and where a
 * window of a given size lands when centred on a rectangle. Two parameterised suites run tables of
 * cases through the planner's static functions and compare results exactly, while a plain test
 * feeds in NaN and infinity.
 */
#include "CaseName.h"
#include "CoreTestPrinters.h"

#include "geometry/FrameWritePlanner.h"

#include <gtest/gtest.h>

#include <limits>

using namespace movlet;

namespace {

struct OrderCase {
    const char* name;
    CGRect current;
    CGRect target;
    bool crossDisplay;
    FrameWriteOrder expected;
};

class WriteOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(WriteOrder, SizeFirstUnlessTheWindowGrows)
{
    const auto& c = GetParam();
    EXPECT_EQ(FrameWritePlanner::order(c.current, c.target, c.crossDisplay), c.expected);
}

using O = FrameWriteOrder;

// Growth in one dimension is enough to put the position first: growsInWidthOnly goes from 700 to
// 720 wide and counts as growing although its height drops from 875 to 100. The cross-display flag
// overrides the comparison, so shrinking and growing then give the same order.
INSTANTIATE_TEST_SUITE_P(
    Cases, WriteOrder,
    testing::Values(
        OrderCase{"shrinkSameDisplay", {0, 25, 1440, 875}, {0, 25, 720, 875}, false, O::sizeThenPosition},
        OrderCase{"equalSizeMoved", {0, 25, 720, 875}, {720, 25, 720, 875}, false, O::sizeThenPosition},
        OrderCase{"growsInHeightOnly", {0, 25, 720, 400}, {0, 25, 720, 875}, false, O::positionThenSize},
        OrderCase{"growsInWidthOnly", {0, 25, 700, 875}, {0, 25, 720, 100}, false, O::positionThenSize},
        OrderCase{"shrinkAcrossDisplays", {0, 25, 1440, 875}, {1440, 0, 720, 400}, true, O::sizePositionSize},
        OrderCase{"growAcrossDisplays", {0, 25, 10, 10}, {1440, 0, 720, 400}, true, O::sizePositionSize},
        // Standardized sizes: a stored -800 is 800 wide.
        OrderCase{"negativeStoredSize", {800, 600, -800, -600}, {0, 0, 800, 600}, false, O::sizeThenPosition}),
    movlet::test::CaseName());

struct AnchorCase {
    const char* name;
    CGSize size;
    CGRect rect;
    CGRect visible;
    CGPoint expected;
};

class AnchoredOrigin : public testing::TestWithParam<AnchorCase> {};

TEST_P(AnchoredOrigin, CentresOnTheRectAndStaysVisible)
{
    const auto& c = GetParam();
    EXPECT_EQ(FrameWritePlanner::anchoredOrigin(c.size, c.rect, c.visible), c.expected);
}

const CGRect visible{0, 25, 1440, 875};

// The expected origin is the rect's centre minus half the size, rounded and kept inside visible.
// For centred, y is 25 + (875 - 600) / 2 = 162.5, which becomes 163. For pushedInFromBottomRight
// the centred origin (1200, 700) is pulled back to 1440 - 400 = 1040 and 900 - 300 = 600.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnchoredOrigin,
    testing::Values(AnchorCase{"centred", {800, 600}, visible, visible, {320, 163}},
                    AnchorCase{"largerThanVisibleAlignsTopLeft", {1600, 1000}, visible, visible, {0, 25}},
                    AnchorCase{"pushedInFromBottomRight", {400, 300}, {1300, 800, 200, 100}, visible, {1040, 600}},
                    AnchorCase{"pushedInFromTopLeft", {400, 300}, {-100, -100, 50, 50}, visible, {0, 25}},
                    // Rounded half away from zero whatever the calculator does.
                    AnchorCase{"roundsHalvesAwayFromZero", {3, 3}, {-10, 10, 4, 4}, {-100, -100, 200, 200},
                               {-10, 11}},
                    AnchorCase{"smallWindowKeepsTargetCentre", {711, 869}, {0, 25, 720, 875}, visible, {5, 28}}),
    movlet::test::CaseName());

TEST(AnchoredOriginNonFinite, DoesNotCrash)
{
    constexpr CGFloat nan = std::numeric_limits<CGFloat>::quiet_NaN();
    constexpr CGFloat inf = std::numeric_limits<CGFloat>::infinity();
    (void)FrameWritePlanner::anchoredOrigin({nan, inf}, {0, 0, inf, nan}, {-inf, nan, inf, 1});
    (void)FrameWritePlanner::anchoredOrigin({800, 600}, {nan, nan, nan, nan}, visible);
    // An infinite extent leaves no far edge to push the window back from, so the plain centred
    // origin must come out.
    EXPECT_EQ(FrameWritePlanner::anchoredOrigin({800, 600}, visible, {0, 25, inf, inf}), (CGPoint{320, 163}));
}

} // namespace
