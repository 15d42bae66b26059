#pragma once

#include "keys/KeyLabels.h"
#include "model/KeyCombo.h"

#include <cstdint>
#include <string>

namespace movlet::ShortcutText {

// A combo as Linux desktops write it: "Ctrl+Alt+Shift+Super+←", the modifiers
// always in that order, the key as the active layout labels it.
std::string string(const KeyCombo& combo, const KeyLabels& labels = {});
// The key alone: "←", "Page Up", "F5", "Z"; "?" for a key without a name.
std::string keyText(std::uint32_t keyCode, const KeyLabels& labels = {});

} // namespace movlet::ShortcutText
