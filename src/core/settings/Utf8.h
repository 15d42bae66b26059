#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace movlet {

bool isValidUtf8(std::string_view bytes);
// One scalar value as UTF-8; the caller passes a valid scalar.
std::string utf8Encode(char32_t scalar);
std::string base64Encode(std::string_view bytes);
std::optional<std::string> base64Decode(std::string_view text);

} // namespace movlet
