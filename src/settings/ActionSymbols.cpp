/*
 * Draws named symbols as vector pictures and wraps them as icons. A table maps each name to a
 * function that draws in grid units through an Ink, which carries the painter and two colours.
 * paint() looks up the name, runs its function on a transparent layer, and copies that layer
 * centred into the target. icon() prefers the theme's picture for the generic names and otherwise
 * returns an engine that calls paint() whenever a pixmap is needed.
 */
#include "ActionSymbols.h"

#include <QIconEngine>
#include <QImage>
#include <QPixmap>
#include <QPainter>
#include <QPainterPath>

#include <QtMath>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>

namespace movlet::ActionSymbols {

namespace {

// Every symbol is drawn on a 20 x 20 grid, scaled to the target rectangle.
constexpr qreal grid = 20;
constexpr qreal stroke = 1.5;

// What a symbol function draws with. The painter is held by reference, so an Ink must not outlive
// it; paint() makes one for a single call. The helpers set pen and brush themselves but leave the
// composition mode alone, so whatever mode a symbol sets applies to every later helper call.
struct Ink {
    QPainter& p;
    QColor foreground;
    QColor accent;

    QPen pen(qreal width = stroke) const
    {
        // Round caps reach half the pen width past each end point, 0.75 units at the default
        // stroke, so lines need that much room at the edge of the grid.
        QPen pen(foreground, width);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        return pen;
    }
    void outline(const QRectF& r, qreal radius = 2.5) const
    {
        p.setPen(pen());
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r, radius, radius);
    }
    void fill(const QRectF& r, const QColor& color, qreal radius = 1) const
    {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawRoundedRect(r, radius, radius);
    }
    void line(QPointF a, QPointF b, qreal width = stroke) const
    {
        p.setPen(pen(width));
        p.drawLine(a, b);
    }
    // An arrow from `from` to `to` with a head at `to`.
    void arrow(QPointF from, QPointF to) const
    {
        line(from, to);
        // The two points must differ, since the direction is divided by their distance. From (6,
        // 10) to (14, 10) the direction is (1, 0) and the normal (0, 1), so the head's strokes run
        // from the tip to (11, 13) and (11, 7).
        const QPointF direction = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
        const QPointF normal(-direction.y(), direction.x());
        const qreal head = 3;
        line(to, to - direction * head + normal * head);
        line(to, to - direction * head - normal * head);
    }
};

// The screen outline most action symbols share, and its inside.
const QRectF screen(2, 4, 16, 12);
// Spans x 4 to 16 and y 6 to 14. It must stay defined after screen, because globals in one file
// are initialised in order.
const QRectF inside = screen.adjusted(2, 2, -2, -2);

using Painter = std::function<void(const Ink&)>;

// The part is painted over the outline, so callers pass a rectangle within inside to keep the
// frame clear.
void halfFilled(const Ink& ink, const QRectF& part)
{
    ink.outline(screen);
    ink.fill(part, ink.accent);
}

void quarterFilled(const Ink& ink, bool top, bool leftSide)
{
    ink.outline(screen);
    // Taking half a unit off each quarter would leave a gap of 1 between neighbours. Each is 5.5 x
    // 3.5 units, so the top right one starts at (10.5, 6).
    const qreal w = inside.width() / 2 - 0.5;
    const qreal h = inside.height() / 2 - 0.5;
    const qreal x = leftSide ? inside.left() : inside.right() - w;
    const qreal y = top ? inside.top() : inside.bottom() - h;
    ink.fill(QRectF(x, y, w, h), ink.accent);
}

void squareArrow(const Ink& ink, QPointF from, QPointF to)
{
    ink.outline(QRectF(3, 3, 14, 14), 3);
    ink.arrow(from, to);
}

void window(const Ink& ink, const QRectF& r)
{
    ink.outline(r);
    // The title bar is a filled strip 3 units high along the top of the outline.
    ink.fill(QRectF(r.left(), r.top(), r.width(), 3), ink.foreground, 1.5);
}

void monitor(const Ink& ink, const QRectF& r)
{
    ink.outline(r, 1.5);
    // The stand and foot lie below r, so the caller must leave 2.5 units and half a stroke free
    // there. A rectangle ending at y 11 has its foot at 13.5.
    ink.line(QPointF(r.center().x(), r.bottom()), QPointF(r.center().x(), r.bottom() + 2.5));
    ink.line(QPointF(r.center().x() - 2, r.bottom() + 2.5), QPointF(r.center().x() + 2, r.bottom() + 2.5));
}

void gear(const Ink& ink)
{
    QPainterPath teeth;
    const QPointF c(10, 10);
    for (int i = 0; i < 8; ++i) {
        QTransform t;
        t.translate(c.x(), c.y());
        t.rotate(i * 45.0);
        // Each tooth reaches from 4 to 8 units from the centre, so its inner end lies under the
        // disc of radius 5.5 added below.
        teeth.addPolygon(t.map(QPolygonF(QRectF(-1.6, -8, 3.2, 4))));
    }
    teeth.addEllipse(c, 5.5, 5.5);
    ink.p.setPen(Qt::NoPen);
    ink.p.setBrush(ink.foreground);
    // simplified() merges the teeth and the disc into one outline. With the path's default
    // odd-even fill, the places where they overlap would otherwise stay empty.
    ink.p.drawPath(teeth.simplified());
    // Clear mode makes pixels transparent whatever the brush colour, which cuts the hole in the
    // middle. It is not reset, because the painter belongs to this symbol's layer and ends with
    // it.
    ink.p.setCompositionMode(QPainter::CompositionMode_Clear);
    ink.p.drawEllipse(c, 2.5, 2.5);
}

void keyboard(const Ink& ink)
{
    ink.outline(QRectF(1.5, 5, 17, 10), 2);
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 5; ++col) {
            // Keys are 1.4 units wide at a step of 2.6, so the fifth runs from x 14.4 to 15.8,
            // inside the frame that ends at 18.5.
            ink.fill(QRectF(4 + col * 2.6, 7 + row * 2.4, 1.4, 1.4), ink.foreground, 0.3);
        }
    }
    ink.line(QPointF(6.5, 12.6), QPointF(13.5, 12.6), 1.3);
}

