/*
 * Decides which display a rectangle belongs to, pulls a rectangle that lies on no display back
 * onto one, and puts displays in reading order. broughtOntoADisplay takes its target from
 * displayContaining, so a stray window goes to the display whose centre is nearest its own.
 * Neither function keeps state, and an empty display list gives no display and no move.
 */
#include "geometry/DisplayInfo.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace movlet {

std::optional<DisplayInfo> displayContaining(std::span<const DisplayInfo> displays, const CGRect& rect)
{
    if (displays.empty()) {
        return std::nullopt;
    }
    const DisplayInfo* best = nullptr;
    CGFloat bestArea = -1;
    for (const DisplayInfo& display : displays) {
        const CGRect overlap = display.frame.intersection(rect);
        const CGFloat area = overlap.isNull() ? 0 : overlap.width() * overlap.height();
        // Strictly greater, so a window split evenly between two displays goes to the one earlier
        // in the list.
        if (area > bestArea) {
            bestArea = area;
            best = &display;
        }
    }
    // A window that merely touches an edge has zero area here and is placed by centre distance
    // instead.
    if (best != nullptr && bestArea > 0) {
        return *best;
    }

    const CGPoint centre = rect.center();
    best = &displays.front();
    // Squared distances rank the same as real ones, so no square root is needed.
    CGFloat bestDistance = best->frame.center().distanceSquared(centre);
    for (const DisplayInfo& display : displays.subspan(1)) {
        const CGFloat distance = display.frame.center().distanceSquared(centre);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = &display;
        }
    }
    return *best;
}

namespace {

bool overlaps(const CGRect& a, const CGRect& b)
{
    // Touching edges give a zero-size rectangle rather than a null one, hence the size tests.
    const CGRect overlap = a.intersection(b);
    return !overlap.isNull() && overlap.width() > 0 && overlap.height() > 0;
}

// The start of a span of `length` (at most `room`) moved the least distance
// into [lower, lower + room].
CGFloat clampedStart(CGFloat start, CGFloat length, CGFloat lower, CGFloat room)
{
    // With lower 0 and room 1920, a span of 300 starting at 1900 moves to 1620, and one starting
    // at -50 moves to 0.
    return std::max(lower, std::min(start, lower + room - length));
}

} // namespace

CGRect broughtOntoADisplay(const CGRect& frame, std::span<const DisplayInfo> displays)
{
    const auto onOne = std::any_of(displays.begin(), displays.end(),
                                   [&frame](const DisplayInfo& d) { return overlaps(d.frame, frame); });
    const std::optional<DisplayInfo> nearest = displayContaining(displays, frame);
    if (onOne || !nearest) {
        return frame;
    }
    const CGRect area = nearest->visibleFrame.width() > 0 && nearest->visibleFrame.height() > 0
        ? nearest->visibleFrame.standardized()
        : nearest->frame.standardized();
    const CGRect from = frame.standardized();
    // The size is cut to the area first because clampedStart needs a length that fits the room.
    const CGFloat width = std::min(from.width(), area.width());
    const CGFloat height = std::min(from.height(), area.height());
    return {clampedStart(from.minX(), width, area.minX(), area.width()),
            clampedStart(from.minY(), height, area.minY(), area.height()), width, height};
}

std::vector<DisplayInfo> ScreenProviding::orderedDisplays() const
{
    std::vector<DisplayInfo> list = displays();
    // NaN sorts last so the comparison stays a strict weak order.
    const auto key = [](CGFloat v) { return std::isnan(v) ? std::numeric_limits<CGFloat>::infinity() : v; };
    std::stable_sort(list.begin(), list.end(), [&key](const DisplayInfo& a, const DisplayInfo& b) {
        const CGFloat ax = key(a.frame.minX());
        const CGFloat bx = key(b.frame.minX());
        if (ax != bx) {
            return ax < bx;
        }
        return key(a.frame.minY()) < key(b.frame.minY());
    });
    return list;
}

} // namespace movlet
