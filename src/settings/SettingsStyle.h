#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

class QLabel;

// Font and colour roles of the settings window, derived from the application
// font and palette so light and dark themes both read well. Sizes are in
// logical pixels, which is what the layout's points are.
namespace movlet::SettingsStyle {

QFont systemFont(int pixelSize, QFont::Weight weight = QFont::Normal);
QFont bodyFont();
QFont calloutFont();
QFont captionFont();
QFont monospacedDigitsFont(int pixelSize);

QColor accent(const QPalette& palette);
QColor primaryText(const QPalette& palette);
QColor secondaryText(const QPalette& palette);
QColor tertiaryText(const QPalette& palette);
// The text colour at the given opacity, for faint fills.
QColor textTint(const QPalette& palette, qreal alpha);
QColor withAlpha(QColor color, qreal alpha);

// The palette with its text roles set to `color`; icons drawn from it take that colour.
QPalette tinted(const QPalette& palette, const QColor& color);

void setSecondary(QLabel* label);
void setTertiary(QLabel* label);

} // namespace movlet::SettingsStyle
