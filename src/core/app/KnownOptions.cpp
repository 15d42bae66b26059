#include "app/KnownOptions.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace movlet::CommandLine {

namespace {

// Every option read anywhere in the program, the interface-test ones included.
constexpr std::array<std::string_view, 9> switches{
    "--acceptance-selftest", "--diagnose", "--uitest-fake-drivers", "--uitest-show-preferences",
    "-h", "--help", "-V", "-v", "--version",
};
constexpr std::array<std::string_view, 6> optionsWithValue{
    "--acceptance-report", "--diagnose-out", "--measure-resize", "--measure-order", "--uitest-defaults-suite", "--perform",
};

bool isOneOf(std::span<const std::string_view> names, const std::string& argument)
{
    return std::find(names.begin(), names.end(), argument) != names.end();
}

} // namespace

std::optional<std::string> firstUnknownArgument(std::span<const std::string> arguments)
{
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (isOneOf(optionsWithValue, arguments[i])) {
            ++i; // the value, whatever it is, as the flag's own lookup takes it
        } else if (!isOneOf(switches, arguments[i])) {
            return arguments[i];
        }
    }
    return std::nullopt;
}

} // namespace movlet::CommandLine
