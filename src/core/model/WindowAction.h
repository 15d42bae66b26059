/*
 * Declares the window actions, their groups and the lookups over them. The enumerators run from
 * zero without gaps, and their values index the tables behind these functions, so adding or moving
 * one means changing the enum, its list and its table together. Settings store the raw names, not
 * the numbers.
 */
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace movlet {

// The order must match the group table.
enum class ActionGroup : std::uint8_t { split, quadrant, other, monitor, spaces };

// Declaration order is the order of menus, the shortcuts pane and reports.
enum class WindowAction : std::uint8_t {
    left,
    right,
    up,
    down,
    upperLeft,
    upperRight,
    lowerLeft,
    lowerRight,
    previousMonitor,
    nextMonitor,
    spacePrevious,
    spaceNext,
    spaceAbove,
    spaceBelow,
    fullScreen,
    center,
    snapBack,
};

// Has to name each action once. One left out could not be found by its raw name and would be
// missing from the default visible set.
inline constexpr std::array<WindowAction, 17> allWindowActions{
    WindowAction::left,          WindowAction::right,           WindowAction::up,
    WindowAction::down,          WindowAction::upperLeft,       WindowAction::upperRight,
    WindowAction::lowerLeft,     WindowAction::lowerRight,      WindowAction::previousMonitor,
    WindowAction::nextMonitor,   WindowAction::spacePrevious,   WindowAction::spaceNext,
    WindowAction::spaceAbove,    WindowAction::spaceBelow,      WindowAction::fullScreen,
    WindowAction::center,        WindowAction::snapBack,
};

inline constexpr std::array<ActionGroup, 5> allActionGroups{
    ActionGroup::split, ActionGroup::quadrant, ActionGroup::other, ActionGroup::monitor, ActionGroup::spaces,
};

std::string_view rawValue(WindowAction action);
// Gives nothing for an unknown name, which the settings decoder treats as an error.
std::optional<WindowAction> windowActionFromRawValue(std::string_view raw);
std::string_view title(WindowAction action);
std::string_view menuTitle(WindowAction action);
std::string_view symbolName(WindowAction action);
ActionGroup group(WindowAction action);
bool isGeometric(WindowAction action);

std::string_view rawValue(ActionGroup group);
std::string_view menuTitle(ActionGroup group);
std::string_view symbolName(ActionGroup group);
std::vector<WindowAction> actions(ActionGroup group);

} // namespace movlet