void info(const Ink& ink)
{
    ink.p.setPen(ink.pen());
    ink.p.setBrush(Qt::NoBrush);
    ink.p.drawEllipse(QPointF(10, 10), 7.5, 7.5);
    ink.fill(QRectF(9.2, 5.5, 1.6, 1.6), ink.foreground, 0.8);
    ink.line(QPointF(10, 9), QPointF(10, 14.2), 1.7);
}

void warningTriangle(const Ink& ink)
{
    QPainterPath triangle;
    triangle.moveTo(10, 2.5);
    triangle.lineTo(18.5, 17);
    triangle.lineTo(1.5, 17);
    triangle.closeSubpath();
    // The round joins soften the corners, and the pen widens the triangle by 0.75 units on every
    // side, which still fits the grid.
    ink.p.setPen(QPen(ink.foreground, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    ink.p.setBrush(ink.foreground);
    ink.p.drawPath(triangle);
    // The exclamation mark is cut out rather than painted, so the background shows through it; the
    // colours passed from here on have no effect.
    ink.p.setCompositionMode(QPainter::CompositionMode_Clear);
    ink.line(QPointF(10, 7.5), QPointF(10, 11.8), 1.9);
    ink.fill(QRectF(9.05, 13.5, 1.9, 1.9), Qt::black, 0.9);
}

void clearMark(const Ink& ink)
{
    ink.p.setPen(Qt::NoPen);
    ink.p.setBrush(ink.foreground);
    ink.p.drawEllipse(QPointF(10, 10), 8.5, 8.5);
    // The cross is cut out of the disc in the same way, so it takes the colour of whatever lies
    // behind the icon.
    ink.p.setCompositionMode(QPainter::CompositionMode_Clear);
    ink.line(QPointF(7, 7), QPointF(13, 13), 1.9);
    ink.line(QPointF(13, 7), QPointF(7, 13), 1.9);
}

const std::map<std::string, Painter, std::less<>>& painters()
{
    // Built on the first call and kept for the life of the program. std::less<> lets find()
    // compare a string_view directly, without making a std::string for each lookup.
    static const std::map<std::string, Painter, std::less<>> table{
        {"rectangle.lefthalf.filled",
         [](const Ink& i) { halfFilled(i, QRectF(inside.left(), inside.top(), inside.width() / 2, inside.height())); }},
        {"rectangle.righthalf.filled",
         [](const Ink& i) {
             halfFilled(i, QRectF(inside.center().x(), inside.top(), inside.width() / 2, inside.height()));
         }},
        {"rectangle.tophalf.filled",
         [](const Ink& i) { halfFilled(i, QRectF(inside.left(), inside.top(), inside.width(), inside.height() / 2)); }},
        {"rectangle.bottomhalf.filled",
         [](const Ink& i) {
             halfFilled(i, QRectF(inside.left(), inside.center().y(), inside.width(), inside.height() / 2));
         }},
        {"rectangle.inset.topleft.filled", [](const Ink& i) { quarterFilled(i, true, true); }},
        {"rectangle.inset.topright.filled", [](const Ink& i) { quarterFilled(i, true, false); }},
        {"rectangle.inset.bottomleft.filled", [](const Ink& i) { quarterFilled(i, false, true); }},
        {"rectangle.inset.bottomright.filled", [](const Ink& i) { quarterFilled(i, false, false); }},
        {"rectangle.center.inset.filled",
         [](const Ink& i) {
             i.outline(screen);
             // Leaves the fill at x 6.5 to 13.5 and y 7.5 to 12.5, an even distance from the
             // middle of the screen.
             i.fill(inside.adjusted(2.5, 1.5, -2.5, -1.5), i.accent);
         }},
        {"rectangle.lefthalf.inset.filled.arrow.left",
         [](const Ink& i) {
             // The fill ends at x 9, one unit short of the middle, to leave room for the arrow
             // whose tip is at 11.5.
             halfFilled(i, QRectF(inside.left(), inside.top(), inside.width() / 2 - 1, inside.height()));
             i.arrow(QPointF(15, 10), QPointF(11.5, 10));
         }},
        {"rectangle.righthalf.inset.filled.arrow.right",
         [](const Ink& i) {
             // The mirror image: the fill starts at x 11 and the arrow's tip is at 8.5.
             halfFilled(i, QRectF(inside.center().x() + 1, inside.top(), inside.width() / 2 - 1, inside.height()));
             i.arrow(QPointF(5, 10), QPointF(8.5, 10));
         }},
        {"arrow.backward.square", [](const Ink& i) { squareArrow(i, QPointF(14, 10), QPointF(6, 10)); }},
        {"arrow.forward.square", [](const Ink& i) { squareArrow(i, QPointF(6, 10), QPointF(14, 10)); }},
        {"arrow.up.square", [](const Ink& i) { squareArrow(i, QPointF(10, 14), QPointF(10, 6)); }},
        {"arrow.down.square", [](const Ink& i) { squareArrow(i, QPointF(10, 6), QPointF(10, 14)); }},
        {"macwindow", [](const Ink& i) { window(i, screen); }},
        {"arrow.uturn.backward",
         [](const Ink& i) {
             QPainterPath path;
             path.moveTo(4, 7);
             path.lineTo(12, 7);
             // Starts at the top of the circle, where the line before it ended at (12, 7). The
             // negative sweep goes clockwise through (16, 11) to (12, 15), and the next line runs
             // back left from there.
             path.arcTo(QRectF(8, 7, 8, 8), 90, -180);
             path.lineTo(8, 15);
             i.p.setPen(i.pen());
             i.p.setBrush(Qt::NoBrush);
             i.p.drawPath(path);
             i.line(QPointF(4, 7), QPointF(7, 4));
             i.line(QPointF(4, 7), QPointF(7, 10));
         }},
        {"rectangle.split.2x1",
         [](const Ink& i) {
             i.outline(screen);
             i.line(QPointF(10, screen.top()), QPointF(10, screen.bottom()));
         }},
        {"rectangle.split.2x2",
         [](const Ink& i) {
             i.outline(screen);
             i.line(QPointF(10, screen.top()), QPointF(10, screen.bottom()));
             i.line(QPointF(screen.left(), 10), QPointF(screen.right(), 10));
         }},
        {"rectangle.split.3x3",
         [](const Ink& i) {
             i.outline(screen);
             // The screen is 16 x 12 units, so the upright lines fall near x 7.33 and 12.67 and
             // the level ones below at y 8 and 12.
             for (const qreal x : {screen.left() + screen.width() / 3, screen.left() + screen.width() * 2 / 3}) {
                 i.line(QPointF(x, screen.top()), QPointF(x, screen.bottom()), 1.1);
             }
             for (const qreal y : {screen.top() + screen.height() / 3, screen.top() + screen.height() * 2 / 3}) {
                 i.line(QPointF(screen.left(), y), QPointF(screen.right(), y), 1.1);
             }
         }},
        {"square.dashed",
         [](const Ink& i) {
             QPen pen = i.pen();
             // Dash lengths count in pen widths: at 1.5 units a dash is 3 long and a gap 2.4.
             // Round caps would add 0.75 at both ends of a dash and leave only 0.9 of the gap,
             // hence the flat cap.
             pen.setDashPattern({2, 1.6});
             pen.setCapStyle(Qt::FlatCap);
             i.p.setPen(pen);
             i.p.setBrush(Qt::NoBrush);
             i.p.drawRoundedRect(QRectF(3, 3, 14, 14), 2.5, 2.5);
         }},
        {"macwindow.on.rectangle",
         [](const Ink& i) {
             i.outline(QRectF(6, 3, 12, 9), 2);
             // Erases the part of the rear window that the front one covers, with half a unit to
             // spare on each side, so its outline does not show through.
             i.p.setCompositionMode(QPainter::CompositionMode_Clear);
             i.fill(QRectF(1.5, 7.5, 13, 10), Qt::black, 2);
             // Normal drawing must be restored here, or the front window would erase instead of
             // paint.
             i.p.setCompositionMode(QPainter::CompositionMode_SourceOver);
             window(i, QRectF(2, 8, 12, 9));
         }},
        {"display.2",
         [](const Ink& i) {
             monitor(i, QRectF(1.5, 4, 8, 7));
             monitor(i, QRectF(10.5, 4, 8, 7));
         }},
        {"square.on.square",
         [](const Ink& i) {
             i.outline(QRectF(7, 3, 10, 10), 2);
             i.p.setCompositionMode(QPainter::CompositionMode_Clear);
             // Reaches 0.8 units beyond the front square, just past the 0.75 its outline extends
             // outwards.
             i.fill(QRectF(2.2, 6.2, 11.6, 11.6), Qt::black, 2);
             i.p.setCompositionMode(QPainter::CompositionMode_SourceOver);
             i.outline(QRectF(3, 7, 10, 10), 2);
         }},
        {"gearshape", gear},
        {"keyboard", keyboard},
        {"info.circle", info},
        {"exclamationmark.triangle.fill", warningTriangle},
        {"xmark.circle.fill", clearMark},
    };
    return table;
}

// The icon theme's name for the generic symbols.
std::string_view themeName(std::string_view symbolName)
{
    if (symbolName == "gearshape") {
        return "preferences-system";
    }
    if (symbolName == "keyboard") {
        return "input-keyboard";
    }
    if (symbolName == "info.circle") {
        return "help-about";
    }
    // An empty name tells icon() to draw the symbol itself.
    return {};
}

// Draws a symbol afresh for each size and mode. It keeps its own copies of the name and palette,
// so it does not depend on the caller's arguments, but an existing icon keeps its colours when a
// widget's palette changes later.
class SymbolIconEngine final : public QIconEngine {
public:
    SymbolIconEngine(std::string name, const QPalette& palette) : name(std::move(name)), palette(palette) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        QColor foreground = palette.color(QPalette::Active, QPalette::WindowText);
        QColor accent = palette.color(QPalette::Active, QPalette::Highlight);
        if (mode == QIcon::Selected) {
            // Both colours become the text colour for selections, since the accent is the
            // highlight colour and would vanish against a selected background.
            foreground = accent = palette.color(QPalette::Active, QPalette::HighlightedText);
        } else if (mode == QIcon::Disabled) {
            // Multiplying keeps any transparency the colour already has: an alpha of 0.5 becomes
            // 0.2.
            foreground.setAlphaF(foreground.alphaF() * 0.4f);
            accent.setAlphaF(accent.alphaF() * 0.4f);
        }
        // The result is ignored, so an unknown name gives a blank icon rather than an error.
        ActionSymbols::paint(*painter, rect, name, foreground, accent);
    }

    // The default pixmap is not cleared before painting, and symbols leave most of it untouched.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap result(size);
        result.fill(Qt::transparent);
        QPainter painter(&result);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return result;
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        QPixmap result = pixmap(size * scale, mode, state);
        result.setDevicePixelRatio(scale);
        return result;
    }

    QIconEngine* clone() const override { return new SymbolIconEngine(name, palette); }

    QString key() const override { return QStringLiteral("movlet-symbol"); }

private:
    std::string name;
    QPalette palette;
};

} // namespace

