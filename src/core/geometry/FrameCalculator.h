#pragma once

#include "geometry/DisplayInfo.h"
#include "geometry/LayoutConfig.h"
#include "model/WindowAction.h"

#include <optional>

namespace movlet {

// Pure arithmetic from an action to the frame a window should take.
// Allocation-free: it runs on every action and every preview redraw.
struct FrameCalculator {
    bool roundsToIntegerPoints = false;

    explicit FrameCalculator(bool roundsToIntegerPoints = false) : roundsToIntegerPoints(roundsToIntegerPoints) {}

    // Nothing for display moves, snap back, Space actions, or an empty usable area.
    std::optional<CGRect> frame(WindowAction action, const DisplayInfo& display, const CGRect& currentFrame,
                                const LayoutConfig& config, const CenterResizeMode& centerMode) const;

    static CGRect availableArea(const DisplayInfo& display, const EdgeMargins& edge);
    // False when the margins leave no area to place a window in: every action
    // that computes a frame answers unsupported on that display.
    static bool leavesRoom(const DisplayInfo& display, const EdgeMargins& edge);

    CGRect frameMovingToDisplay(const CGRect& current, const DisplayInfo& from, const DisplayInfo& to,
                                bool proportional) const;

    static CGRect clamp(const CGRect& rect, const CGRect& bounds);

    CGFloat snap(CGFloat value) const;
    CGRect finalize(const CGRect& rect) const;

private:
    CGRect split(WindowAction action, const CGRect& area, const PartitionMargins& partition,
                 const SplitRatio& ratio) const;
    CGRect centered(const DisplayInfo& display, const CGRect& area, const CGRect& currentFrame,
                    const CenterResizeMode& mode) const;
};

} // namespace movlet
