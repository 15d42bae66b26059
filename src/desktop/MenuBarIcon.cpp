#include "MenuBarIcon.h"

#include "DeferredIcon.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

namespace movlet::MenuBarIcon {

QPolygonF monogram()
{
    // A blocky lowercase "m": a top bar over three legs.
    return QPolygonF({{5, 4}, {13, 4}, {13, 14}, {11, 14}, {11, 7}, {10, 7},
                      {10, 14}, {8, 14}, {8, 7}, {7, 7}, {7, 14}, {5, 14}});
}

QPainterPath glyphPath()
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addRoundedRect(QRectF(1, 1, 16, 16), 3, 3);
    path.addPolygon(monogram());
    path.closeSubpath();
    return path;
}

QIcon image()
{
    const QColor ink = QGuiApplication::palette().color(QPalette::WindowText);
    // Drawn when the tray first asks, which is after start-up.
    QIcon icon = deferredIcon([ink] {
        QIcon drawn;
        // Tray hosts ask for different sizes; the path is drawn afresh for each.
        for (const int pixels : {16, 18, 22, 24, 32, 36, 48, 64}) {
            QPixmap pixmap(pixels, pixels);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(pixels / double(pointSize), pixels / double(pointSize));
            painter.fillPath(glyphPath(), ink);
            painter.end();
            drawn.addPixmap(pixmap);
        }
        return drawn;
    });
    icon.setIsMask(true);
    return icon;
}

} // namespace movlet::MenuBarIcon
