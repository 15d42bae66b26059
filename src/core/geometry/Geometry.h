#pragma once

#include <limits>

namespace movlet {

using CGFloat = double;

struct CGPoint {
    CGFloat x = 0;
    CGFloat y = 0;

    bool operator==(const CGPoint&) const = default;
    CGFloat distanceSquared(const CGPoint& other) const;
    bool approximatelyEquals(const CGPoint& other, CGFloat tolerance) const;
};

struct CGSize {
    CGFloat width = 0;
    CGFloat height = 0;

    bool operator==(const CGSize&) const = default;
    bool approximatelyEquals(const CGSize& other, CGFloat tolerance) const;
};

// Derived values (minX, width, ...) are those of the standardized rectangle:
// a negative width or height extends the other way.
struct CGRect {
    CGPoint origin;
    CGSize size;

    constexpr CGRect() = default;
    constexpr CGRect(CGPoint o, CGSize s) : origin(o), size(s) {}
    constexpr CGRect(CGFloat x, CGFloat y, CGFloat w, CGFloat h) : origin{x, y}, size{w, h} {}

    static constexpr CGRect null()
    {
        constexpr CGFloat inf = std::numeric_limits<CGFloat>::infinity();
        return {inf, inf, 0, 0};
    }

    bool operator==(const CGRect&) const = default;

    bool isNull() const;
    CGRect standardized() const;
    CGFloat minX() const;
    CGFloat minY() const;
    CGFloat maxX() const;
    CGFloat maxY() const;
    CGFloat midX() const;
    CGFloat midY() const;
    CGFloat width() const;
    CGFloat height() const;
    CGPoint center() const { return {midX(), midY()}; }

    // The overlapping rectangle, or the null rectangle when they do not overlap.
    CGRect intersection(const CGRect& other) const;
    bool approximatelyEquals(const CGRect& other, CGFloat tolerance) const;
};

} // namespace movlet
