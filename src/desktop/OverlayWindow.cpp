/*
 * Paints one rounded rectangle in the palette's highlight colour and keeps the widget out of the
 * way of input and focus. With a compositor, the translucent background lets paintEvent blend a
 * partly opaque fill. In outline-only mode resizeEvent cuts the window down to its border and
 * paintEvent draws just that border. Both use the same borderRect, radius and pen width, so the
 * mask and the painted stroke must change together.
 */
#include "OverlayWindow.h"

#include <QBitmap>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

namespace movlet {

namespace {

QColor accent(const QWidget& widget) { return widget.palette().color(QPalette::Highlight); }

// The border band: inside the window, half a pen width in from each edge.
QRectF borderRect(const QSize& size)
{
    // A pen is centred on its path: with a width of 2 the inset is 1, so the stroke covers the
    // outermost 2 units and none of it is clipped.
    const qreal inset = OverlayWindow::borderWidth / 2;
    return QRectF(QPointF(0, 0), QSizeF(size)).adjusted(inset, inset, -inset, -inset);
}

} // namespace

OverlayWindow::OverlayWindow(bool outlineOnly)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput |
                           Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint | Qt::NoDropShadowWindowHint),
      outlineOnly(outlineOnly)
{
    setObjectName(QStringLiteral("overlay"));
    setAttribute(Qt::WA_TranslucentBackground, !outlineOnly);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void OverlayWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF band = borderRect(size());
    QColor fill = accent(*this);
    fill.setAlphaF(outlineOnly ? 1.0 : fillAlpha);
    painter.setPen(QPen(accent(*this), borderWidth));
    painter.setBrush(outlineOnly ? Qt::NoBrush : QBrush(fill));
    painter.drawRoundedRect(band, cornerRadius, cornerRadius);
}

void OverlayWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // An empty size would give a null bitmap, which cannot be painted on.
    if (!outlineOnly || event->size().isEmpty()) {
        return;
    }
    QBitmap shape(event->size());
    shape.fill(Qt::color0);
    QPainter painter(&shape);
    painter.setPen(QPen(Qt::color1, borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(borderRect(event->size()), cornerRadius, cornerRadius);
    // The painter has to let go of the bitmap before it becomes the mask.
    painter.end();
    setMask(shape);
}

} // namespace movlet
