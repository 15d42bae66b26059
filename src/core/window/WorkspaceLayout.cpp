/*
 * Works out which workspace lies one step away in a pager's grid. Published values are first
 * turned into a layout, with a single row as the fallback, and neighbourWorkspace() then turns a
 * workspace number into a grid position, moves it and turns it back. It is pure arithmetic with no
 * stored state.
 */
#include "window/WorkspaceLayout.h"

#include <algorithm>

namespace movlet {

namespace {

// Rounds up without adding to the dividend first, so large values cannot overflow. The divisor
// must not be zero.
std::uint32_t ceilingOfQuotient(std::uint32_t dividend, std::uint32_t divisor)
{
    return dividend / divisor + (dividend % divisor != 0 ? 1 : 0);
}

} // namespace

WorkspaceLayout WorkspaceLayout::fromValues(std::span<const std::uint32_t> values)
{
    // The corner is optional, but a fourth value that is present must be one of the four
    // enumerators, since it is cast to Corner below.
    const bool knownCorner = values.size() < 4 || values[3] <= 3;
    if (values.size() < 3 || values[0] > 1 || !knownCorner || (values[1] == 0 && values[2] == 0)) {
        return {};
    }
    return {static_cast<Orientation>(values[0]), values[1], values[2],
            values.size() > 3 ? static_cast<Corner>(values[3]) : Corner::topLeft};
}

std::optional<std::uint32_t> neighbourWorkspace(const WorkspaceLayout& layout, std::uint32_t count,
                                                std::uint32_t current, SpaceDirection direction)
{
    if (count < 2 || count > maximumWorkspaceCount || current >= count) {
        return std::nullopt;
    }
    if (direction == SpaceDirection::previous) {
        return current == 0 ? std::nullopt : std::optional(current - 1);
    }
    if (direction == SpaceDirection::next) {
        return current + 1 < count ? std::optional(current + 1) : std::nullopt;
    }

    // Numbering runs along lines (rows or columns) of `lineLength` cells; a
    // layout that gives too few cells for the count grows more lines.
    const bool alongRows = layout.orientation == WorkspaceLayout::Orientation::alongRows;
    std::uint32_t lineLength = alongRows ? layout.columns : layout.rows;
    const std::uint32_t lines = alongRows ? layout.rows : layout.columns;
    if (lineLength == 0) {
        // The missing dimension follows from the other one: six workspaces in two rows give lines
        // of three.
        lineLength = lines == 0 ? count : ceilingOfQuotient(count, std::min(lines, count));
    }
    // Published dimensions can be huge; capping at count, itself at most 1024, keeps the products
    // below within 32 bits.
    lineLength = std::min(lineLength, count);
    const std::uint32_t lineCount = ceilingOfQuotient(count, lineLength);

    const std::uint32_t line = current / lineLength;
    const std::uint32_t place = current % lineLength;
    const std::uint32_t row = alongRows ? line : place;
    const std::uint32_t rowCount = alongRows ? lineCount : lineLength;
    // Left or right does not matter here, because only vertical moves reach this point.
    const bool numberedFromTop = layout.startingCorner == WorkspaceLayout::Corner::topLeft
        || layout.startingCorner == WorkspaceLayout::Corner::topRight;
    // Up lowers the row number when the numbering starts at the top.
    const bool towardsFirstRow = (direction == SpaceDirection::above) == numberedFromTop;
    if (towardsFirstRow ? row == 0 : row + 1 >= rowCount) {
        return std::nullopt;
    }
    const std::uint32_t newRow = towardsFirstRow ? row - 1 : row + 1;
    const std::uint32_t target = alongRows ? newRow * lineLength + place : line * lineLength + newRow;
    // The last line may be short: with five workspaces in rows of three, the cell below 2 would be
    // 5, which does not exist.
    return target < count ? std::optional(target) : std::nullopt;
}

} // namespace movlet
