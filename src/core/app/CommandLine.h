#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace movlet::CommandLine {

// Exact match anywhere, element 0 included; no prefixes, no --flag=value.
bool contains(std::span<const std::string> arguments, std::string_view flag);

// The element after the flag's first occurrence, whatever it is.
std::optional<std::string> value(std::string_view flag, std::span<const std::string> arguments);

} // namespace movlet::CommandLine
