#pragma once

#include <QColor>
#include <QIcon>
#include <QPalette>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>

#include <optional>

namespace movlet::MenuBarIcon {

inline constexpr int pointSize = 18;

// The monogram: one closed, axis-aligned polygon of 12 corners inside x 5..13, y 4..14.
QPolygonF monogram();
// The 16 x 16 rounded square at (1, 1) with the monogram, even-odd, so the letter is cut out.
QPainterPath glyphPath();
// The glyph scaled to a square of `pixels`, its straight edges on whole pixels so it stays sharp.
QPainterPath glyphPath(int pixels);
// The glyph filled with `ink` at every size tray hosts ask for.
QIcon drawn(const QColor& ink);
// The glyph as a symbolic icon for the icon theme; desktops recolour it.
QString symbolicSvg();
// The icon theme name of the symbolic icon.
QString symbolicName();
// The colour the tray's icons are drawn in when the host says (XEmbed), else the theme's text colour.
QColor ink(const std::optional<QColor>& trayForeground, const QPalette& palette);
// The tray image: named after the symbolic icon when that is installed, so a
// StatusNotifierItem host recolours it; drawn in `ink` for the others.
QIcon image();

} // namespace movlet::MenuBarIcon
