#pragma once

#include <Qt>

#include <cstdint>
#include <optional>

namespace movlet::RecorderKeys {

// The stored key position of a pressed key: its X keycode through the key
// table the hotkey service uses, else (platforms without X keycodes) the
// US-layout keysym of Qt's key.
std::optional<std::uint32_t> virtualKeyCode(std::uint32_t nativeScanCode, int qtKey);

// Command = Super (Qt's Meta), Option = Alt.
std::uint64_t cocoaFlags(Qt::KeyboardModifiers modifiers);

// Modifier and lock keys on their own never make a shortcut.
bool isModifierKey(int qtKey);

} // namespace movlet::RecorderKeys
