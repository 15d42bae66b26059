/*
 * Translates a Qt key event into the terms a recorded shortcut uses: a virtual key code and
 * modifier flags. virtualKeyCode asks the key position table for the scan code first and, if that
 * finds nothing, goes from the Qt key to a keysym and searches the same table for it. cocoaFlags
 * and isModifierKey are independent of that lookup and of each other.
 */
#include "RecorderKeys.h"

#include "keys/KeyPositionTable.h"
#include "model/KeyCombo.h"

#include <array>
#include <utility>

namespace movlet::RecorderKeys {

namespace {

// Qt keys whose keysym is not their character code.
constexpr std::array<std::pair<int, std::uint32_t>, 36> specialKeysyms{{
    {Qt::Key_Escape, 0xff1b},    {Qt::Key_Tab, 0xff09},       {Qt::Key_Backtab, 0xff09},
    {Qt::Key_Backspace, 0xff08}, {Qt::Key_Return, 0xff0d},    {Qt::Key_Enter, 0xff8d},
    {Qt::Key_Insert, 0xff63},    {Qt::Key_Delete, 0xffff},    {Qt::Key_Home, 0xff50},
    {Qt::Key_End, 0xff57},       {Qt::Key_Left, 0xff51},      {Qt::Key_Up, 0xff52},
    {Qt::Key_Right, 0xff53},     {Qt::Key_Down, 0xff54},      {Qt::Key_PageUp, 0xff55},
    {Qt::Key_PageDown, 0xff56},  {Qt::Key_F1, 0xffbe},        {Qt::Key_F2, 0xffbf},
    {Qt::Key_F3, 0xffc0},        {Qt::Key_F4, 0xffc1},        {Qt::Key_F5, 0xffc2},
    {Qt::Key_F6, 0xffc3},        {Qt::Key_F7, 0xffc4},        {Qt::Key_F8, 0xffc5},
    {Qt::Key_F9, 0xffc6},        {Qt::Key_F10, 0xffc7},       {Qt::Key_F11, 0xffc8},
    {Qt::Key_F12, 0xffc9},       {Qt::Key_F13, 0xffca},       {Qt::Key_F14, 0xffcb},
    {Qt::Key_F15, 0xffcc},       {Qt::Key_F16, 0xffcd},       {Qt::Key_F17, 0xffce},
    {Qt::Key_F18, 0xffcf},       {Qt::Key_F19, 0xffd0},       {Qt::Key_F20, 0xffd1},
}};

std::optional<std::uint32_t> usKeysym(int qtKey)
{
    for (const auto& [key, keysym] : specialKeysyms) {
        if (key == qtKey) {
            return keysym;
        }
    }
    // Letters come before the general range, which contains them, because their keysyms here are
    // the lowercase codes: Qt::Key_A, 0x41, becomes 0x61.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
        return static_cast<std::uint32_t>(qtKey - Qt::Key_A + 'a');
    }
    if (qtKey >= Qt::Key_Space && qtKey <= Qt::Key_AsciiTilde) {
        // From space to tilde a Qt key value is already its character code.
        return static_cast<std::uint32_t>(qtKey);
    }
    return std::nullopt;
}

} // namespace

std::optional<std::uint32_t> virtualKeyCode(std::uint32_t nativeScanCode, int qtKey)
{
    // The scan code names the physical key, so this answer does not depend on the keyboard layout.
    if (const KeyPosition* key = KeyPositionTable::byEvdevXKeycode(nativeScanCode)) {
        return key->virtualKeyCode;
    }
    if (const auto keysym = usKeysym(qtKey)) {
        for (const KeyPosition& key : KeyPositionTable::all()) {
            if (key.usKeysym == *keysym) {
                return key.virtualKeyCode;
            }
        }
    }
    // Neither way found the key; RecorderControl then records nothing.
    return std::nullopt;
}

std::uint64_t cocoaFlags(Qt::KeyboardModifiers modifiers)
{
    std::uint64_t flags = 0;
    // Each modifier is tested on its own, so combinations add up; a Qt modifier not listed here,
    // such as the keypad one, is dropped.
    if (modifiers & Qt::MetaModifier) {
        flags |= CocoaModifier::command;
    }
    if (modifiers & Qt::AltModifier) {
        flags |= CocoaModifier::option;
    }
    if (modifiers & Qt::ControlModifier) {
        flags |= CocoaModifier::control;
    }
    if (modifiers & Qt::ShiftModifier) {
        flags |= CocoaModifier::shift;
    }
    return flags;
}

bool isModifierKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    // Lock keys count too, so pressing one leaves the recorder waiting.
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return true;
    default:
        return false;
    }
}

} // namespace movlet::RecorderKeys
