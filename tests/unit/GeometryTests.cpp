/*
 * Pins down the geometry that window placement rests on: rectangles with negative sizes,
 * intersection, tolerant comparison, conversion between bottom-left and top-left coordinates, and
 * the choice and ordering of displays. Most of it is table driven, with a case struct, a
 * parameterised test and a list of named cases. The display tests build on the rectangle rules,
 * since picking a display depends on overlap areas and centres, and bringing a frame back depends
 * on which display is picked. NaN, infinite and null rectangles recur throughout because they must
 * still give a defined answer.
 */
#include "CoreTestPrinters.h"

#include "geometry/CoordinateConverter.h"
#include "geometry/DisplayInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace movlet;

namespace {

constexpr CGFloat nan = std::numeric_limits<CGFloat>::quiet_NaN();
constexpr CGFloat inf = std::numeric_limits<CGFloat>::infinity();

// A and B sit side by side, sharing the edge x = 1440. A loses its top 25 units to the visible
// frame (900 - 25 = 875), while B is usable in full, so a result that respects the visible frame
// shows up only on A.
const DisplayInfo displayA{1, {0, 0, 1440, 900}, {0, 25, 1440, 875}};
const DisplayInfo displayB{2, {1440, 0, 1920, 1080}, {1440, 0, 1920, 1080}};

// --- Standardized rectangles ---------------------------------------------

TEST(CGRectStandardization, NegativeSizesExtendTheOtherWay)
{
    // A negative size runs back from the stored origin: x covers 100 - 40 = 60 to 100 and y covers
    // 200 - 60 = 140 to 200. The accessors must report these edges and positive extents, not the
    // stored fields.
    const CGRect r{100, 200, -40, -60};
    EXPECT_EQ(r.minX(), 60);
    EXPECT_EQ(r.maxX(), 100);
    EXPECT_EQ(r.minY(), 140);
    EXPECT_EQ(r.maxY(), 200);
    EXPECT_EQ(r.width(), 40);
    EXPECT_EQ(r.height(), 60);
    EXPECT_EQ(r.midX(), 80);
    EXPECT_EQ(r.midY(), 170);
    EXPECT_EQ(r.standardized(), (CGRect{60, 140, 40, 60}));
    EXPECT_EQ(r.center(), (CGPoint{80, 170}));
}

TEST(CGRectStandardization, PositiveSizesAreUnchanged)
{
    const CGRect r{10, 20, 30, 40};
    EXPECT_EQ(r.standardized(), r);
    EXPECT_EQ(r.maxX(), 40);
    EXPECT_EQ(r.maxY(), 60);
    EXPECT_EQ(r.center(), (CGPoint{25, 40}));
}

TEST(CGRectNull, IsTheInfiniteOriginEmptyRectangle)
{
    EXPECT_TRUE(CGRect::null().isNull());
    EXPECT_FALSE((CGRect{0, 0, 0, 0}).isNull());
    // One infinite coordinate does not make a rectangle null, and neither does being empty, so
    // isNull cannot be used as a test for emptiness or for finiteness.
    EXPECT_FALSE((CGRect{inf, 0, 10, 10}).isNull());
}

TEST(CGPointDistance, IsSquaredWithoutRoot)
{
    // 3 * 3 + 4 * 4 = 25. Callers compare squared values with each other, so a threshold in plain
    // units would have to be squared first.
    EXPECT_EQ((CGPoint{1, 2}).distanceSquared({4, 6}), 25);
    EXPECT_EQ((CGPoint{-3, 0}).distanceSquared({-3, 0}), 0);
}

// --- Intersection ----------------------------------------------------------

struct IntersectionCase {
    const char* name;
    CGRect a;
    CGRect b;
    CGRect expected;
};

class CGRectIntersection : public testing::TestWithParam<IntersectionCase> {};

TEST_P(CGRectIntersection, MatchesThePlatformRule)
{
    const auto& c = GetParam();
    EXPECT_EQ(c.a.intersection(c.b), c.expected);
    EXPECT_EQ(c.b.intersection(c.a), c.expected) << "intersection is symmetric";
}

// Edges are intersected after standardising: in negativeSizes the first rectangle covers 0 to 100
// on both axes and the second 50 to 150, leaving 50 to 100. A NaN in either the origin or the size
// makes the result null rather than letting NaN spread into later area sums.
INSTANTIATE_TEST_SUITE_P(
    Cases, CGRectIntersection,
    testing::Values(IntersectionCase{"overlap", {0, 0, 100, 100}, {50, 25, 100, 100}, {50, 25, 50, 75}},
                    IntersectionCase{"contained", {0, 0, 100, 100}, {10, 10, 5, 5}, {10, 10, 5, 5}},
                    IntersectionCase{"disjoint", {0, 0, 100, 100}, {200, 0, 10, 10}, CGRect::null()},
                    IntersectionCase{"negativeSizes", {100, 100, -100, -100}, {50, 50, 100, 100}, {50, 50, 50, 50}},
                    IntersectionCase{"withNull", {0, 0, 100, 100}, CGRect::null(), CGRect::null()},
                    IntersectionCase{"nanOrigin", {nan, 0, 100, 100}, {0, 0, 100, 100}, CGRect::null()},
                    IntersectionCase{"nanSize", {0, 0, nan, 100}, {200, 0, 100, 100}, CGRect::null()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CGRectIntersection, TouchingEdgesHaveNoArea)
{
    const CGRect overlap = CGRect{0, 0, 100, 100}.intersection({100, 0, 50, 50});
    // Both a null result and a zero-area rectangle are accepted here, so code that looks for a
    // real overlap must check the area and not just isNull.
    EXPECT_TRUE(overlap.isNull() || overlap.width() * overlap.height() == 0) << rectText(overlap);
}

// --- Tolerant comparison ---------------------------------------------------

struct ApproxCase {
    const char* name;
    CGRect other;
    bool expected;
};

class CGRectApproximatelyEquals : public testing::TestWithParam<ApproxCase> {};

TEST_P(CGRectApproximatelyEquals, ComparesMinXMinYWidthHeightWithinTolerance)
{
    const CGRect base{0, 0, 100, 100};
    // The comparison is run both ways round because the tolerance must not depend on which
    // rectangle is the receiver.
    EXPECT_EQ(base.approximatelyEquals(GetParam().other, 1), GetParam().expected);
    EXPECT_EQ(GetParam().other.approximatelyEquals(base, 1), GetParam().expected);
}

// The tolerance is inclusive, so a difference of exactly 1 passes and 1.5 fails. It applies to
// each component separately: exactlyOneEverywhere is off by 1 in four places and still matches.
// The negativeWidth case starts at 100 and runs back to 0, which is the base rectangle once
// standardised.
INSTANTIATE_TEST_SUITE_P(Cases, CGRectApproximatelyEquals,
                         testing::Values(ApproxCase{"withinOne", {1, 0, 100, 99}, true},
                                         ApproxCase{"exactlyOneEverywhere", {-1, 1, 101, 99}, true},
                                         ApproxCase{"xOffByOneAndAHalf", {1.5, 0, 100, 100}, false},
                                         ApproxCase{"heightOffByTwo", {0, 0, 100, 102}, false},
                                         // Same standardized rectangle, different stored form.
                                         ApproxCase{"negativeWidth", {100, 0, -100, 100}, true},
                                         ApproxCase{"nanX", {nan, 0, 100, 100}, false},
                                         ApproxCase{"nanWidth", {0, 0, nan, 100}, false},
                                         ApproxCase{"nanHeight", {0, 0, 100, nan}, false},
                                         ApproxCase{"infiniteY", {0, inf, 100, 100}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ApproximatelyEquals, NaNIsNeverEqualEvenToItself)
{
    // Comparisons with NaN are false, so even a tolerance of 1000 cannot make this rectangle match
    // itself. A check written the other way round, as "not further apart than the tolerance",
    // would wrongly accept it.
    const CGRect nanRect{nan, nan, nan, nan};
    EXPECT_FALSE(nanRect.approximatelyEquals(nanRect, 1000));
    EXPECT_FALSE((CGRect{0, 0, 1, 1}).approximatelyEquals({0, 0, 1, 1}, nan));
    EXPECT_FALSE((CGPoint{nan, 0}).approximatelyEquals({nan, 0}, 1));
    EXPECT_FALSE((CGSize{0, nan}).approximatelyEquals({0, nan}, 1));
}

TEST(ApproximatelyEquals, PointsAndSizesUseBothComponents)
{
    EXPECT_TRUE((CGPoint{0, 0}).approximatelyEquals({2, -2}, 2));
    EXPECT_FALSE((CGPoint{0, 0}).approximatelyEquals({0, 2.5}, 2));
    EXPECT_TRUE((CGSize{10, 10}).approximatelyEquals({12, 8}, 2));
    EXPECT_FALSE((CGSize{10, 10}).approximatelyEquals({12.5, 10}, 2));
}

// --- Coordinate conversion ---------------------------------------------------

TEST(CoordinateConverter, MapsBetweenBottomLeftAndTopLeft)
{
    // The flip uses the bottom edge, y' = height - (y + rect height), so 900 - (0 + 875) = 25, and
    // the same formula leads back: 900 - (25 + 875) = 0. Leaving out the rectangle's own height
    // would place it one window height too low.
    const CoordinateConverter converter{900};
    EXPECT_EQ(converter.topLeft({0, 0, 1440, 875}), (CGRect{0, 25, 1440, 875}));
    EXPECT_EQ(converter.cocoa({0, 25, 1440, 875}), (CGRect{0, 0, 1440, 875}));
    // A display above the primary one has negative top-left y.
    EXPECT_EQ(converter.topLeft({100, 900, 1920, 1080}), (CGRect{100, -1080, 1920, 1080}));
}

TEST(CoordinateConverter, RoundTripsRectanglesWithNonNegativeSizes)
{
    const CoordinateConverter converter{1080};
    // Exact equality holds because these values have exact binary forms: 37.5 becomes 1080 - 637.5
    // = 442.5 and returns to 37.5.
    for (const CGRect r : {CGRect{0, 0, 0, 0}, CGRect{-1920, 37.5, 800, 600}, CGRect{3000, -200, 1, 2000}}) {
        EXPECT_EQ(converter.cocoa(converter.topLeft(r)), r);
        EXPECT_EQ(converter.topLeft(converter.cocoa(r)), r);
    }
}

TEST(CoordinateConverter, EqualWhenHeightsAreEqual)
{
    EXPECT_EQ(CoordinateConverter{900}, CoordinateConverter{900});
    EXPECT_NE(CoordinateConverter{900}, CoordinateConverter{1080});
}

// --- displayContaining -------------------------------------------------------

struct ContainingCase {
    const char* name;
    std::vector<DisplayInfo> displays;
    CGRect window;
    std::intptr_t expectedID;
};

class DisplayContaining : public testing::TestWithParam<ContainingCase> {};

TEST_P(DisplayContaining, PicksLargestOverlapElseNearestCentre)
{
    const auto& c = GetParam();
    const auto found = displayContaining(c.displays, c.window);
    // ASSERT leaves the test when no display was found, so the dereference below is not reached
    // with an empty optional.
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->id, c.expectedID);
}

// Twins of equal size meeting at x = 1000 make exact ties possible. Listing them in both orders
// then shows that the list position decides, not the id or the coordinates.
const DisplayInfo leftTwin{10, {0, 0, 1000, 1000}, {0, 0, 1000, 1000}};
const DisplayInfo rightTwin{11, {1000, 0, 1000, 1000}, {1000, 0, 1000, 1000}};

// Overlap area decides first, and distance between centres counts only when no display has a
// positive overlap. In the equal-overlap cases the window gives each twin 100 x 100. In
// touchingCornerIsNoOverlap the window's centre is (1490, 1130), so the squared distance is
// 1,055,300 to A's centre and 1,176,200 to B's. In equalDistanceGoesToFirstListed both twins are
// 500 across and 1500 up from the centre (1000, 2000).
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayContaining,
    testing::Values(
        // 140 x 300 on A against 260 x 300 on B.
        ContainingCase{"largerOverlapWins", {displayA, displayB}, {1300, 100, 400, 300}, 2},
        ContainingCase{"largerOverlapWinsInEitherOrder", {displayB, displayA}, {1300, 100, 400, 300}, 2},
        ContainingCase{"equalOverlapGoesToFirstListed", {leftTwin, rightTwin}, {900, 100, 200, 100}, 10},
        ContainingCase{"equalOverlapGoesToFirstListedReversed", {rightTwin, leftTwin}, {900, 100, 200, 100}, 11},
        ContainingCase{"offEveryDisplayNearestCentre", {displayA, displayB}, {5000, 5000, 100, 100}, 2},
        ContainingCase{"zeroWidthUsesDistance", {displayA, displayB}, {100, 100, 0, 50}, 1},
        // Touching B's corner is no overlap; A's centre is then the nearer one.
        ContainingCase{"touchingCornerIsNoOverlap", {displayA, displayB}, {1440, 1080, 100, 100}, 1},
        // Centre exactly between the two twins: the earlier display wins the tie.
        ContainingCase{"equalDistanceGoesToFirstListed", {leftTwin, rightTwin}, {950, 2000, 100, 0}, 10},
        ContainingCase{"equalDistanceGoesToFirstListedReversed", {rightTwin, leftTwin}, {950, 2000, 100, 0}, 11},
        ContainingCase{"visibleFrameIsNotUsed",
                       {{1, {0, 0, 1000, 1000}, {0, 0, 10, 10}}, {2, {1000, 0, 1000, 1000}, {0, 0, 1000, 1000}}},
                       {100, 100, 500, 500},
                       1},
        ContainingCase{"singleDisplayAlwaysChosen", {displayB}, {-9000, -9000, 1, 1}, 2},
        ContainingCase{"nanWindowFallsBackToFirst", {displayA, displayB}, {nan, nan, nan, nan}, 1},
        ContainingCase{"infiniteWindow", {displayA, displayB}, {-inf, -inf, inf, inf}, 1},
        ContainingCase{"nullWindow", {displayA, displayB}, CGRect::null(), 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DisplayContainingEmpty, YieldsNothing)
{
    EXPECT_FALSE(displayContaining({}, {0, 0, 100, 100}).has_value());
}

TEST(DisplayContainingNonFinite, DisplaysWithNaNFramesStillYieldADisplay)
{
    // The NaN display is listed first on purpose of the check: it must not win by position when a
    // later display has a real overlap with the window.
    const std::vector<DisplayInfo> displays{{7, {nan, nan, nan, nan}, {}}, displayA};
    const auto found = displayContaining(displays, {10, 10, 100, 100});
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->id, 1);
}

// --- broughtOntoADisplay -----------------------------------------------------

struct OntoCase {
    const char* name;
    std::vector<DisplayInfo> displays;
    CGRect frame;
    CGRect expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the same
// namespace as OntoCase. It makes messages show the case name instead of a dump of the struct.
void PrintTo(const OntoCase& c, std::ostream* os) { *os << c.name; }

class BroughtOntoADisplay : public testing::TestWithParam<OntoCase> {};

TEST_P(BroughtOntoADisplay, KeepsAFrameOnADisplayAndMovesOneOffAllOntoTheNearest)
{
    const auto& c = GetParam();
    EXPECT_EQ(broughtOntoADisplay(c.frame, c.displays), c.expected);
}

// An empty visible frame would shrink any window brought onto this display to nothing, so the full
// frame has to stand in for it.
const DisplayInfo noUsableArea{3, {0, 0, 1000, 800}, {0, 0, 0, 0}};

// Any positive overlap leaves the frame as it is, even an oversized one; partlyOnIsKept shows only
// a 40 x 50 corner. Otherwise the size is cut to the usable area and the origin moved the least
// distance that fits: x = 3000 becomes 1440 - 800 = 640 while y = 100 stays. On B the limit is
// 1440 + 1920 - 500 = 2860. A frame that merely touches at x = 1440 counts as off, so it moves to
// 1340 and also drops to y = 25.
INSTANTIATE_TEST_SUITE_P(
    Cases, BroughtOntoADisplay,
    testing::Values(
        OntoCase{"whollyOnIsKept", {displayA}, {100, 100, 800, 600}, {100, 100, 800, 600}},
        OntoCase{"partlyOnIsKept", {displayA}, {1400, 850, 800, 600}, {1400, 850, 800, 600}},
        OntoCase{"onAnotherDisplayIsKept", {displayA, displayB}, {2000, 500, 400, 300}, {2000, 500, 400, 300}},
        OntoCase{"giantButOnIsKept", {displayA}, {0, 0, 65533, 65510}, {0, 0, 65533, 65510}},
        OntoCase{"offToTheRightMovesLeftKeepingItsSize", {displayA}, {3000, 100, 800, 600}, {640, 100, 800, 600}},
        OntoCase{"offAboveComesDownBelowTheMenuBar", {displayA}, {100, -2000, 800, 600}, {100, 25, 800, 600}},
        OntoCase{"offAndTooLargeShrinksToTheUsableArea", {displayA}, {5000, 5000, 30000, 30000}, {0, 25, 1440, 875}},
        OntoCase{"tooWideOnlyShrinksItsWidth", {displayA}, {-9000, 100, 2000, 300}, {0, 100, 1440, 300}},
        OntoCase{"theNearestDisplayTakesIt", {displayA, displayB}, {4000, 200, 500, 400}, {2860, 200, 500, 400}},
        OntoCase{"touchingAnEdgeIsOff", {displayA}, {1440, 0, 100, 100}, {1340, 25, 100, 100}},
        OntoCase{"negativeSizeIsStandardized", {displayA}, {3000, 100, -800, 600}, {640, 100, 800, 600}},
        OntoCase{"noUsableAreaUsesTheWholeDisplay", {noUsableArea}, {-5000, 0, 100, 100}, {0, 0, 100, 100}},
        OntoCase{"noDisplaysLeavesItAlone", {}, {-5000, 0, 100, 100}, {-5000, 0, 100, 100}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- orderedDisplays ---------------------------------------------------------

std::vector<std::intptr_t> orderedIDs(std::vector<DisplayInfo> displays)
{
    std::vector<std::intptr_t> ids;
    // The provider is a temporary, and before C++23 it is destroyed before the loop body runs, so
    // this loop relies on orderedDisplays returning its list by value.
    for (const DisplayInfo& d : StaticScreenProvider(std::move(displays)).orderedDisplays()) {
        ids.push_back(d.id);
    }
    return ids;
}

DisplayInfo displayAt(std::intptr_t id, CGFloat x, CGFloat y)
{
    return {id, {x, y, 100, 100}, {x, y, 100, 100}};
}

TEST(OrderedDisplays, LeftToRightThenTopToBottom)
{
    EXPECT_EQ(orderedIDs({displayB, displayA}), (std::vector<std::intptr_t>{1, 2}));
    EXPECT_EQ(orderedIDs({displayAt(1, 0, 0), displayAt(2, 0, -1080)}), (std::vector<std::intptr_t>{2, 1}));
    // Displays 2 and 4 share x = -500, so y decides between them and -5 comes before 900; then
    // follow x = 0 and x = 500.
    EXPECT_EQ(orderedIDs({displayAt(1, 500, 0), displayAt(2, -500, 900), displayAt(3, 0, 0), displayAt(4, -500, -5)}),
              (std::vector<std::intptr_t>{4, 2, 3, 1}));
}

TEST(OrderedDisplays, UsesTheStandardizedMinX)
{
    // Stored origin 300 with width -250 starts at 50.
    const DisplayInfo flipped{1, {300, 0, -250, 100}, {}};
    // By stored origin the order would be 2, 1, since 300 is greater than 100.
    EXPECT_EQ(orderedIDs({flipped, displayAt(2, 100, 0)}), (std::vector<std::intptr_t>{1, 2}));
}

TEST(OrderedDisplays, IsStableForEqualKeys)
{
    std::vector<DisplayInfo> displays;
    for (std::intptr_t id = 1; id <= 40; ++id) {
        // Even ids land at x = 0 and odd ids at x = 1000. Forty entries matter because common
        // std::sort implementations use insertion sort on short ranges, where a loss of stability
        // would not show.
        displays.push_back(displayAt(id, (id % 2) * 1000, 0)); // two columns, same y
    }
    std::vector<std::intptr_t> expected;
    for (std::intptr_t id = 2; id <= 40; id += 2) {
        expected.push_back(id);
    }
    for (std::intptr_t id = 1; id <= 40; id += 2) {
        expected.push_back(id);
    }
    EXPECT_EQ(orderedIDs(displays), expected);
}

TEST(OrderedDisplays, NaNFramesDoNotBreakTheSort)
{
    std::vector<DisplayInfo> displays;
    for (std::intptr_t id = 1; id <= 30; ++id) {
        // Every third id gets a NaN origin and the other x values fall as the id rises, so id 29
        // at x = 1 is the leftmost. A plain less-than on NaN is no strict weak ordering, which
        // makes std::sort undefined, so the comparison has to rank NaN explicitly.
        displays.push_back(id % 3 == 0 ? DisplayInfo{id, {nan, nan, 1, 1}, {}} : displayAt(id, 30 - id, 0));
    }
    const auto ids = orderedIDs(displays);
    ASSERT_EQ(ids.size(), displays.size());
    // The finite ones keep their left-to-right order before the NaN ones.
    EXPECT_EQ(ids.front(), 29);
    // Id 30 is the last NaN entry in the input, so it ends up last when equal keys keep their
    // order.
    EXPECT_EQ(ids.back(), 30);
}

TEST(StaticScreenProvider, ReturnsItsListUnchanged)
{
    StaticScreenProvider provider({displayB, displayA});
    // displays() gives back the order it was handed, here B before A; sorting belongs to
    // orderedDisplays() alone.
    EXPECT_EQ(provider.displays(), (std::vector<DisplayInfo>{displayB, displayA}));
    provider.setDisplays({displayA});
    EXPECT_EQ(provider.displays(), (std::vector<DisplayInfo>{displayA}));
    EXPECT_TRUE(StaticScreenProvider().orderedDisplays().empty());
}

TEST(DisplayInfoEquality, ComparesAllThreeFields)
{
    EXPECT_EQ(displayA, (DisplayInfo{1, {0, 0, 1440, 900}, {0, 25, 1440, 875}}));
    EXPECT_NE(displayA, (DisplayInfo{9, {0, 0, 1440, 900}, {0, 25, 1440, 875}}));
    EXPECT_NE(displayA, (DisplayInfo{1, {0, 0, 1440, 900}, {0, 24, 1440, 875}}));
}

} // namespace
