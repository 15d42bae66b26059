#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace movlet {

bool isValidUtf8(std::string_view bytes);
std::string base64Encode(std::string_view bytes);
std::optional<std::string> base64Decode(std::string_view text);

} // namespace movlet
