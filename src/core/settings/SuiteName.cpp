/*
 * Tests a name as a whole, then byte by byte.
 */
#include "settings/SuiteName.h"

namespace movlet {

bool isValidSuiteName(std::string_view name)
{
    if (name.empty() || name.size() > maximumSuiteNameLength || name.front() == '.'
        || name.find("..") != std::string_view::npos) {
        return false;
    }
    for (const char c : name) {
        // Where char is signed, UTF-8 bytes such as 0xC3 would otherwise be negative, count as
        // below 0x20 and be refused.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7f) {
            return false;
        }
    }
    return true;
}

} // namespace movlet
