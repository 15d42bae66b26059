/*
 * Pins down the text form of action outcomes and of the numbers inside them. Tables of named cases
 * go through ActionOutcome::text() and numberText(), and two further tests look at rectText() and
 * at reading a number back with strtod. The expected strings are exact, so a change in spacing,
 * digits or case names shows up as a failure.
 */
#include "CaseName.h"
#include "CoreTestPrinters.h"

#include "geometry/NumberText.h"
#include "window/ActionOutcome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

using namespace movlet;

namespace {

struct TextCase {
    const char* name;
    ActionOutcome outcome;
    const char* text;
};

class OutcomeText : public testing::TestWithParam<TextCase> {};

TEST_P(OutcomeText, IsTheCaseNameWithItsPayload) { EXPECT_EQ(GetParam().outcome.text(), GetParam().text); }

// Negative origins, heights and display numbers keep their sign, and a display number is written
// as an integer, without the ".0" that coordinates get.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutcomeText,
    testing::Values(
        TextCase{"applied", ActionOutcome::applied({0, 25, 720, 875}), "applied((0.0, 25.0, 720.0, 875.0))"},
        TextCase{"appliedFraction", ActionOutcome::applied({0, 20, 462.5, -0.25}),
                 "applied((0.0, 20.0, 462.5, -0.25))"},
        TextCase{"movedToDisplay", ActionOutcome::movedToDisplay({1440, 0, 960, 540}, 2),
                 "movedToDisplay((1440.0, 0.0, 960.0, 540.0), displayID: 2)"},
        TextCase{"movedToNegativeDisplay", ActionOutcome::movedToDisplay({-1920, -1080, 1920, 1080}, -7),
                 "movedToDisplay((-1920.0, -1080.0, 1920.0, 1080.0), displayID: -7)"},
        TextCase{"snappedBack", ActionOutcome::snappedBack({100, 100, 800, 600}),
                 "snappedBack((100.0, 100.0, 800.0, 600.0))"},
        TextCase{"spaceMovedUnsupported", ActionOutcome::spaceMoved(SpaceMoveResult::unsupported),
                 "spaceMoved(Movlet.SpaceMoveResult.unsupported)"},
        TextCase{"spaceMovedAttempted", ActionOutcome::spaceMoved(SpaceMoveResult::attempted),
                 "spaceMoved(Movlet.SpaceMoveResult.attempted)"},
        TextCase{"applyFailed", ActionOutcome::applyFailed({0, 25, 720, 875}), "applyFailed((0.0, 25.0, 720.0, 875.0))"},
        TextCase{"noFocusedWindow", ActionOutcome::noFocusedWindow(), "noFocusedWindow"},
        TextCase{"notTrusted", ActionOutcome::notTrusted(), "notTrusted"},
        TextCase{"unsupported", ActionOutcome::unsupported(), "unsupported"}),
    movlet::test::CaseName());

TEST(OutcomeRectText, WritesTheStoredNumbersNotTheStandardizedOnes)
{
    // Standardizing this rectangle would turn it into (50, 0, 50, 10); the text has to show the
    // negative width as stored.
    EXPECT_EQ(rectText({100, 0, -50, 10}), "(100.0, 0.0, -50.0, 10.0)");
}

struct NumberCase {
    const char* name;
    double value;
    const char* text;
};

class NumberTextForm : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberTextForm, IsShortestRoundTripWithAFractionalPart)
{
    EXPECT_EQ(numberText(GetParam().value), GetParam().text);
}

// The rows on both sides of a switch in notation matter most. 2^53 = 9007199254740992 is still
// written out with ".0" while 1e16 becomes "1e+16"; 0.0001 stays plain while 0.00001 becomes
// "1e-05". Exponent forms and non-finite values get no ".0" added, and negative zero keeps its
// sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberTextForm,
    testing::Values(NumberCase{"zero", 0, "0.0"}, NumberCase{"negativeZero", -0.0, "-0.0"},
                    NumberCase{"whole", 720, "720.0"}, NumberCase{"half", 462.5, "462.5"},
                    NumberCase{"negativeWhole", -1, "-1.0"}, NumberCase{"oneTenth", 0.1, "0.1"},
                    NumberCase{"oneThird", 1.0 / 3, "0.3333333333333333"},
                    NumberCase{"oneThousandth", 0.001, "0.001"}, NumberCase{"oneTenThousandth", 0.0001, "0.0001"},
                    NumberCase{"quarter", 1440.25, "1440.25"},
                    // Whole numbers keep the plain spelling however many zeros they end in.
                    NumberCase{"hundredThousand", 100000, "100000.0"}, NumberCase{"million", 1000000, "1000000.0"},
                    NumberCase{"negativeMillions", -2000000, "-2000000.0"},
                    NumberCase{"tenToThe15", 1e15, "1000000000000000.0"},
                    NumberCase{"twoToThe53", 9007199254740992.0, "9007199254740992.0"},
                    NumberCase{"tenToThe16", 1e16, "1e+16"}, NumberCase{"tenToThe300", 1e300, "1e+300"},
                    NumberCase{"tenToTheMinus5", 0.00001, "1e-05"}, NumberCase{"tinyFraction", 1.5e-7, "1.5e-07"},
                    NumberCase{"infinity", std::numeric_limits<double>::infinity(), "inf"},
                    NumberCase{"negativeInfinity", -std::numeric_limits<double>::infinity(), "-inf"},
                    NumberCase{"notANumber", std::numeric_limits<double>::quiet_NaN(), "nan"}),
    movlet::test::CaseName());

TEST(NumberTextRoundTrip, ReadsBackToTheSameValue)
{
    // These values are hard to print exactly: 0.1 + 0.2 needs 17 significant digits, 5e-324 is the
    // smallest positive double, 1.7976931348623157e308 the largest finite one, and
    // 4503599627370497 is 2^52 + 1. NaN could not be listed, as it does not compare equal to
    // itself.
    for (const double v : {0.1 + 0.2, 1e-3, 123456.789, 5e-324, 1.7976931348623157e308, -2.5e-5, 4503599627370497.0}) {
        const std::string text = numberText(v);
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), v) << text;
    }
}

} // namespace
