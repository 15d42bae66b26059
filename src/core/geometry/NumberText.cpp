#include "geometry/NumberText.h"

#include <charconv>

namespace movlet {

std::string numberText(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    if (text.find_first_of(".eninf") == std::string::npos) {
        text += ".0";
    }
    return text;
}

std::string rectText(const CGRect& rect)
{
    return "(" + numberText(rect.origin.x) + ", " + numberText(rect.origin.y) + ", " + numberText(rect.size.width)
        + ", " + numberText(rect.size.height) + ")";
}

} // namespace movlet
