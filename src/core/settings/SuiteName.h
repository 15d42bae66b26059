#pragma once

#include <cstddef>
#include <string_view>

namespace movlet {

inline constexpr std::size_t maximumSuiteNameLength = 200;

// A suite name becomes a file name: refuse anything that could leave the
// settings folder or hide there (separators, "..", a leading dot, control
// characters, empty or over-long names).
bool isValidSuiteName(std::string_view name);

} // namespace movlet
