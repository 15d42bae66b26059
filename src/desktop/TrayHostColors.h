#pragma once

#include <QColor>

#include <optional>

namespace movlet {

// The colour the system tray draws its own symbolic icons in, as an XEmbed
// tray host announces it (_NET_SYSTEM_TRAY_COLORS); nothing without one.
std::optional<QColor> trayHostForeground();

} // namespace movlet
