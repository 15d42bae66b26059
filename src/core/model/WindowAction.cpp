/*
 * Keeps the names, titles, symbols and grouping of window actions in two constant tables, and
 * answers every query from them. Forward lookups use the enum value as an array index, so table
 * rows and enumerators must stay in the same order. Reverse lookups and group listings walk
 * allWindowActions instead. The returned views point at string literals and stay valid for the
 * whole run.
 */
#include "model/WindowAction.h"

namespace movlet {

namespace {

struct ActionInfo {
    // The name written to settings documents. Renaming one makes decode reject documents that
    // still hold the old name.
    std::string_view raw;
    std::string_view title;
    std::string_view menuTitle;
    std::string_view symbol;
    ActionGroup group;
};

// Row n describes the enumerator with value n. A row out of place would still compile and give an
// action another one's name, title and group.
constexpr std::array<ActionInfo, 17> actionTable{{
    {"left", "Send Window Left", "Left Half", "rectangle.lefthalf.filled", ActionGroup::split},
    {"right", "Send Window Right", "Right Half", "rectangle.righthalf.filled", ActionGroup::split},
    {"up", "Send Window Up", "Top Half", "rectangle.tophalf.filled", ActionGroup::split},
    {"down", "Send Window Down", "Bottom Half", "rectangle.bottomhalf.filled", ActionGroup::split},
    {"upperLeft", "Send Window Upper Left", "Upper Left", "rectangle.inset.topleft.filled", ActionGroup::quadrant},
    {"upperRight", "Send Window Upper Right", "Upper Right", "rectangle.inset.topright.filled",
     ActionGroup::quadrant},
    {"lowerLeft", "Send Window Lower Left", "Lower Left", "rectangle.inset.bottomleft.filled",
     ActionGroup::quadrant},
    {"lowerRight", "Send Window Lower Right", "Lower Right", "rectangle.inset.bottomright.filled",
     ActionGroup::quadrant},
    {"previousMonitor", "Send Window Prev. Monitor", "Previous Display",
     "rectangle.lefthalf.inset.filled.arrow.left", ActionGroup::monitor},
    {"nextMonitor", "Send Window Next Monitor", "Next Display", "rectangle.righthalf.inset.filled.arrow.right",
     ActionGroup::monitor},
    {"spacePrevious", "Send Window Workspace Prev.", "Previous Workspace", "arrow.backward.square",
     ActionGroup::spaces},
    {"spaceNext", "Send Window Workspace Next", "Next Workspace", "arrow.forward.square", ActionGroup::spaces},
    {"spaceAbove", "Send Window Workspace Above", "Workspace Above", "arrow.up.square", ActionGroup::spaces},
    {"spaceBelow", "Send Window Workspace Below", "Workspace Below", "arrow.down.square", ActionGroup::spaces},
    {"fullScreen", "Make Window Full Screen", "Full Screen", "macwindow", ActionGroup::other},
    {"center", "Send Window Center", "Center", "rectangle.center.inset.filled", ActionGroup::other},
    {"snapBack", "SnapBack Window", "SnapBack", "arrow.uturn.backward", ActionGroup::other},
}};

struct GroupInfo {
    std::string_view raw;
    std::string_view menuTitle;
    std::string_view symbol;
};

// Follows the order of ActionGroup, where other comes third, before monitor and spaces.
constexpr std::array<GroupInfo, 5> groupTable{{
    {"split", "Halves", "rectangle.split.2x1"},
    {"quadrant", "Quarters", "rectangle.split.2x2"},
    {"other", "Window", "macwindow.on.rectangle"},
    {"monitor", "Displays", "display.2"},
    {"spaces", "Workspaces", "square.on.square"},
}};

// There is no bounds check, so the value must be a declared enumerator. For WindowAction::center,
// value 15, this picks the sixteenth row.
const ActionInfo& info(WindowAction action) { return actionTable[static_cast<std::size_t>(action)]; }
const GroupInfo& info(ActionGroup group) { return groupTable[static_cast<std::size_t>(group)]; }

} // namespace

std::string_view rawValue(WindowAction action) { return info(action).raw; }
std::string_view title(WindowAction action) { return info(action).title; }
std::string_view menuTitle(WindowAction action) { return info(action).menuTitle; }
std::string_view symbolName(WindowAction action) { return info(action).symbol; }
ActionGroup group(WindowAction action) { return info(action).group; }
// True for everything outside the spaces group, which includes monitor moves and snapBack.
bool isGeometric(WindowAction action) { return group(action) != ActionGroup::spaces; }

// A linear search with exact comparison, the inverse of rawValue. It relies on raw names being
// unique, and an unknown or empty name gives nothing.
std::optional<WindowAction> windowActionFromRawValue(std::string_view raw)
{
    for (WindowAction action : allWindowActions) {
        if (rawValue(action) == raw) {
            return action;
        }
    }
    return std::nullopt;
}

std::string_view rawValue(ActionGroup group) { return info(group).raw; }
std::string_view menuTitle(ActionGroup group) { return info(group).menuTitle; }
std::string_view symbolName(ActionGroup group) { return info(group).symbol; }

// Keeps the order of allWindowActions, so the monitor group gives previousMonitor and then
// nextMonitor.
std::vector<WindowAction> actions(ActionGroup group)
{
    std::vector<WindowAction> list;
    for (WindowAction action : allWindowActions) {
        // The qualifier is needed because the parameter named group hides the function.
        if (movlet::group(action) == group) {
            list.push_back(action);
        }
    }
    return list;
}

} // namespace movlet