bool paint(QPainter& painter, const QRectF& rect, std::string_view symbolName, const QColor& foreground,
           const QColor& accent)
{
    const auto& table = painters();
    const auto found = table.find(symbolName);
    // An empty rectangle also returns false, before a layer of no size could be made.
    if (found == table.end() || rect.isEmpty()) {
        return false;
    }
    // Symbols punch holes with the clear mode, so each is drawn on its own layer.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Symbols are square, so the shorter side decides. In a 30 x 18 rectangle at the origin the
    // side is 18 and the drawing starts at x 6. The layer is rounded up to whole pixels: at a
    // ratio of 1.25, 22.5 becomes 23.
    const qreal side = std::min(rect.width(), rect.height());
    QImage layer(QSize(qCeil(side * ratio), qCeil(side * ratio)), QImage::Format_ARGB32_Premultiplied);
    // Must be set before the painter opens, so that it works in logical units and the scale below
    // need not include the ratio.
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the finished layer is copied to the target.
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        // A side of 18 gives 0.9 per grid unit, so the default stroke of 1.5 comes out 1.35 wide.
        p.scale(side / grid, side / grid);
        found->second(Ink{p, foreground, accent});
    }
    const QPointF origin(rect.center().x() - side / 2, rect.center().y() - side / 2);
    painter.drawImage(QRectF(origin, QSizeF(side, side)), layer);
    return true;
}

QIcon icon(std::string_view symbolName, const QPalette& palette)
{
    if (const std::string_view theme = themeName(symbolName); !theme.empty()) {
        const QString name = QString::fromUtf8(theme.data(), static_cast<qsizetype>(theme.size()));
        // The theme may lack the name, in which case the symbol is drawn below. A theme icon
        // brings its own colours and does not use the palette.
        if (QIcon::hasThemeIcon(name)) {
            return QIcon::fromTheme(name);
        }
    }
    // QIcon takes ownership of the engine.
    return QIcon(new SymbolIconEngine(std::string(symbolName), palette));
}

} // namespace movlet::ActionSymbols
