/*
 * Exercises PlacementCheck::holds, which decides whether the frame a window ended up with counts
 * as the one asked for. Each case passes the seen frame, the target, the visible area and the step
 * in which the window can change size.
 */
#include "CoreTestPrinters.h"

#include "window/PlacementCheck.h"

#include <gtest/gtest.h>

#include <limits>

using namespace movlet;

namespace {

constexpr CGFloat inf = std::numeric_limits<CGFloat>::infinity();
constexpr CGFloat nan = std::numeric_limits<CGFloat>::quiet_NaN();
const CGRect visible{0, 25, 1440, 875};
const CGRect leftHalf{0, 25, 720, 875};
const CGSize anySize{};
const CGSize cells{6, 13};
// An infinite step describes a window that cannot be resized: it may be smaller than the slot by
// any amount, provided it sits in the right place.
const CGSize fixedSize{inf, inf};

TEST(PlacementCheck, TheTargetWithinTwoPointsOnEveryEdgeHolds)
{
    struct Case {
        const char* what;
        CGRect seen;
        CGSize step;
        bool holds;
    };
    // A kept size is expected in the centre of the slot. For 716 by 863 in 720 by 875 that is x =
    // (720 - 716) / 2 = 2 and y = 25 + (875 - 863) / 2 = 31; the shortfalls 4 and 12 are below the
    // cell's 6 and 13.
    const Case cases[] = {
        {"exact", leftHalf, anySize, true},
        {"rounded by two", {2, 23, 722, 873}, anySize, true},
        {"three off in x", {3, 25, 720, 875}, anySize, false},
        {"not moved at all", {100, 100, 800, 600}, anySize, false},
        {"pushed down by a title bar", {0, 90, 720, 875}, anySize, false},
        {"shadows taken for the frame", {26, 48, 668, 823}, anySize, false},
        {"less than a cell short, centred", {2, 31, 716, 863}, cells, true},
        {"less than a cell short, left at the corner", {0, 25, 716, 863}, cells, false},
        {"a whole cell short", {3, 31, 714, 863}, cells, false},
        {"a cell larger than the slot", {-3, 19, 726, 888}, cells, false},
        {"steps do not excuse a wrong place", {50, 31, 716, 863}, cells, false},
        {"a fixed size, anchored", {210, 363, 300, 200}, fixedSize, true},
        {"a fixed size where it was", {100, 100, 300, 200}, fixedSize, false},
        {"a fixed size larger than the slot", {0, 25, 900, 875}, fixedSize, false},
        {"a window reporting NaN", {nan, nan, nan, nan}, anySize, false},
        {"an infinite width", {0, 25, inf, 875}, fixedSize, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlacementCheck::holds(c.seen, leftHalf, visible, c.step), c.holds) << c.what;
    }
}

TEST(PlacementCheck, AKeptSizeSitsWhereTheControllerAnchorsIt)
{
    // A frame remembered half below the screen: centred there, the kept size
    // would poke out, so it belongs at the bottom edge.
    const CGRect screen{0, 0, 1440, 900};
    // Centring gives y = 800 and a bottom edge at 1000, so the window moves up by 100 to y = 700.
    const CGRect lowSlot{0, 800, 720, 200};
    EXPECT_TRUE(PlacementCheck::holds({2, 700, 716, 200}, lowSlot, screen, cells));
    EXPECT_FALSE(PlacementCheck::holds({2, 800, 716, 200}, lowSlot, screen, cells));
}

} // namespace
