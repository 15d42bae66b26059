#pragma once

#include "geometry/Geometry.h"

namespace movlet {

// Briefly shows where an action put a window.
class OverlayShowing {
public:
    virtual ~OverlayShowing() = default;
    virtual void flash(const CGRect& topLeftFrame) = 0;
};

} // namespace movlet
