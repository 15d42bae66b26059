/*
 * Turns raw strut values into a structure and cuts a monitor's rectangle down by the struts that
 * touch it. Struts are measured from the edges of the whole root, not of a monitor, so each is
 * first turned into a root coordinate and then tested against the monitor.
 */
#include "UsableArea.h"

#include <algorithm>

namespace movlet {

std::optional<Strut> Strut::fromValues(std::span<const std::uint32_t> v, std::uint32_t rootWidth,
                                       std::uint32_t rootHeight)
{
    Strut s;
    if (v.size() >= 12) {
        s = {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11]};
    } else if (v.size() >= 4) {
        // The four-value form has no extents, so each strut spans its whole side: on a 1920 by
        // 1080 root, 0 to 1079 and 0 to 1919. The zero checks stop the unsigned subtraction from
        // wrapping.
        const std::uint32_t maxY = rootHeight ? rootHeight - 1 : 0;
        const std::uint32_t maxX = rootWidth ? rootWidth - 1 : 0;
        s = {v[0], v[1], v[2], v[3], 0, maxY, 0, maxY, 0, maxX, 0, maxX};
    } else {
        return std::nullopt;
    }
    return s;
}

namespace {

bool overlaps(double start, double endInclusive, double min, double max)
{
    // The strut's end is inclusive, the monitor's maximum exclusive: 0 to 1919 misses a monitor
    // starting at 1920. A reversed range never overlaps.
    return endInclusive >= start && start < max && endInclusive + 1 > min;
}

} // namespace

CGRect usableArea(const CGRect& monitor, std::span<const Strut> struts, std::uint32_t rootWidth,
                  std::uint32_t rootHeight)
{
    double minX = monitor.minX(), maxX = monitor.maxX(), minY = monitor.minY(), maxY = monitor.maxY();
    const double w = monitor.width(), h = monitor.height();
    for (const Strut& s : struts) {
        if (s.left > 0 && overlaps(s.leftStartY, s.leftEndY, monitor.minY(), monitor.maxY())) {
            const double edge = s.left;
            // On a monitor spanning 1920 to 3840, a left strut of 1960 moves the edge to 1960,
            // while one of 40 ends before it and is ignored. One that would cover the full width
            // is ignored too.
            if (edge > monitor.minX() && edge - monitor.minX() < w) {
                // Struts on one side don't add up; the deepest wins.
                minX = std::max(minX, edge);
            }
        }
        if (s.right > 0 && s.right <= rootWidth
            && overlaps(s.rightStartY, s.rightEndY, monitor.minY(), monitor.maxY())) {
            const double edge = static_cast<double>(rootWidth) - s.right;
            if (edge < monitor.maxX() && monitor.maxX() - edge < w) {
                maxX = std::min(maxX, edge);
            }
        }
        if (s.top > 0 && overlaps(s.topStartX, s.topEndX, monitor.minX(), monitor.maxX())) {
            const double edge = s.top;
            if (edge > monitor.minY() && edge - monitor.minY() < h) {
                minY = std::max(minY, edge);
            }
        }
        if (s.bottom > 0 && s.bottom <= rootHeight
            && overlaps(s.bottomStartX, s.bottomEndX, monitor.minX(), monitor.maxX())) {
            const double edge = static_cast<double>(rootHeight) - s.bottom;
            if (edge < monitor.maxY() && monitor.maxY() - edge < h) {
                maxY = std::min(maxY, edge);
            }
        }
    }
    // Opposing struts can cross, such as 1000 from each side of a 1920-wide monitor; the whole
    // monitor is then returned.
    if (maxX <= minX || maxY <= minY) {
        return monitor;
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

} // namespace movlet
