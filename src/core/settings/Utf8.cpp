/*
 * Converts between raw bytes and two text forms, UTF-8 and Base64, with strict checks on the way
 * in. The encoders cannot report failure, while isValidUtf8() answers false and base64Decode()
 * answers nullopt at the first malformed unit. The functions share no mutable state; both Base64
 * directions use one alphabet table, so a character's position in it is its value.
 */
#include "settings/Utf8.h"

#include <array>
#include <cstdint>

namespace movlet {

// The range of the scalar picks the length; the lead byte takes the top bits and each following
// byte takes six more. U+20AC needs three bytes: 0xE0 | 2, 0x80 | 2 and 0x80 | 0x2C give E2 82 AC.
// Surrogates and values above 0x10FFFF are not checked here.
std::string utf8Encode(char32_t scalar)
{
    std::string out;
    if (scalar < 0x80) {
        out += static_cast<char>(scalar);
    } else if (scalar < 0x800) {
        out += static_cast<char>(0xC0 | (scalar >> 6));
        out += static_cast<char>(0x80 | (scalar & 0x3F));
    } else if (scalar < 0x10000) {
        out += static_cast<char>(0xE0 | (scalar >> 12));
        out += static_cast<char>(0x80 | ((scalar >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (scalar & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (scalar >> 18));
        out += static_cast<char>(0x80 | ((scalar >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((scalar >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (scalar & 0x3F));
    }
    return out;
}

// The lead byte gives the sequence length and the first bits of the scalar; continuation bytes
// then add six bits each. Empty input is valid.
bool isValidUtf8(std::string_view bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 0;
        std::uint32_t scalar = 0;
        if (b < 0x80) {
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            length = 2;
            scalar = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            length = 3;
            scalar = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            length = 4;
            scalar = b & 0x07;
        } else {
            // A continuation byte with no lead before it, or a lead of 0xF8 and above, ends up
            // here.
            return false;
        }
        // Must come before the continuation loop, which would otherwise read past the end of a
        // cut-off sequence.
        if (i + length > bytes.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(bytes[i + k]);
            if ((c & 0xC0) != 0x80) {
                return false;
            }
            scalar = (scalar << 6) | (c & 0x3F);
        }
        // Indexed by sequence length, so that a scalar written with more bytes than it needs is
        // refused: C0 80 decodes to 0, below the 0x80 required of two bytes. The next test also
        // refuses surrogates, such as ED A0 80 for 0xD800.
        constexpr std::array<std::uint32_t, 5> smallest{0, 0, 0x80, 0x800, 0x10000};
        if (scalar < smallest[length] || scalar > 0x10FFFF || (scalar >= 0xD800 && scalar <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

namespace {
constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextet(char c)
{
    const auto at = alphabet.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}
} // namespace

// Packs three bytes into 24 bits and reads them back as four six-bit indexes. "Ma" has no third
// byte, so it becomes "TWE=", and "M" alone becomes "TQ==".
std::string base64Encode(std::string_view bytes)
{
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // The unsigned cast keeps bytes from 0x80 up from being sign-extended over the rest of the
        // group.
        std::uint32_t group = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) {
            group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        }
        if (i + 2 < bytes.size()) {
            group |= static_cast<unsigned char>(bytes[i + 2]);
        }
        out += alphabet[(group >> 18) & 63];
        out += alphabet[(group >> 12) & 63];
        out += i + 1 < bytes.size() ? alphabet[(group >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? alphabet[group & 63] : '=';
    }
    return out;
}

// Empty text decodes to an empty string, not to nullopt. Whitespace and line breaks are refused,
// since they are not in the alphabet.
std::optional<std::string> base64Decode(std::string_view text)
{
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::string out;
    for (std::size_t i = 0; i < text.size(); i += 4) {
        std::uint32_t group = 0;
        int padding = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const char c = text[i + k];
            // Padding counts only in the last two places of the final group; anywhere else '='
            // goes to sextet() and fails. It still shifts the group, so the bytes below sit at
            // fixed positions: "TQ==" gives 0x4D0000, whose top byte is "M".
            if (c == '=' && i + 4 == text.size() && k >= 2) {
                ++padding;
                group <<= 6;
                continue;
            }
            const int value = sextet(c);
            // The padding test refuses a letter after '=', as in "TQ=A".
            if (value < 0 || padding > 0) {
                return std::nullopt;
            }
            group = (group << 6) | static_cast<std::uint32_t>(value);
        }
        out += static_cast<char>((group >> 16) & 0xFF);
        if (padding < 2) {
            out += static_cast<char>((group >> 8) & 0xFF);
        }
        if (padding < 1) {
            out += static_cast<char>(group & 0xFF);
        }
    }
    return out;
}

} // namespace movlet
