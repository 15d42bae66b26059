#pragma once

#include "geometry/Geometry.h"

namespace movlet {

// Converts between the bottom-left space (y up from the primary display's
// bottom edge) and the top-left space every window frame is kept in.
struct CoordinateConverter {
    CGFloat primaryHeight = 0;

    bool operator==(const CoordinateConverter&) const = default;

    CGRect topLeft(const CGRect& cocoaRect) const
    {
        return {cocoaRect.origin.x, primaryHeight - cocoaRect.maxY(), cocoaRect.width(), cocoaRect.height()};
    }

    CGRect cocoa(const CGRect& topLeftRect) const
    {
        return {topLeftRect.origin.x, primaryHeight - (topLeftRect.origin.y + topLeftRect.height()),
                topLeftRect.width(), topLeftRect.height()};
    }
};

} // namespace movlet
