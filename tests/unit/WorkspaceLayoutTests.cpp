/*
 * Checks how a workspace number and a direction lead to the neighbouring workspace in a pager's
 * grid. The grid cases draw the expected grid by hand, and the test looks up what lies above and
 * below a cell in that drawing, so the expected values do not repeat the layout arithmetic. The
 * other tests cover counts and positions without a neighbour, and the reading of a layout from raw
 * property values, which falls back to one row when they make no sense.
 */
#include "window/WorkspaceLayout.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace movlet;

namespace {

using D = SpaceDirection;
using Layout = WorkspaceLayout;
using O = WorkspaceLayout::Orientation;
using C = WorkspaceLayout::Corner;
// The number window managers give a window shown on every workspace. Adding 1 to it wraps to 0, so
// it must not reach the step to the next workspace.
constexpr std::uint32_t sticky = 0xFFFFFFFF;
constexpr int empty = -1;

// A layout and what a pager shows for it: rows from top to bottom, each cell
// the number of the workspace drawn there.
struct GridCase {
    std::string name;
    Layout layout;
    std::uint32_t count;
    std::vector<std::vector<int>> picture;
};

// The row is signed because the one above the top row is -1, which would turn into a huge number
// if unsigned. Outside the drawing and on an empty cell there is no neighbour.
std::optional<std::uint32_t> drawnAt(const std::vector<std::vector<int>>& picture, long row, std::size_t column)
{
    if (row < 0 || row >= static_cast<long>(picture.size()) || column >= picture[row].size()
        || picture[row][column] == empty) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(picture[row][column]);
}

// GoogleTest finds this by its name and argument type and prints the case name in failures instead
// of raw bytes.
void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }

class WorkspaceGrid : public testing::TestWithParam<GridCase> {};

TEST_P(WorkspaceGrid, AboveAndBelowFollowThePictureAndPreviousNextTheNumbers)
{
    const GridCase& c = GetParam();
    for (std::size_t row = 0; row < c.picture.size(); ++row) {
        for (std::size_t column = 0; column < c.picture[row].size(); ++column) {
            if (c.picture[row][column] == empty) {
                continue;
            }
            const auto here = static_cast<std::uint32_t>(c.picture[row][column]);
            const long r = static_cast<long>(row);
            EXPECT_EQ(neighbourWorkspace(c.layout, c.count, here, D::above), drawnAt(c.picture, r - 1, column))
                << "above " << here;
            EXPECT_EQ(neighbourWorkspace(c.layout, c.count, here, D::below), drawnAt(c.picture, r + 1, column))
                << "below " << here;
            // Previous and next go by number, not by place: in RowsFromTopRight, drawn as 1 0 over
            // 3 2, next after 1 is 2, one row down. They stop at both ends and do not wrap.
            EXPECT_EQ(neighbourWorkspace(c.layout, c.count, here, D::previous),
                      here == 0 ? std::nullopt : std::optional(here - 1))
                << "previous " << here;
            EXPECT_EQ(neighbourWorkspace(c.layout, c.count, here, D::next),
                      here + 1 == c.count ? std::nullopt : std::optional(here + 1))
                << "next " << here;
        }
    }
}

