#include "keys/KeyLabels.h"

#include "settings/Utf8.h"

#include <array>
#include <utility>

namespace movlet::KeysymLabel {

namespace {

// Dead keys print no character of their own: show the accent they add.
constexpr std::array<std::pair<std::uint32_t, char32_t>, 8> deadKeys{{
    {0xfe50, U'`'},     // dead_grave
    {0xfe51, U'\u00b4'}, // dead_acute
    {0xfe52, U'^'},     // dead_circumflex
    {0xfe53, U'~'},     // dead_tilde
    {0xfe54, U'\u00af'}, // dead_macron
    {0xfe57, U'\u00a8'}, // dead_diaeresis
    {0xfe58, U'\u02da'}, // dead_abovering
    {0xfe5b, U'\u00b8'}, // dead_cedilla
}};

constexpr std::uint32_t unicodeKeysymBase = 0x01000000;

char32_t upperLatin1(char32_t c)
{
    const bool asciiLower = c >= U'a' && c <= U'z';
    const bool latin1Lower = c >= 0xe0 && c <= 0xfe && c != 0xf7;
    return asciiLower || latin1Lower ? c - 0x20 : c;
}

} // namespace

std::optional<std::string> forKeysym(std::uint32_t keysym)
{
    // Latin-1 keysyms are their code points; space and no-break space label nothing here.
    if ((keysym > 0x20 && keysym < 0x7f) || (keysym > 0xa0 && keysym <= 0xff)) {
        return utf8Encode(upperLatin1(keysym));
    }
    if (keysym > unicodeKeysymBase + 0xa0 && keysym <= unicodeKeysymBase + 0x10ffff) {
        const char32_t scalar = keysym - unicodeKeysymBase;
        if (scalar < 0xd800 || scalar > 0xdfff) {
            return utf8Encode(scalar);
        }
        return std::nullopt;
    }
    for (const auto& [dead, accent] : deadKeys) {
        if (dead == keysym) {
            return utf8Encode(accent);
        }
    }
    return std::nullopt;
}

} // namespace movlet::KeysymLabel
