/*
 * Picks the order in which a window's size and position are written, and centres a size on a
 * rectangle within the visible area.
 */
#include "geometry/FrameWritePlanner.h"

#include <cmath>

namespace movlet::FrameWritePlanner {

FrameWriteOrder order(const CGRect& current, const CGRect& target, bool crossDisplay)
{
    if (crossDisplay) {
        return FrameWriteOrder::sizePositionSize;
    }
    // Shrinking one way while growing the other counts as growing; equal sizes count as shrinking.
    if (target.width() <= current.width() && target.height() <= current.height()) {
        return FrameWriteOrder::sizeThenPosition;
    }
    return FrameWriteOrder::positionThenSize;
}

CGPoint anchoredOrigin(const CGSize& size, const CGRect& rect, const CGRect& visible)
{
    CGFloat x = rect.midX() - size.width * 0.5;
    CGFloat y = rect.midY() - size.height * 0.5;
    // Far edges come first so the near ones win: 1200 wide in 0 to 1000 goes to -200, then 0.
    if (x + size.width > visible.maxX()) {
        x = visible.maxX() - size.width;
    }
    if (y + size.height > visible.maxY()) {
        y = visible.maxY() - size.height;
    }
    if (x < visible.minX()) {
        x = visible.minX();
    }
    if (y < visible.minY()) {
        y = visible.minY();
    }
    return {std::round(x), std::round(y)};
}

} // namespace movlet::FrameWritePlanner
