#pragma once

#include "geometry/Geometry.h"

#include <cstdint>

namespace movlet {

enum class FrameWriteOrder : std::uint8_t { sizeThenPosition, positionThenSize, sizePositionSize };

namespace FrameWritePlanner {

// Shrinking writes the size first so the window never pokes past an edge;
// growing moves first; a display change writes the size on both sides.
FrameWriteOrder order(const CGRect& current, const CGRect& target, bool crossDisplay);

// Centres `size` on `rect`, kept inside `visible` (top-left wins), rounded.
CGPoint anchoredOrigin(const CGSize& size, const CGRect& rect, const CGRect& visible);

} // namespace FrameWritePlanner

} // namespace movlet
