#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reading and writing the parts of Desktop Entry files (freedesktop.org,
// version 1.5) that a login item needs.
namespace movlet::DesktopEntry {

// A value of type string: backslash, line breaks and tabs escaped.
std::string escapeString(std::string_view text);

// An Exec value: every argument quoted and escaped, "%" doubled, then escaped as a string.
std::string execValue(const std::vector<std::string>& arguments);

// The arguments of an Exec value; nothing when its quoting is broken.
std::optional<std::vector<std::string>> execArguments(std::string_view value);

// The keys of the [Desktop Entry] group, values as written (localised keys left out).
std::map<std::string, std::string> mainGroup(std::string_view fileText);

} // namespace movlet::DesktopEntry
