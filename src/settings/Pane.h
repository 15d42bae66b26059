#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace movlet {

// The five panes of the settings window, in sidebar order.
enum class Pane : std::uint8_t { general, shortcuts, margins, partitions, about };

inline constexpr std::array<Pane, 5> allPanes{Pane::general, Pane::shortcuts, Pane::margins, Pane::partitions,
                                              Pane::about};

std::string_view rawValue(Pane pane);
std::string_view title(Pane pane);
std::string_view symbol(Pane pane);

// How the sidebar groups its rows.
const std::vector<std::vector<Pane>>& paneGroups();

} // namespace movlet
