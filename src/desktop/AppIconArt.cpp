/*
 * Draws the application icon in two ways from the same colours and measures: svg() writes it as
 * text and render() paints it at a given pixel size, both in the units of MenuBarIcon's monogram.
 * icon() uses render() for the fallback of a theme lookup that waits for first use. A change of
 * shape has to be made in both drawings.
 */
#include "AppIconArt.h"

#include "DeferredIcon.h"
#include "MenuBarIcon.h"
#include "app/AppInfo.h"

#include <QLinearGradient>
#include <QPainter>

namespace movlet::AppIconArt {

namespace {

constexpr QRgb topColour = 0xFF4C7BF4;
constexpr QRgb bottomColour = 0xFF2D55C8;

// QColor drops the alpha byte here and name() gives the #rrggbb form, so topColour becomes
// "#4c7bf4".
QString hex(QRgb rgb) { return QColor(rgb).name(); }

} // namespace

QString svg()
{
    QString points;
    for (const QPointF& corner : MenuBarIcon::monogram()) {
        points += QStringLiteral("%1,%2 ").arg(corner.x()).arg(corner.y());
    }
    return QStringLiteral(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" viewBox=\"0 0 %1 %1\">\n"
               "  <defs><linearGradient id=\"fill\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
               "<stop offset=\"0\" stop-color=\"%2\"/><stop offset=\"1\" stop-color=\"%3\"/></linearGradient></defs>\n"
               "  <rect x=\"1\" y=\"1\" width=\"16\" height=\"16\" rx=\"3\" ry=\"3\" fill=\"url(#fill)\"/>\n"
               "  <polygon points=\"%4\" fill=\"#ffffff\"/>\n"
               "</svg>\n")
        .arg(MenuBarIcon::pointSize)
        .arg(hex(topColour), hex(bottomColour), points.trimmed());
}

QImage render(int pixels)
{
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, and the corners outside the rounded square are not
    // painted below.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(pixels / double(MenuBarIcon::pointSize), pixels / double(MenuBarIcon::pointSize));
    // Runs from the square's top edge at 1 to its bottom edge at 1 + 16 = 17, matching the SVG
    // gradient, which spans its shape from 0 to 1.
    QLinearGradient gradient(0, 1, 0, 17);
    gradient.setColorAt(0, QColor(topColour));
    gradient.setColorAt(1, QColor(bottomColour));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(QRectF(1, 1, 16, 16), 3, 3);
    painter.setBrush(Qt::white);
    painter.drawPolygon(MenuBarIcon::monogram());
    return image;
}

QIcon icon()
{
    return deferredIcon([] {
        QIcon drawn;
        for (const int pixels : {16, 32, 48, 64, 128}) {
            drawn.addPixmap(QPixmap::fromImage(render(pixels)));
        }
        // The drawn pixmaps keep the result from being null, as deferredIcon requires.
        return QIcon::fromTheme(QString::fromLatin1(AppInfo::applicationID), drawn);
    });
}

} // namespace movlet::AppIconArt
