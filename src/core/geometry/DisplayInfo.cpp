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
        if (area > bestArea) {
            bestArea = area;
            best = &display;
        }
    }
    if (best != nullptr && bestArea > 0) {
        return *best;
    }

    const CGPoint centre = rect.center();
    best = &displays.front();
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
