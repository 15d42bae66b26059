#pragma once

#include <QIcon>
#include <QPalette>

#include <string_view>

class QPainter;
class QRectF;

namespace movlet::ActionSymbols {

// The icon for a symbol name of the action catalogue, the panes and the
// notes: drawn in code in the palette's text colour, with the accent
// (highlight) for the part an action fills. The generic gear, info and
// keyboard symbols come from the icon theme when it has them.
QIcon icon(std::string_view symbolName, const QPalette& palette);

// Draws the symbol into `rect` with the given colours. False when the name is unknown.
bool paint(QPainter& painter, const QRectF& rect, std::string_view symbolName, const QColor& foreground,
           const QColor& accent);

} // namespace movlet::ActionSymbols
