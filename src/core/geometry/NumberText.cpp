#include "geometry/NumberText.h"

#include <charconv>
#include <cmath>

namespace movlet {

std::string numberText(double value)
{
    // Plain digits from 1e-4 up to 2^53, the range in which doubles stand for
    // whole or short decimal numbers; exponent form beyond, where plain digits
    // would run to hundreds of characters.
    const double magnitude = std::fabs(value);
    const bool plain = value == 0 || (magnitude >= 1e-4 && magnitude <= 0x1p53);
    char buffer[64];
    const auto result = plain ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
                              : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string text(buffer, result.ptr);
    if (text.find_first_of(".eninf") == std::string::npos) {
        text += ".0";
    }
    return text;
}

std::string rectText(const CGRect& rect)
{
    // Appended piece by piece: GCC 12 at -O3 raises a false -Wrestrict on
    // "(" + std::string&&, which -Werror turns into a broken release build.
    std::string text = "(";
    text.append(numberText(rect.origin.x)).append(", ").append(numberText(rect.origin.y)).append(", ");
    text.append(numberText(rect.size.width)).append(", ").append(numberText(rect.size.height)).append(")");
    return text;
}

} // namespace movlet