// A zero is worked out from the other number: 5 workspaces in 3 columns need 2 rows, with one
// empty cell. A grid that is too small grows, so 6 workspaces in 2 columns get 3 rows. The huge
// numbers test the arithmetic: rounding 4 / 0xFFFFFFFF up by way of 4 + 0xFFFFFFFF - 1 would wrap
// to 2 in 32 bits and give 0 columns instead of 1.
INSTANTIATE_TEST_SUITE_P(
    Layouts, WorkspaceGrid,
    testing::Values(
        GridCase{"NoLayoutIsOneRow", Layout{}, 4, {{0, 1, 2, 3}}},
        GridCase{"OneRowOfFour", Layout{O::alongRows, 4, 1, C::topLeft}, 4, {{0, 1, 2, 3}}},
        GridCase{"FourRowsOfOne", Layout{O::alongRows, 1, 4, C::topLeft}, 4, {{0}, {1}, {2}, {3}}},
        GridCase{"OneColumnOfFour", Layout{O::alongColumns, 1, 4, C::topLeft}, 4, {{0}, {1}, {2}, {3}}},
        GridCase{"RowsFromTopLeft", Layout{O::alongRows, 2, 2, C::topLeft}, 4, {{0, 1}, {2, 3}}},
        GridCase{"RowsFromTopRight", Layout{O::alongRows, 2, 2, C::topRight}, 4, {{1, 0}, {3, 2}}},
        GridCase{"RowsFromBottomRight", Layout{O::alongRows, 2, 2, C::bottomRight}, 4, {{3, 2}, {1, 0}}},
        GridCase{"RowsFromBottomLeft", Layout{O::alongRows, 2, 2, C::bottomLeft}, 4, {{2, 3}, {0, 1}}},
        GridCase{"ColumnsFromTopLeft", Layout{O::alongColumns, 2, 2, C::topLeft}, 4, {{0, 2}, {1, 3}}},
        GridCase{"ColumnsFromTopRight", Layout{O::alongColumns, 2, 2, C::topRight}, 4, {{2, 0}, {3, 1}}},
        GridCase{"ColumnsFromBottomRight", Layout{O::alongColumns, 2, 2, C::bottomRight}, 4, {{3, 1}, {2, 0}}},
        GridCase{"ColumnsFromBottomLeft", Layout{O::alongColumns, 2, 2, C::bottomLeft}, 4, {{1, 3}, {0, 2}}},
        GridCase{"RowsDerivedFromColumns", Layout{O::alongRows, 3, 0, C::topLeft}, 5, {{0, 1, 2}, {3, 4, empty}}},
        GridCase{"ColumnsDerivedFromRows", Layout{O::alongColumns, 0, 2, C::topLeft}, 5, {{0, 2, 4}, {1, 3, empty}}},
        GridCase{"TooFewCellsGrowsRows", Layout{O::alongRows, 2, 1, C::topLeft}, 6, {{0, 1}, {2, 3}, {4, 5}}},
        GridCase{"HugeColumnsAreOneRow", Layout{O::alongRows, 0xFFFFFFFF, 2, C::topLeft}, 4, {{0, 1, 2, 3}}},
        GridCase{"HugeRowsAreOneColumn", Layout{O::alongRows, 0, 0xFFFFFFFF, C::topLeft}, 4, {{0}, {1}, {2}, {3}}},
        GridCase{"HugeBothAlongColumns", Layout{O::alongColumns, 0xFFFFFFFF, 0xFFFFFFFF, C::bottomLeft}, 3,
                 {{2}, {1}, {0}}}),
    [](const testing::TestParamInfo<GridCase>& info) { return info.param.name; });

TEST(WorkspaceLayout, NoNeighbourForCountsThatAreNoChoiceOrNotBelievable)
{
    const Layout grid{O::alongRows, 2, 2, C::topLeft};
    for (const std::uint32_t count : {0u, 1u, maximumWorkspaceCount + 1, 100000u, 0xFFFFFFFFu}) {
        for (const D direction : {D::previous, D::next, D::above, D::below}) {
            EXPECT_EQ(neighbourWorkspace(grid, count, 0, direction), std::nullopt) << count;
        }
    }
    // The maximum itself is still accepted: from the last workspace but one, next gives the last.
    EXPECT_EQ(neighbourWorkspace(Layout{}, maximumWorkspaceCount, maximumWorkspaceCount - 2, D::next),
              maximumWorkspaceCount - 1);
}

TEST(WorkspaceLayout, NoNeighbourForAWindowOnEveryWorkspaceOrPastTheCount)
{
    const Layout grid{O::alongRows, 2, 2, C::topLeft};
    // With 4 workspaces the last number is 3, so 4 is the first one out of range.
    for (const std::uint32_t current : {4u, 5u, 1000u, sticky}) {
        for (const D direction : {D::previous, D::next, D::above, D::below}) {
            EXPECT_EQ(neighbourWorkspace(grid, 4, current, direction), std::nullopt) << current;
        }
    }
}

TEST(WorkspaceLayout, PropertyValuesThatAreNoLayoutMeanOneRow)
{
    using V = std::vector<std::uint32_t>;
    // In turn: too few values, neither columns nor rows given, an orientation other than 0 or 1,
    // and a corner above 3. One bad value discards the whole layout, even if the others are
    // usable.
    for (const V& values : {V{}, V{0, 2}, V{0, 0, 0}, V{0, 0, 0, 1}, V{2, 2, 2}, V{0xFFFFFFFF, 2, 2},
                            V{0, 2, 2, 4}, V{1, 2, 2, 0xFFFFFFFF}}) {
        EXPECT_EQ(Layout::fromValues(values), Layout{}) << testing::PrintToString(values);
    }
}

TEST(WorkspaceLayout, PropertyValuesReadAsOrientationColumnsRowsAndCorner)
{
    using V = std::vector<std::uint32_t>;
    EXPECT_EQ(Layout::fromValues(V{1, 3, 2, 2}), (Layout{O::alongColumns, 3, 2, C::bottomRight}));
    EXPECT_EQ(Layout::fromValues(V{0, 2, 2}), (Layout{O::alongRows, 2, 2, C::topLeft})) << "the corner is optional";
    // One zero is fine as long as the other number is given, and values after the fourth are
    // ignored.
    EXPECT_EQ(Layout::fromValues(V{0, 0, 2, 3, 99}), (Layout{O::alongRows, 0, 2, C::bottomLeft}));
}

} // namespace
