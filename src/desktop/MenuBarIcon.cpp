/*
 * Draws the tray icon, a rounded square with the letter cut out, and writes the same shape as SVG
 * for the desktop's icon theme. All forms start from the monogram's corner points. image() puts
 * off both the drawing and the search for an installed themed icon by handing them over as
 * callbacks.
 */
#include "MenuBarIcon.h"

#include "DeferredIcon.h"
#include "TrayHostColors.h"
#include "app/AppInfo.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QStandardPaths>

#include <cmath>

namespace movlet::MenuBarIcon {

namespace {

constexpr double cornerRadius = 3;

} // namespace

QPolygonF monogram()
{
    // A blocky lowercase "m": a top bar over three legs.
    return QPolygonF({{5, 4}, {13, 4}, {13, 14}, {11, 14}, {11, 7}, {10, 7},
                      {10, 14}, {8, 14}, {8, 7}, {7, 7}, {7, 14}, {5, 14}});
}

QPainterPath glyphPath()
{
    QPainterPath path;
    // Odd-even filling leaves the letter empty, as it lies inside the square and is covered twice.
    path.setFillRule(Qt::OddEvenFill);
    path.addRoundedRect(QRectF(1, 1, 16, 16), cornerRadius, cornerRadius);
    path.addPolygon(monogram());
    path.closeSubpath();
    return path;
}

QPainterPath glyphPath(int pixels)
{
    const double scale = pixels / double(pointSize);
    // Puts every edge on a whole pixel so that the legs stay sharp. At a scale of 1.5 the first
    // leg, 5 to 7, becomes 8 to 11, and the middle one, 8 to 10, becomes 12 to 15: both three
    // pixels wide.
    const auto snap = [scale](double v) { return std::round(v * scale); };
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    const double low = snap(1), high = snap(17);
    path.addRoundedRect(QRectF(low, low, high - low, high - low), cornerRadius * scale, cornerRadius * scale);
    QPolygonF letter;
    for (const QPointF& corner : monogram()) {
        letter << QPointF(snap(corner.x()), snap(corner.y()));
    }
    path.addPolygon(letter);
    path.closeSubpath();
    return path;
}

QIcon drawn(const QColor& ink)
{
    QIcon icon;
    // Tray hosts ask for different sizes; the path is drawn afresh for each.
    for (const int pixels : {16, 18, 22, 24, 32, 36, 48, 64}) {
        QPixmap pixmap(pixels, pixels);
        // A new pixmap's contents are undefined, so it is cleared before the glyph is painted.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(glyphPath(pixels), ink);
        // Painting has to end before the icon takes the pixmap.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// The outline is written out by hand with the square's bounds and a radius of 3, so a change to
// cornerRadius or the rectangle in glyphPath has to be repeated here.
QString symbolicSvg()
{
    QString points;
    for (const QPointF& corner : monogram()) {
        // The points become "5,4 13,4 ..."; below, the last space is trimmed and the others turn
        // into L, giving the path M5,4L13,4 and so on up to Z.
        points += QStringLiteral("%1,%2 ").arg(corner.x()).arg(corner.y());
    }
    // The symbolic convention: 16 x 16, one colour, which the desktop replaces with its own.
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" "
                          "viewBox=\"1 1 16 16\">\n"
                          "  <path fill=\"#2e3436\" fill-rule=\"evenodd\" "
                          "d=\"M4,1H14A3,3 0 0 1 17,4V14A3,3 0 0 1 14,17H4A3,3 0 0 1 1,14V4A3,3 0 0 1 4,1Z"
                          "M%1Z\"/>\n"
                          "</svg>\n")
        .arg(points.trimmed().replace(QLatin1Char(' '), QStringLiteral("L")));
}

QString symbolicName() { return QString::fromUtf8(AppInfo::applicationID) + QStringLiteral("-symbolic"); }

// The tray's own foreground wins; the palette's text colour stands in when the tray gives none.
QColor ink(const std::optional<QColor>& trayForeground, const QPalette& palette)
{
    return trayForeground.value_or(palette.color(QPalette::WindowText));
}

QIcon image()
{
    // Drawn when the tray first asks, which is after start-up and after the tray host is found.
    QIcon icon = deferredIcon([] { return drawn(ink(trayHostForeground(), QGuiApplication::palette())); },
                              [] {
                                  const QString file = QStringLiteral("icons/hicolor/symbolic/apps/")
                                                       + symbolicName() + QStringLiteral(".svg");
                                  // The name is returned only when the SVG is found in a data
                                  // folder, otherwise an empty string.
                                  return QStandardPaths::locate(QStandardPaths::GenericDataLocation, file).isEmpty()
                                      ? QString()
                                      : symbolicName();
                              });
    // Marks the picture as a mask, so a platform that supports this may recolour it.
    icon.setIsMask(true);
    return icon;
}

} // namespace movlet::MenuBarIcon
