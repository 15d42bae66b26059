/*
 * Maps each settings pane to its fixed texts through one table and defines the sidebar groups.
 */
#include "Pane.h"

namespace movlet {

namespace {

struct PaneInfo {
    std::string_view raw;
    std::string_view title;
    std::string_view symbol;
};

// Entries must stay in the order of the Pane enum, whose value is the index: Pane::margins is 2
// and reads the third row. The lookup has no range check.
constexpr std::array<PaneInfo, 5> infos{{
    {"general", "General", "gearshape"},
    {"shortcuts", "Shortcuts", "keyboard"},
    {"margins", "Margins", "square.dashed"},
    {"partitions", "Partitions", "rectangle.split.3x3"},
    {"about", "About", "info.circle"},
}};

const PaneInfo& info(Pane pane) { return infos[static_cast<std::size_t>(pane)]; }

} // namespace

std::string_view rawValue(Pane pane) { return info(pane).raw; }
std::string_view title(Pane pane) { return info(pane).title; }
std::string_view symbol(Pane pane) { return info(pane).symbol; }

const std::vector<std::vector<Pane>>& paneGroups()
{
    static const std::vector<std::vector<Pane>> groups{
        {Pane::general, Pane::shortcuts}, {Pane::margins, Pane::partitions}, {Pane::about}};
    return groups;
}

} // namespace movlet
