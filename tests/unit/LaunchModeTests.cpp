/*
 * Checks how the program's arguments select a launch mode, how the value after a flag is found and
 * which argument is reported as unknown. Two tables feed parameterised tests, one case for each
 * argument list, and the value lookup has a plain test. The functions get the whole list,
 * including the program's own path as its first element. The mode lookup also matches that first
 * element, while the search for unknown arguments passes over it.
 */
#include "app/CommandLine.h"
#include "app/KnownOptions.h"
#include "app/LaunchMode.h"

#include <gtest/gtest.h>

using namespace movlet;
using Kind = LaunchMode::Kind;

namespace {

// The expected mode pairs a kind with a value, which is empty for the kinds that take none.
struct DispatchCase {
    std::vector<std::string> arguments;
    LaunchMode expected;
};

class LaunchDispatch : public testing::TestWithParam<DispatchCase> {};

// The order of the tests decides, not the order of the arguments: acceptance self-test, then
// diagnose, then measure-resize, then measure-order.
TEST_P(LaunchDispatch, ChoosesTheFirstMatchingTestInFixedOrder)
{
    EXPECT_EQ(chooseLaunchMode(GetParam().arguments), GetParam().expected);
}

// A measuring flag counts only if an element follows it; otherwise the next test is tried and
// interactive is what remains. In {"--measure-resize", "--diagnose"} the second element could
// serve as a value, but diagnose is tested earlier and wins. Flags match exactly, so
// "--diagnose=1" selects nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, LaunchDispatch,
    testing::Values(
        DispatchCase{{"movlet"}, {Kind::interactive, ""}},
        DispatchCase{{"movlet", "--diagnose", "--acceptance-selftest"}, {Kind::acceptanceSelfTest, ""}},
        DispatchCase{{"movlet", "--measure-resize"}, {Kind::interactive, ""}},
        DispatchCase{{"movlet", "--measure-order", "a", "--measure-resize", "b"}, {Kind::measureResize, "b"}},
        DispatchCase{{"movlet", "--measure-resize", "--diagnose"}, {Kind::diagnose, ""}},
        DispatchCase{{"movlet", "--measure-resize", "--measure-order"}, {Kind::measureResize, "--measure-order"}},
        DispatchCase{{"movlet", "--measure-order", "x", "--measure-order", "y"}, {Kind::measureOrder, "x"}},
        DispatchCase{{"movlet", "--Diagnose", "--diagnose=1", "-diagnose"}, {Kind::interactive, ""}},
        DispatchCase{{"--diagnose"}, {Kind::diagnose, ""}},
        DispatchCase{{}, {Kind::interactive, ""}},
        DispatchCase{{"movlet", "--measure-order"}, {Kind::interactive, ""}},
        DispatchCase{{"movlet", "--measure-order", "x", "--acceptance-selftest"}, {Kind::acceptanceSelfTest, ""}},
        DispatchCase{{"movlet", "--uitest-fake-drivers", "--measure-order", "--diagnose"}, {Kind::diagnose, ""}}));

TEST(CommandLineValue, TakesTheElementAfterTheFirstOccurrenceOnly)
{
    const std::vector<std::string> twice{"app", "--suite", "a", "--suite", "b"};
    // The later "b" is ignored, since the search ends at the first occurrence.
    EXPECT_EQ(CommandLine::value("--suite", twice), "a");

    const std::vector<std::string> last{"app", "--other", "--suite"};
    // A flag at the very end gives the same answer as one that is absent, so callers cannot tell
    // the two apart.
    EXPECT_EQ(CommandLine::value("--suite", last), std::nullopt);

    // A repeated flag whose first occurrence is last-but-one still takes the next element.
    const std::vector<std::string> dashed{"app", "--suite", "--suite"};
    // The element is taken as it stands, even when it looks like a flag.
    EXPECT_EQ(CommandLine::value("--suite", dashed), "--suite");
    EXPECT_EQ(CommandLine::value("--missing", dashed), std::nullopt);
}

// An empty optional means that nothing was unknown. It differs from an empty string, which is what
// an empty argument yields when it is itself the unknown one.
struct UnknownCase {
    std::vector<std::string> arguments;
    std::optional<std::string> unknown;
};

class UnknownArgument : public testing::TestWithParam<UnknownCase> {};

// Going from left to right, a flag that takes a value also uses up the element after it: in
// "--perform left right" the word left is consumed and right is reported.
TEST_P(UnknownArgument, IsTheFirstThatIsNeitherAnOptionNorAValue)
{
    EXPECT_EQ(CommandLine::firstUnknownArgument(GetParam().arguments), GetParam().unknown);
}

// A value flag with nothing after it, such as a final "--measure-resize", is still a known option
// and is not reported.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnknownArgument,
    testing::Values(
        UnknownCase{{}, std::nullopt},
        // The program's own path is never an option.
        UnknownCase{{"--bogus"}, std::nullopt},
        UnknownCase{{"movlet", "--acceptance-selftest", "--acceptance-report", "r.txt", "--uitest-fake-drivers",
                     "--uitest-show-preferences", "--uitest-defaults-suite", "s", "--diagnose", "--diagnose-out",
                     "d.txt", "-h", "--help", "-V", "-v", "--version", "--perform", "left"},
                    std::nullopt},
        // Values are taken as the flag's lookup takes them, dashes and all, and at every occurrence.
        UnknownCase{{"movlet", "--measure-resize", "--bogus", "--measure-order", "x", "--measure-order", "y"},
                    std::nullopt},
        UnknownCase{{"movlet", "--measure-resize"}, std::nullopt},
        UnknownCase{{"movlet", "--diagnose", "--bogus", "--other"}, "--bogus"},
        UnknownCase{{"movlet", "stray", "--bogus"}, "stray"},
        UnknownCase{{"movlet", "--diagnose=1"}, "--diagnose=1"},
        UnknownCase{{"movlet", "-H"}, "-H"},
        UnknownCase{{"movlet", "--perform", "left", "right"}, "right"},
        UnknownCase{{"movlet", ""}, ""}));

} // namespace
