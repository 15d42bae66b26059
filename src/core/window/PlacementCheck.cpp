#include "window/PlacementCheck.h"

#include "geometry/FrameWritePlanner.h"

#include <cmath>

namespace movlet::PlacementCheck {

namespace {

bool near(CGFloat a, CGFloat b) { return std::fabs(a - b) <= tolerance; }

// A length the window may have kept: the target's, or less than one step short of it.
bool keptLength(CGFloat seen, CGFloat target, CGFloat step)
{
    const CGFloat shortBy = target - seen;
    return shortBy >= -tolerance && (shortBy <= tolerance || shortBy < step);
}

} // namespace

bool holds(const CGRect& seen, const CGRect& target, const CGRect& visible, const CGSize& sizeStep)
{
    if (!keptLength(seen.width(), target.width(), sizeStep.width)
        || !keptLength(seen.height(), target.height(), sizeStep.height)) {
        return false; // NaN lands here too
    }
    const bool sized = near(seen.width(), target.width()) && near(seen.height(), target.height());
    const CGPoint expected =
        sized ? target.origin : FrameWritePlanner::anchoredOrigin(seen.size, target, visible);
    return near(seen.minX(), expected.x) && near(seen.minY(), expected.y);
}

} // namespace movlet::PlacementCheck
