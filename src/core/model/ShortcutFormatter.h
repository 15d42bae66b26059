#pragma once

#include "model/KeyCombo.h"

#include <cstdint>
#include <optional>
#include <string>

namespace movlet::ShortcutFormatter {

// Control, Option, Shift, Command, whatever order they were pressed in.
std::string modifierString(std::uint32_t modifiers);
// US ANSI label of a key position, "?" for keys without one.
std::string keyString(std::uint32_t keyCode);
std::string string(const KeyCombo& combo);
// The menu key equivalent, or nothing when the key has none.
std::optional<std::string> menuKeyEquivalent(std::uint32_t keyCode);

} // namespace movlet::ShortcutFormatter
