#pragma once

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <string_view>

namespace movlet::bench {

// A default shortcut as XTest presses it on Xvfb's evdev keymap:
// Control+Option+Command is Control+Alt+Super (Control, Mod1, Mod4).
struct HotKeyPress {
    std::string_view action;   // Movlet's name of the action
    std::string_view keysym;   // how sxhkd names the key
    xcb_keycode_t key = 0;

    static constexpr std::array<xcb_keycode_t, 3> modifierKeys{37, 64, 133};
    static constexpr std::uint16_t modifierMask = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;
};

inline constexpr HotKeyPress leftHalf{"left", "Left", 113};
inline constexpr HotKeyPress topHalf{"up", "Up", 111};

} // namespace movlet::bench
