/*
 * Draws a blurred rounded rectangle behind a preview widget. setPreview only records which widget
 * to follow; each paint event reads that widget's current geometry, fetches the shadow image for
 * its size and draws just the exposed parts that the preview does not cover. The image is built on
 * first use and kept in function statics shared by all hosts, so it is rebuilt only when a
 * different size is asked for.
 */
#include "PreviewShadowHost.h"

#include "WindowPreview.h"

#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QtMath>

#include <vector>

namespace movlet {

namespace {

// Black at 22 %, blurred by 8 points, 3 points down.
constexpr int blurRadius = 8;
constexpr int offsetY = 3;
constexpr qreal opacity = 0.22;
constexpr qreal cornerRadius = 10;

// Three box blurs of the alpha channel approximate a Gaussian.
void blurAlpha(QImage& image, int radius)
{
    const int w = image.width();
    const int h = image.height();
    std::vector<int> line;
    for (int pass = 0; pass < 3; ++pass) {
        for (int horizontal = 0; horizontal < 2; ++horizontal) {
            // The first run goes down the columns, the second along the rows; at() hides the
            // difference.
            const int lines = horizontal ? h : w;
            const int length = horizontal ? w : h;
            line.resize(static_cast<std::size_t>(length));
            for (int l = 0; l < lines; ++l) {
                auto at = [&](int i) -> QRgb& {
                    const int x = horizontal ? i : l;
                    const int y = horizontal ? l : i;
                    return reinterpret_cast<QRgb*>(image.scanLine(y))[x];
                };
                for (int i = 0; i < length; ++i) {
                    // A copy is needed because the loop below overwrites pixels whose old alpha
                    // the window still has to subtract.
                    line[static_cast<std::size_t>(i)] = qAlpha(at(i));
                }
                int sum = 0;
                for (int i = -radius; i <= radius; ++i) {
                    sum += (i >= 0 && i < length) ? line[static_cast<std::size_t>(i)] : 0;
                }
                for (int i = 0; i < length; ++i) {
                    at(i) = qRgba(0, 0, 0, sum / (2 * radius + 1));
                    const int out = i - radius;
                    const int in = i + radius + 1;
                    // Slides the window one pixel without summing it again: with radius 3, going
                    // from pixel 5 to 6 adds pixel 9 and drops pixel 2.
                    sum += (in < length ? line[static_cast<std::size_t>(in)] : 0)
                        - (out >= 0 ? line[static_cast<std::size_t>(out)] : 0);
                }
            }
        }
    }
}

const QImage& shadowImage(const QSize& previewSize)
{
    static QImage image;
    static QSize madeFor;
    if (madeFor != previewSize) {
        const int pad = 2 * blurRadius;
        // Black with alpha is the same in both formats; premultiplied blends without conversion.
        image = QImage(previewSize + QSize(2 * pad, 2 * pad), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The inner scope ends the painter before blurAlpha writes to the same image.
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, qRound(opacity * 255)));
            p.drawRoundedRect(QRectF(QPointF(pad, pad), QSizeF(previewSize)), cornerRadius, cornerRadius);
        }
        // 8 / 3 + 1 gives 3, a window of 7 pixels; three passes spread the edge by 9, inside the
        // padding of 16.
        blurAlpha(image, blurRadius / 3 + 1);
        madeFor = previewSize;
    }
    return image;
}

} // namespace

void PreviewShadowHost::setPreview(WindowPreview* preview) { shadowed = preview; }

void PreviewShadowHost::paintEvent(QPaintEvent* event)
{
    if (!shadowed || !shadowed->isVisible()) {
        return;
    }
    const QRect geometry = shadowed->geometry();
    // The preview covers its shadow but for its rounded corners; every redraw
    // of the animated preview would blend the shadow under it all again.
    const int corner = qCeil(cornerRadius);
    // Two overlapping rectangles form a cross that leaves out only the four 10 by 10 corners.
    const QRegion covered = QRegion(geometry.adjusted(corner, 0, -corner, 0))
        + QRegion(geometry.adjusted(0, corner, 0, -corner));
    const int pad = 2 * blurRadius;
    const QPoint origin = geometry.topLeft() + QPoint(-pad, -pad + offsetY);
    const QImage& shadow = shadowImage(geometry.size());
    QPainter p(this);
    for (const QRect& part : event->region().subtracted(covered)) {
        p.drawImage(part.topLeft(), shadow, part.translated(-origin));
    }
}

} // namespace movlet
