#pragma once

#include <cstdint>
#include <string>

namespace movlet::bench {

// A client window's inside in root coordinates.
struct ClientGeometry {
    std::int32_t x = 0, y = 0, width = 0, height = 0;

    bool operator==(const ClientGeometry&) const = default;
    std::string text() const
    {
        return std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(width) + "x"
            + std::to_string(height);
    }
};

} // namespace movlet::bench
