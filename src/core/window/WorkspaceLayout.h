#pragma once

#include "window/SpaceMoving.h"

#include <cstdint>
#include <optional>
#include <span>

namespace movlet {

// How a window manager's workspaces sit in a grid, as a pager publishes it
// (_NET_DESKTOP_LAYOUT): numbered along rows or along columns, starting in
// one corner. Zero columns or zero rows means "as many as the count needs".
struct WorkspaceLayout {
    enum class Orientation : std::uint8_t { alongRows, alongColumns };
    enum class Corner : std::uint8_t { topLeft, topRight, bottomRight, bottomLeft };

    Orientation orientation = Orientation::alongRows;
    std::uint32_t columns = 0;
    std::uint32_t rows = 1;
    Corner startingCorner = Corner::topLeft;

    bool operator==(const WorkspaceLayout&) const = default;

    // The property's values (orientation, columns, rows, optional starting
    // corner); one row when they are missing or do not describe a layout.
    static WorkspaceLayout fromValues(std::span<const std::uint32_t> values);
};

// More workspaces than this is not a count a window manager means.
inline constexpr std::uint32_t maximumWorkspaceCount = 1024;

// The workspace one step from `current` out of `count`: previous and next in
// the layout's numbering, above and below one row up or down in its grid.
// Nothing past the first or last workspace, off the grid, onto an empty cell,
// for a single workspace, an implausible count, or a `current` that is not
// one of them (a window on all workspaces has 0xFFFFFFFF).
std::optional<std::uint32_t> neighbourWorkspace(const WorkspaceLayout& layout, std::uint32_t count,
                                                std::uint32_t current, SpaceDirection direction);

} // namespace movlet
