#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace movlet {

// One physical key position in the three numberings the system meets:
// the stored virtual key code, the XKB key name (layout-independent), the X
// keycode of the standard evdev keymap, and the US-layout keysym.
struct KeyPosition {
    std::uint32_t virtualKeyCode;
    std::string_view xkbName;
    std::uint8_t evdevXKeycode;
    std::uint32_t usKeysym;
};

namespace KeyPositionTable {

std::span<const KeyPosition> all();
const KeyPosition* byVirtualKeyCode(std::uint32_t virtualKeyCode);
const KeyPosition* byXkbName(std::string_view name);
const KeyPosition* byEvdevXKeycode(std::uint32_t xKeycode);

} // namespace KeyPositionTable

} // namespace movlet
