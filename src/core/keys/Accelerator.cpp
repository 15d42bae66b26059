/*
 * Parses an accelerator in two stages: the leading <...> groups are peeled off one by one and
 * gathered into a modifier mask, then what remains is read as one key name. The name becomes a
 * keysym, and the key position table turns that into the virtual key code a KeyCombo stores.
 * "<Control><Alt>Left" gives control and option, keysym 0xff51 and key code 123.
 */
#include "keys/Accelerator.h"

#include "keys/KeyPositionTable.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace movlet::Accelerator {

namespace {

// The keysym names of keys that are no single printable character.
constexpr std::pair<std::string_view, std::uint32_t> namedKeysyms[] = {
    {"space", 0x20},        {"apostrophe", 0x27},    {"comma", 0x2c},
    {"minus", 0x2d},        {"period", 0x2e},        {"slash", 0x2f},        {"semicolon", 0x3b},
    {"less", 0x3c},         {"equal", 0x3d},         {"bracketleft", 0x5b},  {"backslash", 0x5c},
    {"bracketright", 0x5d}, {"grave", 0x60},         {"BackSpace", 0xff08},  {"Tab", 0xff09},
    {"Return", 0xff0d},     {"Escape", 0xff1b},      {"Delete", 0xffff},     {"Insert", 0xff63},
    {"Home", 0xff50},       {"Left", 0xff51},        {"Up", 0xff52},         {"Right", 0xff53},
    {"Down", 0xff54},       {"Page_Up", 0xff55},     {"Prior", 0xff55},      {"Page_Down", 0xff56},
    {"Next", 0xff56},       {"End", 0xff57},         {"Num_Lock", 0xff7f},   {"KP_Enter", 0xff8d},
    {"KP_Multiply", 0xffaa}, {"KP_Add", 0xffab},     {"KP_Subtract", 0xffad}, {"KP_Decimal", 0xffae},
    {"KP_Divide", 0xffaf},  {"KP_0", 0xffb0},        {"KP_1", 0xffb1},       {"KP_2", 0xffb2},
    {"KP_3", 0xffb3},       {"KP_4", 0xffb4},        {"KP_5", 0xffb5},       {"KP_6", 0xffb6},
    {"KP_7", 0xffb7},       {"KP_8", 0xffb8},        {"KP_9", 0xffb9},       {"KP_Equal", 0xffbd},
    {"F1", 0xffbe},         {"F2", 0xffbf},          {"F3", 0xffc0},         {"F4", 0xffc1},
    {"F5", 0xffc2},         {"F6", 0xffc3},          {"F7", 0xffc4},         {"F8", 0xffc5},
    {"F9", 0xffc6},         {"F10", 0xffc7},         {"F11", 0xffc8},        {"F12", 0xffc9},
    {"F13", 0xffca},        {"F14", 0xffcb},         {"F15", 0xffcc},        {"F16", 0xffcd},
    {"F17", 0xffce},        {"F18", 0xffcf},         {"F19", 0xffd0},        {"F20", 0xffd1},
    {"XF86AudioMute", 0x1008ff12}, {"XF86AudioLowerVolume", 0x1008ff11}, {"XF86AudioRaiseVolume", 0x1008ff13},
};

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    // The size check comes first because std::equal reads as many characters from b as a has. The
    // casts keep negative char values out of tolower, where they would be undefined.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Carbon bit of a modifier name; 0 for a known one that no combo can hold; nothing when unknown.
std::optional<std::uint32_t> modifierBit(std::string_view name)
{
    using namespace CarbonModifier;
    constexpr std::pair<std::string_view, std::uint32_t> names[] = {
        {"Control", control}, {"Ctrl", control}, {"Ctl", control}, {"Primary", control}, {"Shift", shift},
        {"Alt", option},      {"Mod1", option},  {"Super", command}, {"Mod4", command}, {"Meta", 0},
        {"Hyper", 0},         {"Mod2", 0},       {"Mod3", 0},        {"Mod5", 0},
    };
    for (const auto& [known, bit] : names) {
        if (equalIgnoringCase(name, known)) {
            return bit;
        }
    }
    return std::nullopt;
}

std::optional<std::uint32_t> keysym(std::string_view name)
{
    // A single printable character stands for its own code, lowered because the table lists
    // letters by their lower-case keysym: "A" and "a" both give 0x61. An empty name passes neither
    // this test nor the name list, so a modifier alone ends up as no combo.
    if (name.size() == 1 && std::isprint(static_cast<unsigned char>(name[0]))) {
        return static_cast<std::uint32_t>(std::tolower(static_cast<unsigned char>(name[0])));
    }
    for (const auto& [known, sym] : namedKeysyms) {
        if (equalIgnoringCase(name, known)) {
            return sym;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<KeyCombo> parse(std::string_view accelerator)
{
    std::uint32_t modifiers = 0;
    bool expressible = true;
    while (accelerator.starts_with('<')) {
        const auto close = accelerator.find('>');
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        // For "<Super>Up" the closing bracket is at 6: the name is the 5 characters from 1, and
        // dropping 7 leaves "Up".
        const auto bit = modifierBit(accelerator.substr(1, close - 1));
        if (!bit) {
            return std::nullopt;
        }
        // A known modifier with bit 0 must spoil the whole result. Merely adding nothing to the
        // mask would turn "<Meta>Left" into a plain Left.
        expressible &= *bit != 0;
        modifiers |= *bit;
        accelerator.remove_prefix(close + 1);
    }
    const auto sym = keysym(accelerator);
    if (!sym || !expressible) {
        return std::nullopt;
    }
    // The match is on the US-layout keysym, so a character that needs Shift there, such as "!",
    // has no position and gives nothing.
    for (const KeyPosition& key : KeyPositionTable::all()) {
        if (key.usKeysym == *sym) {
            return KeyCombo{key.virtualKeyCode, modifiers};
        }
    }
    return std::nullopt;
}

} // namespace movlet::Accelerator
