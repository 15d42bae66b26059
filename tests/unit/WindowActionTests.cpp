/*
 * Checks the fixed texts of window actions and action groups by keeping an expected copy here and
 * comparing entry by entry. One index picks a row here and the action at the same place in
 * allWindowActions, so the order is compared along with the texts. The group test lists the
 * actions of each group and adds them up against the full list. A new action or a changed order
 * therefore has to be entered here too.
 */
#include "CoreTestPrinters.h"

#include "model/WindowAction.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace movlet;

namespace {

struct ActionRow {
    WindowAction action;
    std::string_view raw;
    std::string_view title;
    std::string_view menuTitle;
    std::string_view symbol;
    ActionGroup group;
    // False for the four rows of the spaces group and true for the rest, so moves to another
    // display count as geometric too.
    bool geometric;
};

using A = WindowAction;
using G = ActionGroup;

// Declaration order matters: it is the order of menus and reports.
const ActionRow catalogue[] = {
    {A::left, "left", "Send Window Left", "Left Half", "rectangle.lefthalf.filled", G::split, true},
    {A::right, "right", "Send Window Right", "Right Half", "rectangle.righthalf.filled", G::split, true},
    {A::up, "up", "Send Window Up", "Top Half", "rectangle.tophalf.filled", G::split, true},
    {A::down, "down", "Send Window Down", "Bottom Half", "rectangle.bottomhalf.filled", G::split, true},
    {A::upperLeft, "upperLeft", "Send Window Upper Left", "Upper Left", "rectangle.inset.topleft.filled",
     G::quadrant, true},
    {A::upperRight, "upperRight", "Send Window Upper Right", "Upper Right", "rectangle.inset.topright.filled",
     G::quadrant, true},
    {A::lowerLeft, "lowerLeft", "Send Window Lower Left", "Lower Left", "rectangle.inset.bottomleft.filled",
     G::quadrant, true},
    {A::lowerRight, "lowerRight", "Send Window Lower Right", "Lower Right", "rectangle.inset.bottomright.filled",
     G::quadrant, true},
    {A::previousMonitor, "previousMonitor", "Send Window Prev. Monitor", "Previous Display",
     "rectangle.lefthalf.inset.filled.arrow.left", G::monitor, true},
    {A::nextMonitor, "nextMonitor", "Send Window Next Monitor", "Next Display",
     "rectangle.righthalf.inset.filled.arrow.right", G::monitor, true},
    {A::spacePrevious, "spacePrevious", "Send Window Workspace Prev.", "Previous Workspace", "arrow.backward.square",
     G::spaces, false},
    {A::spaceNext, "spaceNext", "Send Window Workspace Next", "Next Workspace", "arrow.forward.square", G::spaces,
     false},
    {A::spaceAbove, "spaceAbove", "Send Window Workspace Above", "Workspace Above", "arrow.up.square", G::spaces,
     false},
    {A::spaceBelow, "spaceBelow", "Send Window Workspace Below", "Workspace Below", "arrow.down.square", G::spaces,
     false},
    {A::fullScreen, "fullScreen", "Make Window Full Screen", "Full Screen", "macwindow", G::other, true},
    {A::center, "center", "Send Window Center", "Center", "rectangle.center.inset.filled", G::other, true},
    {A::snapBack, "snapBack", "SnapBack Window", "SnapBack", "arrow.uturn.backward", G::other, true},
};

// The parameter is an index, not an action, because the position is under test as well: index 8
// has to give previousMonitor in both lists.
class ActionCatalogue : public testing::TestWithParam<std::size_t> {};

TEST_P(ActionCatalogue, HasItsTextsGroupAndPosition)
{
    const ActionRow& row = catalogue[GetParam()];
    EXPECT_EQ(allWindowActions[GetParam()], row.action);
    EXPECT_EQ(rawValue(row.action), row.raw);
    EXPECT_EQ(title(row.action), row.title);
    EXPECT_EQ(menuTitle(row.action), row.menuTitle);
    EXPECT_EQ(symbolName(row.action), row.symbol);
    EXPECT_EQ(group(row.action), row.group);
    EXPECT_EQ(isGeometric(row.action), row.geometric);
    EXPECT_EQ(windowActionFromRawValue(row.raw), row.action);
}

// The range follows the table's size, so a new row gets its own test without a change here.
// GoogleTest wants unique names of letters, digits and underscores, which the raw names satisfy
// and titles with spaces would not.
INSTANTIATE_TEST_SUITE_P(AllSeventeen, ActionCatalogue, testing::Range<std::size_t>(0, std::size(catalogue)),
                         [](const auto& info) { return std::string(catalogue[info.param].raw); });

TEST(WindowActionRawValue, MatchesOnlyTheExactCaseName)
{
    // The parameterized tests run over the rows of the table, so this count is what notices an
    // action added to allWindowActions without a row.
    EXPECT_EQ(allWindowActions.size(), 17u);
    for (const char* text : {"Left", "LEFT", "Left Half", " left", "left ", "", "spaceabove", "snap back"}) {
        EXPECT_EQ(windowActionFromRawValue(text), std::nullopt) << '"' << text << '"';
    }
    // The length of 6 carries the zero byte and the x into the view. A lookup that stopped at the
    // zero byte would see left and match.
    EXPECT_EQ(windowActionFromRawValue(std::string_view("left\0x", 6)), std::nullopt);
}

struct GroupRow {
    ActionGroup group;
    std::string_view raw;
    std::string_view menuTitle;
    std::string_view symbol;
    std::vector<WindowAction> actions;
};

TEST(ActionGroups, HaveTheirTextsAndActionsInActionOrder)
{
    const GroupRow groups[] = {
        {G::split, "split", "Halves", "rectangle.split.2x1", {A::left, A::right, A::up, A::down}},
        {G::quadrant, "quadrant", "Quarters", "rectangle.split.2x2",
         {A::upperLeft, A::upperRight, A::lowerLeft, A::lowerRight}},
        {G::other, "other", "Window", "macwindow.on.rectangle", {A::fullScreen, A::center, A::snapBack}},
        {G::monitor, "monitor", "Displays", "display.2", {A::previousMonitor, A::nextMonitor}},
        {G::spaces, "spaces", "Workspaces", "square.on.square",
         {A::spacePrevious, A::spaceNext, A::spaceAbove, A::spaceBelow}},
    };
    // A fatal check, since the loop indexes allActionGroups by the rows here. The groups have an
    // order of their own: other comes before monitor and spaces, though its actions come last.
    ASSERT_EQ(allActionGroups.size(), std::size(groups));
    // A multiset keeps duplicates, so an action listed in two groups makes 18 entries instead of 4
    // + 4 + 3 + 2 + 4 = 17; a set would hide it.
    std::multiset<WindowAction> seen;
    for (std::size_t i = 0; i < std::size(groups); ++i) {
        const GroupRow& row = groups[i];
        SCOPED_TRACE(std::string(row.raw));
        EXPECT_EQ(allActionGroups[i], row.group);
        EXPECT_EQ(rawValue(row.group), row.raw);
        EXPECT_EQ(menuTitle(row.group), row.menuTitle);
        EXPECT_EQ(symbolName(row.group), row.symbol);
        EXPECT_EQ(actions(row.group), row.actions);
        seen.insert(row.actions.begin(), row.actions.end());
    }
    EXPECT_EQ(seen, (std::multiset<WindowAction>(allWindowActions.begin(), allWindowActions.end())))
        << "every action in exactly one group";
}

} // namespace
