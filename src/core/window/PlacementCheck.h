#pragma once

#include "geometry/Geometry.h"

namespace movlet::PlacementCheck {

// How far a frame read back may be from the one meant, in each of x, y, width
// and height: what rounding a fractional target to whole pixels and an odd
// border width can take. Anything further is a window somewhere else.
inline constexpr CGFloat tolerance = 2;

// Whether `seen`, read after every write and correction of an action, is
// where the action put the window. Either the target itself, or, for a window
// that keeps its size in steps of `sizeStep` (zero: any size; infinite: its
// size cannot be set), a size short of the target by less than one step and
// never larger, at the origin the controller anchors that size to.
bool holds(const CGRect& seen, const CGRect& target, const CGRect& visible, const CGSize& sizeStep);

} // namespace movlet::PlacementCheck
