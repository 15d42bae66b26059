#include "CaseName.h"

#include "app/CommandLine.h"
#include "app/KnownOptions.h"
#include "app/LaunchMode.h"

#include <gtest/gtest.h>

using namespace movlet;
using Kind = LaunchMode::Kind;

namespace {

struct DispatchCase {
    const char* name;
    std::vector<std::string> arguments;
    LaunchMode expected;
};

class LaunchDispatch : public testing::TestWithParam<DispatchCase> {};

TEST_P(LaunchDispatch, ChoosesTheFirstMatchingTestInFixedOrder)
{
    EXPECT_EQ(chooseLaunchMode(GetParam().arguments), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LaunchDispatch,
    testing::Values(
        DispatchCase{"noOption", {"movlet"}, {Kind::interactive, ""}},
        DispatchCase{"selfTestBeforeDiagnose", {"movlet", "--diagnose", "--acceptance-selftest"},
                     {Kind::acceptanceSelfTest, ""}},
        DispatchCase{"measureResizeWithoutValue", {"movlet", "--measure-resize"}, {Kind::interactive, ""}},
        DispatchCase{"measureResizeBeforeMeasureOrder", {"movlet", "--measure-order", "a", "--measure-resize", "b"},
                     {Kind::measureResize, "b"}},
        DispatchCase{"diagnoseBeforeMeasureResize", {"movlet", "--measure-resize", "--diagnose"}, {Kind::diagnose, ""}},
        DispatchCase{"valueThatLooksLikeAnOption", {"movlet", "--measure-resize", "--measure-order"},
                     {Kind::measureResize, "--measure-order"}},
        DispatchCase{"firstValueWins", {"movlet", "--measure-order", "x", "--measure-order", "y"},
                     {Kind::measureOrder, "x"}},
        DispatchCase{"onlyTheExactSpelling", {"movlet", "--Diagnose", "--diagnose=1", "-diagnose"},
                     {Kind::interactive, ""}},
        DispatchCase{"optionInTheProgramPlace", {"--diagnose"}, {Kind::diagnose, ""}},
        DispatchCase{"noArguments", {}, {Kind::interactive, ""}},
        DispatchCase{"measureOrderWithoutValue", {"movlet", "--measure-order"}, {Kind::interactive, ""}},
        DispatchCase{"selfTestBeforeMeasureOrder", {"movlet", "--measure-order", "x", "--acceptance-selftest"},
                     {Kind::acceptanceSelfTest, ""}},
        DispatchCase{"diagnoseAlsoAsAValue", {"movlet", "--uitest-fake-drivers", "--measure-order", "--diagnose"},
                     {Kind::diagnose, ""}}),
    movlet::test::CaseName());

TEST(CommandLineValue, TakesTheElementAfterTheFirstOccurrenceOnly)
{
    const std::vector<std::string> twice{"app", "--suite", "a", "--suite", "b"};
    EXPECT_EQ(CommandLine::value("--suite", twice), "a");

    const std::vector<std::string> last{"app", "--other", "--suite"};
    EXPECT_EQ(CommandLine::value("--suite", last), std::nullopt);

    // A repeated flag whose first occurrence is last-but-one still takes the next element.
    const std::vector<std::string> dashed{"app", "--suite", "--suite"};
    EXPECT_EQ(CommandLine::value("--suite", dashed), "--suite");
    EXPECT_EQ(CommandLine::value("--missing", dashed), std::nullopt);
}

struct UnknownCase {
    const char* name;
    std::vector<std::string> arguments;
    std::optional<std::string> unknown;
};

class UnknownArgument : public testing::TestWithParam<UnknownCase> {};

TEST_P(UnknownArgument, IsTheFirstThatIsNeitherAnOptionNorAValue)
{
    EXPECT_EQ(CommandLine::firstUnknownArgument(GetParam().arguments), GetParam().unknown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnknownArgument,
    testing::Values(
        UnknownCase{"noArguments", {}, std::nullopt},
        // The program's own path is never an option.
        UnknownCase{"programPathIsNeverUnknown", {"--bogus"}, std::nullopt},
        UnknownCase{"everyKnownOption",
                    {"movlet", "--acceptance-selftest", "--acceptance-report", "r.txt", "--uitest-fake-drivers",
                     "--uitest-show-preferences", "--uitest-defaults-suite", "s", "--diagnose", "--diagnose-out",
                     "d.txt", "-h", "--help", "-V", "-v", "--version", "--perform", "left"},
                    std::nullopt},
        // Values are taken as the flag's lookup takes them, dashes and all, and at every occurrence.
        UnknownCase{"valuesAtEveryOccurrence",
                    {"movlet", "--measure-resize", "--bogus", "--measure-order", "x", "--measure-order", "y"},
                    std::nullopt},
        UnknownCase{"optionWithoutItsValue", {"movlet", "--measure-resize"}, std::nullopt},
        UnknownCase{"firstUnknownOption", {"movlet", "--diagnose", "--bogus", "--other"}, "--bogus"},
        UnknownCase{"strayWord", {"movlet", "stray", "--bogus"}, "stray"},
        UnknownCase{"optionWithEqualsValue", {"movlet", "--diagnose=1"}, "--diagnose=1"},
        UnknownCase{"upperCaseShortOption", {"movlet", "-H"}, "-H"},
        UnknownCase{"extraValueAfterPerform", {"movlet", "--perform", "left", "right"}, "right"},
        UnknownCase{"emptyArgument", {"movlet", ""}, ""}),
    movlet::test::CaseName());

} // namespace
