/*
 * Checks the value types behind window layout: split ratios with their limits, margins that count
 * only when enabled, the mode for centring a window, and how Preferences turns its stored fields
 * into these. The tests build plain values and compare them, and no state passes from one to
 * another. The later tests rely on the equality operators, which LayoutValues and CenterResizeMode
 * check by changing one thing at a time.
 */
#include "CaseName.h"

#include "geometry/LayoutConfig.h"
#include "model/Preferences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace movlet;

namespace {

// The name labels the case in the test output through CaseName; googletest needs such names to be
// unique and free of spaces.
struct ClampCase {
    const char* name;
    CGFloat input;
    CGFloat expected;
};

class SplitRatioClamp : public testing::TestWithParam<ClampCase> {};

TEST_P(SplitRatioClamp, LimitsToFivePercentAndNinetyFivePercent)
{
    // The comparison is exact, so a ratio inside the range has to come back unchanged and one
    // outside has to become the limit itself.
    EXPECT_EQ(SplitRatio::clamp(GetParam().input), GetParam().expected);
}

// The limits are tried from both sides: 0.0499 rises to 0.05 and 0.9501 falls to 0.95, while the
// two limits themselves are kept. Infinite input ends at the nearer limit.
INSTANTIATE_TEST_SUITE_P(Cases, SplitRatioClamp,
                         testing::Values(ClampCase{"zero", 0, 0.05}, ClampCase{"negative", -3, 0.05},
                                         ClampCase{"lowerLimit", 0.05, 0.05},
                                         ClampCase{"justBelowLowerLimit", 0.0499, 0.05},
                                         ClampCase{"inside", 0.3, 0.3}, ClampCase{"upperLimit", 0.95, 0.95},
                                         ClampCase{"justAboveUpperLimit", 0.9501, 0.95}, ClampCase{"one", 1, 0.95},
                                         ClampCase{"negativeInfinity", -std::numeric_limits<CGFloat>::infinity(), 0.05},
                                         ClampCase{"infinity", std::numeric_limits<CGFloat>::infinity(), 0.95}),
                         movlet::test::CaseName());

TEST(SplitRatio, ConstructorClampsEachArgument)
{
    // One argument is too low and the other too high, so each has to be limited separately: 0
    // becomes 0.05 and 1 becomes 0.95.
    const SplitRatio clamped(0, 1);
    EXPECT_EQ(clamped.horizontal, 0.05);
    EXPECT_EQ(clamped.vertical, 0.95);

    const SplitRatio kept(0.3, 0.7);
    EXPECT_EQ(kept.horizontal, 0.3);
    EXPECT_EQ(kept.vertical, 0.7);
}

TEST(SplitRatio, CenteredIsOneHalfBothWays)
{
    EXPECT_EQ(SplitRatio::centered.horizontal, 0.5);
    EXPECT_EQ(SplitRatio::centered.vertical, 0.5);
    // A ratio built without arguments is the centred one.
    EXPECT_EQ(SplitRatio(), SplitRatio::centered);
    EXPECT_NE(SplitRatio(0.5, 0.6), SplitRatio::centered);
}

TEST(EdgeMargins, EffectiveOnlyWhenEnabled)
{
    // The four different numbers would reveal two edges being swapped. While the flag is off they
    // stay stored but count as zero.
    const EdgeMargins off{false, 30, 1, 2, 3};
    EXPECT_EQ(off.effective(), (EdgeInsets{0, 0, 0, 0}));

    const EdgeMargins on{true, 30, 1, 2, 3};
    EXPECT_EQ(on.effective(), (EdgeInsets{30, 1, 2, 3}));

    // Negative margins are passed through untouched.
    const EdgeMargins negative{true, -5, -6, -7, -8};
    EXPECT_EQ(negative.effective(), (EdgeInsets{-5, -6, -7, -8}));
}

TEST(PartitionMargins, EffectiveGapsOnlyWhenEnabled)
{
    const PartitionMargins off{false, 10, 20};
    EXPECT_EQ(off.effectiveHorizontal(), 0);
    EXPECT_EQ(off.effectiveVertical(), 0);

    // A negative gap is passed on as it is, with no lower limit at zero.
    const PartitionMargins on{true, -10, 20};
    EXPECT_EQ(on.effectiveHorizontal(), -10);
    EXPECT_EQ(on.effectiveVertical(), 20);
}

TEST(DisabledConstants, AreAllZeroAndOff)
{
    // The flag takes part in the comparison, so zero margins that are switched on would not equal
    // the constant.
    EXPECT_EQ(EdgeMargins::disabled, (EdgeMargins{false, 0, 0, 0, 0}));
    EXPECT_EQ(PartitionMargins::disabled, (PartitionMargins{false, 0, 0}));
}

TEST(LayoutValues, CompareFieldByField)
{
    const LayoutConfig base{EdgeMargins::disabled, PartitionMargins::disabled, SplitRatio::centered,
                            SplitRatio::centered};
    LayoutConfig other = base;
    EXPECT_EQ(base, other);
    // Only the last field differs, which shows that the comparison reaches the end of the
    // structure.
    other.quarterRatio = SplitRatio(0.4, 0.5);
    EXPECT_NE(base, other);
    // Going back to the base first leaves the bottom margin as the single difference in the next
    // check.
    other = base;
    other.edge.bottom = 1;
    EXPECT_NE(base, other);
}

TEST(CenterResizeMode, EqualByCaseAndPayload)
{
    EXPECT_EQ(CenterResizeMode::keepSize(), CenterResizeMode::keepSize());
    EXPECT_EQ(CenterResizeMode::absolute(800, 600), CenterResizeMode::absolute(800, 600));
    EXPECT_NE(CenterResizeMode::absolute(800, 600), CenterResizeMode::absolute(800, 601));
    // The same two numbers mean different things as a size and as fractions, so the kind has to be
    // compared as well.
    EXPECT_NE(CenterResizeMode::absolute(0.5, 0.5), CenterResizeMode::relative(0.5, 0.5));
    EXPECT_NE(CenterResizeMode::relative(0.5, 0.5), CenterResizeMode::keepSize());
}

TEST(PreferencesDerivedLayout, LayoutConfigTakesTheFourStoredFields)
{
    // The two ratios and the margins hold different values, so a field copied into the wrong place
    // would make the comparison fail.
    Preferences p;
    p.edgeMargins = {true, 1, 2, 3, 4};
    p.partitionMargins = {false, 5, 6};
    p.splitScreenRatio = SplitRatio(0.3, 0.6);
    p.quarterScreenRatio = SplitRatio(0.7, 0.2);
    EXPECT_EQ(p.layoutConfig(), (LayoutConfig{p.edgeMargins, p.partitionMargins, SplitRatio(0.3, 0.6),
                                              SplitRatio(0.7, 0.2)}));
}

TEST(PreferencesDerivedLayout, CenterResizeModeFollowsTheTwoFlags)
{
    Preferences p;
    // Untouched preferences resize relative to the screen, by 0.8 and 0.85.
    EXPECT_EQ(p.centerResizeMode(), CenterResizeMode::relative(0.8, 0.85));

    p.centerUsesRelative = false;
    EXPECT_EQ(p.centerResizeMode(), CenterResizeMode::absolute(1400, 1200));

    // With resizing switched off, the choice between relative and absolute has no effect: both
    // passes give keepSize.
    for (bool relative : {true, false}) {
        p.centerUsesRelative = relative;
        p.centerResizeEnabled = false;
        // Stored while resizing is off; the last check of this test expects to find it again.
        p.centerAbsoluteSize = {1, 2};
        EXPECT_EQ(p.centerResizeMode(), CenterResizeMode::keepSize());
    }

    // The unused values stay, so switching back restores them.
    p.centerResizeEnabled = true;
    p.centerUsesRelative = false;
    EXPECT_EQ(p.centerResizeMode(), CenterResizeMode::absolute(1, 2));
}

} // namespace
