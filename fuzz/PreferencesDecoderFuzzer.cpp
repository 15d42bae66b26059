// The settings record as read from a file: any document is decoded or refused,
// and a decoded one survives encoding unchanged.
#include "FuzzCheck.h"
#include "model/PreferencesCoding.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace movlet;
    const auto decoded = PreferencesCoding::decode(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!decoded) {
        fuzz::require(!decoded.error().description().empty(), "a refused document says why");
        return 0;
    }
    const auto encoded = PreferencesCoding::encode(decoded.value());
    fuzz::require(encoded.ok(), "a decoded record encodes");
    const auto again = PreferencesCoding::decode(encoded.value());
    fuzz::require(again.ok() && again.value() == decoded.value(), "a decoded record survives encoding");
    return 0;
}
