/*
 * Derives fonts and colours from the application font and from whichever palette the caller passes
 * in. The text shades are one text colour at different opacities, and tinted() turns a colour back
 * into a palette for labels and icons. Nothing is stored here, so after a theme change callers
 * must ask again.
 */
#include "SettingsStyle.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>

namespace movlet::SettingsStyle {

QFont systemFont(int pixelSize, QFont::Weight weight)
{
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QFont bodyFont() { return systemFont(13); }
QFont calloutFont() { return systemFont(12); }
QFont captionFont() { return systemFont(11); }

QFont monospacedDigitsFont(int pixelSize)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(pixelSize);
    return font;
}

// Taken from the Active group, so the accent stays the same while the window is inactive.
QColor accent(const QPalette& palette) { return palette.color(QPalette::Active, QPalette::Highlight); }

QColor primaryText(const QPalette& palette) { return palette.color(QPalette::WindowText); }

QColor secondaryText(const QPalette& palette) { return withAlpha(primaryText(palette), 0.6); }

QColor tertiaryText(const QPalette& palette) { return withAlpha(primaryText(palette), 0.4); }

QColor textTint(const QPalette& palette, qreal alpha) { return withAlpha(primaryText(palette), alpha); }

QColor withAlpha(QColor color, qreal alpha)
{
    // Alpha is replaced, not multiplied: a label made secondary and then tertiary ends at 0.4, not
    // 0.24.
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

QPalette tinted(const QPalette& palette, const QColor& color)
{
    QPalette result = palette;
    // The Disabled group is left alone, so disabled text keeps the look of the source palette.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        result.setColor(QPalette::Active, role, color);
        result.setColor(QPalette::Inactive, role, color);
    }
    return result;
}

void setSecondary(QLabel* label) { label->setPalette(tinted(label->palette(), secondaryText(label->palette()))); }

void setTertiary(QLabel* label) { label->setPalette(tinted(label->palette(), tertiaryText(label->palette()))); }

} // namespace movlet::SettingsStyle
