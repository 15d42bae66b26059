/*
 * Holds the settings for computing window frames: margins at display edges, gaps between windows,
 * split ratios and how a centred window gets its size. They are plain values that compare field by
 * field. Margins and gaps have a switch beside their numbers, so they can be turned off without
 * losing the numbers.
 */
#pragma once

#include "geometry/Geometry.h"

#include <variant>

namespace movlet {

// effective() fills these by position, so the field order has to stay top, left, right, bottom.
struct EdgeInsets {
    CGFloat top = 0;
    CGFloat left = 0;
    CGFloat right = 0;
    CGFloat bottom = 0;

    bool operator==(const EdgeInsets&) const = default;
};

// Space kept free along the edges of a display's usable area.
struct EdgeMargins {
    bool enabled = false;
    CGFloat top = 0;
    CGFloat left = 0;
    CGFloat right = 0;
    CGFloat bottom = 0;

    static const EdgeMargins disabled;

    bool operator==(const EdgeMargins&) const = default;
    // Gives zeros when switched off, so callers can subtract the result without checking.
    EdgeInsets effective() const { return enabled ? EdgeInsets{top, left, right, bottom} : EdgeInsets{}; }
};

// Gaps kept between windows that share a display.
struct PartitionMargins {
    bool enabled = false;
    CGFloat horizontal = 0;
    CGFloat vertical = 0;

    static const PartitionMargins disabled;

    bool operator==(const PartitionMargins&) const = default;
    CGFloat effectiveHorizontal() const { return enabled ? horizontal : 0; }
    CGFloat effectiveVertical() const { return enabled ? vertical : 0; }
};

// Where a division line falls; the constructor keeps both in [0.05, 0.95].
struct SplitRatio {
    // The left side's share of the width once the gap is taken off; vertical is the top's share of
    // the height.
    CGFloat horizontal = 0.5;
    CGFloat vertical = 0.5;

    SplitRatio() = default;
    // Clamping happens here and not on later assignment to the fields: 0 becomes 0.05 and 1
    // becomes 0.95.
    SplitRatio(CGFloat horizontal, CGFloat vertical) : horizontal(clamp(horizontal)), vertical(clamp(vertical)) {}

    static const SplitRatio centered;
    static CGFloat clamp(CGFloat value);

    bool operator==(const SplitRatio&) const = default;
};

struct LayoutConfig {
    EdgeMargins edge;
    PartitionMargins partition;
    SplitRatio splitRatio;
    // Used for the corners, while splitRatio serves the halves.
    SplitRatio quarterRatio;

    bool operator==(const LayoutConfig&) const = default;
};

// How `center` sizes the window.
struct CenterResizeMode {
    struct KeepSize {
        bool operator==(const KeepSize&) const = default;
    };
    struct Absolute {
        CGFloat width = 0;
        CGFloat height = 0;
        bool operator==(const Absolute&) const = default;
    };
    // Fractions of the visible frame before margins, so 0.5 of 1920 asks for 960.
    struct Relative {
        CGFloat widthFraction = 0;
        CGFloat heightFraction = 0;
        bool operator==(const Relative&) const = default;
    };

    // KeepSize comes first, so a default-constructed mode keeps the window's size.
    std::variant<KeepSize, Absolute, Relative> value;

    static CenterResizeMode keepSize() { return {KeepSize{}}; }
    static CenterResizeMode absolute(CGFloat width, CGFloat height) { return {Absolute{width, height}}; }
    static CenterResizeMode relative(CGFloat widthFraction, CGFloat heightFraction)
    {
        return {Relative{widthFraction, heightFraction}};
    }

    bool operator==(const CenterResizeMode&) const = default;
};

} // namespace movlet
