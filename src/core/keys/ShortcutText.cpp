/*
 * Builds the readable text of a combo: modifier names first, each followed by "+", then the key's
 * text. The key is looked up in the fixed names, then in the caller's layout labels, then in the
 * US position table.
 */
#include "keys/ShortcutText.h"

#include "keys/KeyPositionTable.h"

#include <array>
#include <string_view>
#include <utility>

namespace movlet::ShortcutText {

namespace {

// Keys that print no character, named the same on every layout.
constexpr std::array<std::pair<std::uint32_t, std::string_view>, 14> namedKeys{{
    {123, "\u2190"},     {124, "\u2192"},   {126, "\u2191"}, {125, "\u2193"},    {36, "Return"},
    {49, "Space"},       {53, "Esc"},       {51, "Backspace"}, {48, "Tab"},      {117, "Delete"},
    {115, "Home"},       {119, "End"},      {116, "Page Up"}, {121, "Page Down"},
}};

// The order here is the order in the text, whatever the bit values are.
constexpr std::array<std::pair<std::uint32_t, std::string_view>, 4> modifierNames{{
    {CarbonModifier::control, "Ctrl"},
    {CarbonModifier::option, "Alt"},
    {CarbonModifier::shift, "Shift"},
    {CarbonModifier::command, "Super"},
}};

// "FK05" -> "F5".
std::string functionKeyName(std::string_view xkbName)
{
    // Drops "FK" and one leading zero: "FK05" leaves "05", then "5", while "FK12" keeps "12".
    std::string_view number = xkbName.substr(2);
    if (number.size() > 1 && number.front() == '0') {
        number.remove_prefix(1);
    }
    return "F" + std::string(number);
}

} // namespace

std::string keyText(std::uint32_t keyCode, const KeyLabels& labels)
{
    // Checked before the labels, so a layout's entry cannot rename these keys.
    for (const auto& [code, name] : namedKeys) {
        if (code == keyCode) {
            return std::string(name);
        }
    }
    if (const auto label = labels.find(keyCode); label != labels.end()) {
        return label->second;
    }
    const KeyPosition* position = KeyPositionTable::byVirtualKeyCode(keyCode);
    if (!position) {
        return "?";
    }
    if (position->xkbName.starts_with("FK")) {
        return functionKeyName(position->xkbName);
    }
    // Code 6 has keysym 0x7a and reads "Z"; Shift or a keypad digit has no character label and
    // reads "?".
    return KeysymLabel::forKeysym(position->usKeysym).value_or("?");
}

std::string string(const KeyCombo& combo, const KeyLabels& labels)
{
    std::string text;
    for (const auto& [bit, name] : modifierNames) {
        if ((combo.modifiers & bit) != 0) {
            text += std::string(name) + "+";
        }
    }
    return text + keyText(combo.keyCode, labels);
}

} // namespace movlet::ShortcutText
