#include "app/CommandLine.h"
#include "app/LaunchMode.h"

#include <gtest/gtest.h>

using namespace movlet;
using Kind = LaunchMode::Kind;

namespace {

struct DispatchCase {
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
    EXPECT_EQ(CommandLine::value("--suite", twice), "a");

    const std::vector<std::string> last{"app", "--other", "--suite"};
    EXPECT_EQ(CommandLine::value("--suite", last), std::nullopt);

    // A repeated flag whose first occurrence is last-but-one still takes the next element.
    const std::vector<std::string> dashed{"app", "--suite", "--suite"};
    EXPECT_EQ(CommandLine::value("--suite", dashed), "--suite");
    EXPECT_EQ(CommandLine::value("--missing", dashed), std::nullopt);
}

} // namespace
