#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace movlet {

// What each key position reads on the active keyboard layout, by virtual key
// code. A position without an entry reads as on the US layout.
using KeyLabels = std::map<std::uint32_t, std::string>;

namespace KeysymLabel {

// The label of a key whose first-level keysym is `keysym`: the character it
// types, letters in upper case, a dead key as its spacing accent. Nothing for
// keysyms that type no character (Return, the arrows, the function keys).
std::optional<std::string> forKeysym(std::uint32_t keysym);

} // namespace KeysymLabel

} // namespace movlet
