/*
 * Looks flags up by a linear, case-sensitive search, in which the first occurrence wins.
 */
#include "app/CommandLine.h"

#include <algorithm>

namespace movlet::CommandLine {

bool contains(std::span<const std::string> arguments, std::string_view flag)
{
    return std::find(arguments.begin(), arguments.end(), flag) != arguments.end();
}

std::optional<std::string> value(std::string_view flag, std::span<const std::string> arguments)
{
    const auto it = std::find(arguments.begin(), arguments.end(), flag);
    // A flag in last place has no value: {"app", "--perform"} gives nothing for "--perform".
    if (it == arguments.end() || it + 1 == arguments.end()) {
        return std::nullopt;
    }
    return *(it + 1);
}

} // namespace movlet::CommandLine
