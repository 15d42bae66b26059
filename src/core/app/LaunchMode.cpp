/*
 * Turns the argument list into one launch mode by testing four flags in turn, with interactive as
 * the fallback.
 */
#include "app/LaunchMode.h"

#include "app/CommandLine.h"

namespace movlet {

LaunchMode chooseLaunchMode(std::span<const std::string> arguments)
{
    if (CommandLine::contains(arguments, "--acceptance-selftest")) {
        return {LaunchMode::Kind::acceptanceSelfTest, {}};
    }
    if (CommandLine::contains(arguments, "--diagnose")) {
        return {LaunchMode::Kind::diagnose, {}};
    }
    // A measurement flag in last place has no value and falls through: {"app", "--measure-resize"}
    // ends up interactive.
    if (auto name = CommandLine::value("--measure-resize", arguments)) {
        return {LaunchMode::Kind::measureResize, std::move(*name)};
    }
    if (auto name = CommandLine::value("--measure-order", arguments)) {
        return {LaunchMode::Kind::measureOrder, std::move(*name)};
    }
    return {};
}

} // namespace movlet
