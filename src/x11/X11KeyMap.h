#pragma once

#include "X11Connection.h"
#include "model/KeyCombo.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace movlet {

// How stored combos (virtual key codes, Carbon masks) meet this server's
// keyboard: key codes found by position through XKB key names, falling back
// to US keysyms; Command = Super, Option = Alt.
class X11KeyMap {
public:
    struct Grab {
        xcb_keycode_t keycode = 0;
        std::uint16_t modifiers = 0;
        bool operator==(const Grab&) const = default;
    };

    // Reads the keyboard's names and modifier mapping.
    static X11KeyMap read(X11Connection& x);

    std::optional<Grab> grabFor(const KeyCombo& combo) const;
    // The key at a stored key position on this keyboard.
    std::optional<xcb_keycode_t> keycodeFor(std::uint32_t virtualKeyCode) const;
    // Every combination of Caps Lock, Num Lock and Scroll Lock that is mapped.
    std::vector<std::uint16_t> lockCombinations() const;
    std::uint16_t lockMask() const { return lock | numLock | scrollLock; }

    bool operator==(const X11KeyMap&) const = default;

private:
    std::map<std::string, xcb_keycode_t> keycodeByName;
    std::map<std::uint32_t, xcb_keycode_t> keycodeByKeysym;
    std::uint16_t alt = XCB_MOD_MASK_1;
    std::uint16_t super = XCB_MOD_MASK_4;
    std::uint16_t lock = XCB_MOD_MASK_LOCK;
    std::uint16_t numLock = 0;
    std::uint16_t scrollLock = 0;
};

} // namespace movlet
