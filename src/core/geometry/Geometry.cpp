/*
 * Provides the rectangle arithmetic and tolerance comparisons that the layout code builds on.
 * Sizes may be negative, and the derived edges and sizes allow for that, so callers can use them
 * without standardizing first. An intersection that finds nothing returns the null rectangle,
 * which is distinct from the zero-size rectangle left by touching edges.
 */
#include "geometry/Geometry.h"

#include <algorithm>
#include <cmath>

namespace movlet {

namespace {
bool within(CGFloat a, CGFloat b, CGFloat tolerance)
{
    // Equal infinities fail too, since their difference is NaN, so two null rectangles are not
    // approximately equal although == holds for them.
    return std::fabs(a - b) <= tolerance; // false for NaN
}

bool hasNaN(const CGRect& r)
{
    return std::isnan(r.origin.x) || std::isnan(r.origin.y) || std::isnan(r.size.width) || std::isnan(r.size.height);
}
} // namespace

CGFloat CGPoint::distanceSquared(const CGPoint& other) const
{
    const CGFloat dx = x - other.x;
    const CGFloat dy = y - other.y;
    return dx * dx + dy * dy;
}

bool CGPoint::approximatelyEquals(const CGPoint& other, CGFloat tolerance) const
{
    return within(x, other.x, tolerance) && within(y, other.y, tolerance);
}

bool CGSize::approximatelyEquals(const CGSize& other, CGFloat tolerance) const
{
    return within(width, other.width, tolerance) && within(height, other.height, tolerance);
}

bool CGRect::isNull() const
{
    // The origin alone marks a null rectangle; the size is not looked at.
    return std::isinf(origin.x) && origin.x > 0 && std::isinf(origin.y) && origin.y > 0;
}

CGRect CGRect::standardized() const
{
    CGRect r = *this;
    if (r.size.width < 0) {
        // The origin moves before the sign flips: x 100 with width -30 becomes x 70 with width 30.
        r.origin.x += r.size.width;
        r.size.width = -r.size.width;
    }
    if (r.size.height < 0) {
        r.origin.y += r.size.height;
        r.size.height = -r.size.height;
    }
    return r;
}

CGFloat CGRect::minX() const { return std::min(origin.x, origin.x + size.width); }
CGFloat CGRect::minY() const { return std::min(origin.y, origin.y + size.height); }
CGFloat CGRect::maxX() const { return std::max(origin.x, origin.x + size.width); }
CGFloat CGRect::maxY() const { return std::max(origin.y, origin.y + size.height); }
// The signed size already leads to the middle: 100 with width -30 gives 85, halfway between 70 and
// 100.
CGFloat CGRect::midX() const { return origin.x + size.width * 0.5; }
CGFloat CGRect::midY() const { return origin.y + size.height * 0.5; }
CGFloat CGRect::width() const { return std::fabs(size.width); }
CGFloat CGRect::height() const { return std::fabs(size.height); }

CGRect CGRect::intersection(const CGRect& other) const
{
    // std::max and std::min drop a NaN in one argument order only, so NaN is
    // caught here to keep the result null and the operation symmetric.
    if (isNull() || other.isNull() || hasNaN(*this) || hasNaN(other)) {
        return null();
    }
    const CGRect a = standardized();
    const CGRect b = other.standardized();
    // Spans 0 to 100 and 60 to 200 overlap from 60 to 100, a width of 40.
    const CGFloat x0 = std::max(a.minX(), b.minX());
    const CGFloat y0 = std::max(a.minY(), b.minY());
    const CGFloat x1 = std::min(a.maxX(), b.maxX());
    const CGFloat y1 = std::min(a.maxY(), b.maxY());
    // Closed spans: rectangles that touch along an edge intersect in a
    // zero-size rectangle.
    if (!(x1 >= x0 && y1 >= y0)) {
        return null();
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool CGRect::approximatelyEquals(const CGRect& other, CGFloat tolerance) const
{
    // Compares derived values, so x 100 with width -30 matches x 70 with width 30, which == treats
    // as different.
    return within(minX(), other.minX(), tolerance) && within(minY(), other.minY(), tolerance)
        && within(width(), other.width(), tolerance) && within(height(), other.height(), tolerance);
}

} // namespace movlet
