/*
 * Turns a window action into a target rectangle on a display, and carries a window's frame from
 * one display to another. frame takes the edge margins off the visible frame, gives up if nothing
 * is left, and passes the remaining area to split, centered or finalize. frameMovingToDisplay is a
 * separate path that works on the visible frames without margins. Rounding applies when
 * roundsToIntegerPoints is set: split rounds the division lines, while the other paths round the
 * finished rectangle.
 */
#include "geometry/FrameCalculator.h"

#include <algorithm>
#include <cmath>

namespace movlet {

namespace {

// Negative and NaN gaps count as no gap.
CGFloat usableGap(CGFloat gap) { return gap > 0 ? gap : 0; }

} // namespace

// Halves round away from zero, so 100.5 becomes 101 and -100.5 becomes -101.
CGFloat FrameCalculator::snap(CGFloat value) const { return roundsToIntegerPoints ? std::round(value) : value; }

// Origin and size round separately, so the far edge may shift: x 10.5 with width 20.5 gives 11 and
// 21, ending at 32 instead of 31. split snaps edges instead, because its tiles have to meet.
CGRect FrameCalculator::finalize(const CGRect& rect) const
{
    if (!roundsToIntegerPoints) {
        return rect;
    }
    return {std::round(rect.origin.x), std::round(rect.origin.y), std::round(rect.size.width),
            std::round(rect.size.height)};
}

CGRect FrameCalculator::availableArea(const DisplayInfo& display, const EdgeMargins& edge)
{
    const EdgeInsets m = edge.effective();
    const CGRect& v = display.visibleFrame;
    // Margins larger than the display make a size negative: 100 less 60 and 60 is -20. width()
    // would report that as 20, which is why leavesRoom reads the raw size fields.
    return {v.minX() + m.left, v.minY() + m.top, v.width() - m.left - m.right, v.height() - m.top - m.bottom};
}

bool FrameCalculator::leavesRoom(const DisplayInfo& display, const EdgeMargins& edge)
{
    const CGRect area = availableArea(display, edge);
    // Written so that NaN sizes also count as empty.
    return !area.isNull() && area.size.width > 0 && area.size.height > 0;
}

std::optional<CGRect> FrameCalculator::frame(WindowAction action, const DisplayInfo& display,
                                             const CGRect& currentFrame, const LayoutConfig& config,
                                             const CenterResizeMode& centerMode) const
{
    // Checked before the switch so that center, which takes its origin from the full visible
    // frame, also gives nothing on such a display.
    if (!leavesRoom(display, config.edge)) {
        return std::nullopt;
    }
    const CGRect area = availableArea(display, config.edge);
    switch (action) {
    case WindowAction::left:
    case WindowAction::right:
    case WindowAction::up:
    case WindowAction::down:
        return split(action, area, config.partition, config.splitRatio);
    case WindowAction::upperLeft:
    case WindowAction::upperRight:
    case WindowAction::lowerLeft:
    case WindowAction::lowerRight:
        // Corners have their own ratio, so their division lines need not match those of the
        // halves.
        return split(action, area, config.partition, config.quarterRatio);
    case WindowAction::fullScreen:
        return finalize(area);
    case WindowAction::center:
        return centered(display, area, currentFrame, centerMode);
    // Named one by one instead of under a default, so a compiler that checks enum switches can
    // point out a newly added action.
    case WindowAction::previousMonitor:
    case WindowAction::nextMonitor:
    case WindowAction::spacePrevious:
    case WindowAction::spaceNext:
    case WindowAction::spaceAbove:
    case WindowAction::spaceBelow:
    case WindowAction::snapBack:
        break;
    }
    return std::nullopt;
}

// Cuts the area with one vertical and one horizontal line, each widened to its gap, and returns
// the tile the action names. The ratio divides what remains after the gap, not the whole area.
CGRect FrameCalculator::split(WindowAction action, const CGRect& area, const PartitionMargins& partition,
                              const SplitRatio& ratio) const
{
    const CGFloat gH = partition.enabled ? usableGap(partition.horizontal) : 0;
    const CGFloat gV = partition.enabled ? usableGap(partition.vertical) : 0;
    const CGFloat w = area.width() - gH;
    const CGFloat h = area.height() - gV;

    const bool horizontalSplit = action == WindowAction::left || action == WindowAction::right;
    const bool verticalSplit = action == WindowAction::up || action == WindowAction::down;
    const bool needsWidth = !verticalSplit;
    const bool needsHeight = !horizontalSplit;
    // Halves depend on one dimension and corners on both, so a vertical gap that is too large does
    // not affect left and right. The negated tests also catch NaN. When a gap uses up a needed
    // dimension, the window gets the whole area.
    if ((needsWidth && !(w > 0)) || (needsHeight && !(h > 0))) {
        return finalize(area);
    }

    // For an area 1010 wide from x 0, a gap of 10 and ratio 0.5, w is 1000 and lw 500. The left
    // tile spans 0 to 500 and the right one 510 to 1010.
    const CGFloat lw = w * ratio.horizontal;
    const CGFloat th = h * ratio.vertical;
    // Sizes below are differences of snapped edges, so tiles fill the area without stray gaps or
    // overlaps. With rounding, no gap and a width of 1001, the line at 500.5 snaps to 501 and the
    // tiles are 501 and 500 wide.
    const CGFloat x0 = snap(area.minX());
    const CGFloat x1 = snap(area.minX() + lw);
    // Summed in the same order as x1, so that a zero gap makes x2 exactly equal to x1.
    const CGFloat x2 = snap((area.minX() + lw) + gH);
    const CGFloat x3 = snap(area.maxX());
    const CGFloat y0 = snap(area.minY());
    const CGFloat y1 = snap(area.minY() + th);
    const CGFloat y2 = snap((area.minY() + th) + gV);
    const CGFloat y3 = snap(area.maxY());

    switch (action) {
    case WindowAction::left: return {x0, y0, x1 - x0, y3 - y0};
    case WindowAction::right: return {x2, y0, x3 - x2, y3 - y0};
    case WindowAction::up: return {x0, y0, x3 - x0, y1 - y0};
    case WindowAction::down: return {x0, y2, x3 - x0, y3 - y2};
    case WindowAction::upperLeft: return {x0, y0, x1 - x0, y1 - y0};
    case WindowAction::upperRight: return {x2, y0, x3 - x2, y1 - y0};
    case WindowAction::lowerLeft: return {x0, y2, x1 - x0, y3 - y2};
    // Stands for lowerRight, as frame passes in nothing but halves and corners.
    default: return {x2, y2, x3 - x2, y3 - y2};
    }
}

// Caps the size to the area inside the margins but centres on the whole visible frame, so uneven
// margins do not push the window off centre. With a visible width of 1000 and a left margin of
// 100, a request for 2000 becomes 900 and starts at 50.
CGRect FrameCalculator::centered(const DisplayInfo& display, const CGRect& area, const CGRect& currentFrame,
                                 const CenterResizeMode& mode) const
{
    const CGRect& v = display.visibleFrame;
    CGSize requested;
    if (const auto* absolute = std::get_if<CenterResizeMode::Absolute>(&mode.value)) {
        requested = {absolute->width, absolute->height};
    } else if (const auto* relative = std::get_if<CenterResizeMode::Relative>(&mode.value)) {
        requested = {v.width() * relative->widthFraction, v.height() * relative->heightFraction};
    } else {
        requested = {currentFrame.width(), currentFrame.height()};
    }
    // Zero and negative requests are raised to one point before the cap is applied.
    requested.width = std::max<CGFloat>(requested.width, 1);
    requested.height = std::max<CGFloat>(requested.height, 1);
    const CGSize size{std::min(area.width(), requested.width), std::min(area.height(), requested.height)};
    const CGPoint origin{v.minX() + (v.width() - size.width) * 0.5, v.minY() + (v.height() - size.height) * 0.5};
    return finalize({origin, size});
}

CGRect FrameCalculator::frameMovingToDisplay(const CGRect& current, const DisplayInfo& from, const DisplayInfo& to,
                                             bool proportional) const
{
    const CGRect& f = from.visibleFrame;
    const CGRect& t = to.visibleFrame;
    const CGFloat offsetX = current.minX() - f.minX();
    const CGFloat offsetY = current.minY() - f.minY();
    CGRect rect;
    // An empty source frame would mean dividing by zero, so that case keeps the plain offset and
    // size.
    if (proportional && f.width() > 0 && f.height() > 0) {
        // Moving from a frame 1000 wide at 0 to one 2000 wide at 1000 gives sx 2, so a window at x
        // 100, 300 wide, lands at 1200, 600 wide.
        const CGFloat sx = t.width() / f.width();
        const CGFloat sy = t.height() / f.height();
        rect = {t.minX() + offsetX * sx, t.minY() + offsetY * sy, current.width() * sx, current.height() * sy};
    } else {
        rect = {t.minX() + offsetX, t.minY() + offsetY, current.width(), current.height()};
    }
    return finalize(clamp(rect, t));
}

CGRect FrameCalculator::clamp(const CGRect& rect, const CGRect& bounds)
{
    // The size is cut first, so pulling the window back from the far edge cannot push it past the
    // near one. In bounds 0 to 1920, a width of 400 at x 1800 moves to 1520.
    const CGFloat width = std::min(rect.width(), bounds.width());
    const CGFloat height = std::min(rect.height(), bounds.height());
    CGFloat x = rect.origin.x;
    CGFloat y = rect.origin.y;
    if (x < bounds.minX()) {
        x = bounds.minX();
    }
    if (y < bounds.minY()) {
        y = bounds.minY();
    }
    if (x + width > bounds.maxX()) {
        x = bounds.maxX() - width;
    }
    if (y + height > bounds.maxY()) {
        y = bounds.maxY() - height;
    }
    return {x, y, width, height};
}

} // namespace movlet
