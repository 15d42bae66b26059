#pragma once

#include <optional>
#include <span>
#include <string>

namespace movlet::CommandLine {

// The first argument after the program name that is neither an option the
// program reads nor the value of one; nothing when every argument is known.
std::optional<std::string> firstUnknownArgument(std::span<const std::string> arguments);

} // namespace movlet::CommandLine
