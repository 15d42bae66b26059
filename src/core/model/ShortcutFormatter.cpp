/*
 * Turns key combinations into display text and menu key equivalents by table lookup on the key
 * code. Labels join the modifier symbols with a key name, while menu equivalents take function-key
 * scalars or lower-case characters instead. Both uses share characterKeys, so a change there
 * affects both.
 */
#include "model/ShortcutFormatter.h"

#include "settings/Utf8.h"

#include <cctype>
#include <string_view>
#include <unordered_map>

namespace movlet::ShortcutFormatter {

namespace {

using Table = std::unordered_map<std::uint32_t, std::string_view>;

// Function-local statics: built once, thread-safely, on first use.
const Table& specialKeys()
{
    static const Table table{
        {123, "\u2190"}, {124, "\u2192"}, {126, "\u2191"}, {125, "\u2193"}, {36, "\u21A9"},
        {49, "Space"},   {53, "\u238B"},  {51, "\u232B"},  {48, "\u21E5"},  {117, "\u2326"},
        {115, "\u2196"}, {119, "\u2198"}, {116, "\u21DE"}, {121, "\u21DF"},
    };
    return table;
}

const Table& characterKeys()
{
    static const Table table{
        {0, "A"},  {11, "B"}, {8, "C"},  {2, "D"},  {14, "E"}, {3, "F"},  {5, "G"},  {4, "H"},  {34, "I"},
        {38, "J"}, {40, "K"}, {37, "L"}, {46, "M"}, {45, "N"}, {31, "O"}, {35, "P"}, {12, "Q"}, {15, "R"},
        {1, "S"},  {17, "T"}, {32, "U"}, {9, "V"},  {13, "W"}, {7, "X"},  {16, "Y"}, {6, "Z"},  {29, "0"},
        {18, "1"}, {19, "2"}, {20, "3"}, {21, "4"}, {23, "5"}, {22, "6"}, {26, "7"}, {28, "8"}, {25, "9"},
        {44, "/"}, {47, "."}, {43, ","}, {27, "-"}, {24, "="},
    };
    return table;
}

// These code points lie in Unicode's private use area, so they work as key identifiers and not as
// readable labels.
const std::unordered_map<std::uint32_t, char32_t>& functionKeyScalars()
{
    static const std::unordered_map<std::uint32_t, char32_t> table{
        {126, 0xF700}, {125, 0xF701}, {123, 0xF702}, {124, 0xF703},
        {115, 0xF729}, {119, 0xF72B}, {116, 0xF72C}, {121, 0xF72D},
    };
    return table;
}

// Excludes surrogates and values above 0x10FFFF, neither of which has a valid UTF-8 encoding.
bool isValidScalar(char32_t scalar) { return scalar < 0x110000 && (scalar < 0xD800 || scalar > 0xDFFF); }

} // namespace

// The order of the tests fixes the order of the symbols. Other bits are ignored, and a zero mask
// gives an empty string.
std::string modifierString(std::uint32_t modifiers)
{
    std::string text;
    if ((modifiers & CarbonModifier::control) != 0) {
        text += "\u2303";
    }
    if ((modifiers & CarbonModifier::option) != 0) {
        text += "\u2325";
    }
    if ((modifiers & CarbonModifier::shift) != 0) {
        text += "\u21E7";
    }
    if ((modifiers & CarbonModifier::command) != 0) {
        text += "\u2318";
    }
    return text;
}

// The two tables share no key code, so the lookup order does not affect the result.
std::string keyString(std::uint32_t keyCode)
{
    if (auto it = specialKeys().find(keyCode); it != specialKeys().end()) {
        return std::string(it->second);
    }
    if (auto it = characterKeys().find(keyCode); it != characterKeys().end()) {
        return std::string(it->second);
    }
    return "?";
}

// For {46, 0x1900} this gives the control, option and command symbols followed by M.
std::string string(const KeyCombo& combo) { return modifierString(combo.modifiers) + keyString(combo.keyCode); }

// Having a label does not imply having an equivalent: Space (49) is in specialKeys only, so it
// returns nothing here.
std::optional<std::string> menuKeyEquivalent(std::uint32_t keyCode)
{
    if (auto it = functionKeyScalars().find(keyCode); it != functionKeyScalars().end() && isValidScalar(it->second)) {
        return utf8Encode(it->second);
    }
    if (auto it = characterKeys().find(keyCode); it != characterKeys().end()) {
        std::string text(it->second);
        // Code 46 gives "m", and digits and punctuation stay as they are. The unsigned char cast
        // keeps the argument in the range that tolower accepts.
        for (char& c : text) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return text;
    }
    return std::nullopt;
}

} // namespace movlet::ShortcutFormatter
