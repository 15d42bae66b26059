#pragma once

#include <QIcon>
#include <QPainterPath>
#include <QPolygonF>

namespace movlet::MenuBarIcon {

inline constexpr int pointSize = 18;

// The monogram: one closed, axis-aligned polygon of 12 corners inside x 5..13, y 4..14.
QPolygonF monogram();
// The 16 x 16 rounded square at (1, 1) with the monogram, even-odd, so the letter is cut out.
QPainterPath glyphPath();
// The tray image, drawn in the theme's text colour (the desktop's stand-in for a template image).
QIcon image();

} // namespace movlet::MenuBarIcon
