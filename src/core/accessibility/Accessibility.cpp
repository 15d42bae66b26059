/*
 * Boxes points and sizes as attribute values, refusing NaN or infinity in either component; zero
 * and negative numbers pass, so (-5, 0) is boxed.
 */
#include "accessibility/Accessibility.h"

#include <cmath>

namespace movlet {

std::optional<AXValue> axValueCreate(const CGPoint& point)
{
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
        return std::nullopt;
    }
    return AXValue{point};
}

std::optional<AXValue> axValueCreate(const CGSize& size)
{
    if (!std::isfinite(size.width) || !std::isfinite(size.height)) {
        return std::nullopt;
    }
    return AXValue{size};
}

} // namespace movlet
