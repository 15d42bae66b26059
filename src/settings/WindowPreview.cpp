#include "WindowPreview.h"

#include "ActionSymbols.h"
#include "SettingsStyle.h"
#include "geometry/FrameCalculator.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace movlet {

namespace {

constexpr qreal menuBarHeight = 24;
constexpr qreal minimumTileSide = 2;
constexpr qreal tileRadius = 3;
constexpr qreal screenRadius = 10;
constexpr qreal symbolSide = 30;
const CGSize nominalWindow{800, 500};

std::vector<double> components(const QRectF& r) { return {r.x(), r.y(), r.width(), r.height()}; }

QColor white(qreal alpha) { return SettingsStyle::withAlpha(Qt::white, alpha); }

// A 1-point border on the inside of a rounded rectangle.
QPainterPath ring(const QRectF& r, qreal radius)
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addRoundedRect(r, radius, radius);
    path.addRoundedRect(r.adjusted(1, 1, -1, -1), std::max(radius - 1, 0.0), std::max(radius - 1, 0.0));
    return path;
}

// Qt's raster engine hands a solid fill of more than about 95 spans (for a thin
// line, one or two a row) to its thread pool and waits for it, which costs more
// than the rest of the frame; bands of whole rows stay on this thread and give
// the same pixels as one fill.
void fillInBands(QPainter& p, const QRectF& r, const QColor& color)
{
    constexpr qreal bandRows = 32;
    for (qreal top = r.top(); top < r.bottom();) {
        const qreal bottom = std::min(r.bottom(), std::floor(top) + bandRows);
        p.fillRect(QRectF(r.left(), top, r.width(), bottom - top), color);
        top = bottom;
    }
}

// Path intersection takes edges a rounding error apart for crossing ones: the
// right half, 3e-14 short of the screen's right and bottom edges, came back as
// the whole screen. On a grid of 1/1024 point, far finer than antialiasing
// shows, edges either meet exactly or lie clearly apart.
QRectF onIntersectionGrid(const QRectF& r)
{
    const auto snap = [](qreal v) { return std::round(v * 1024) / 1024; };
    return QRectF(QPointF(snap(r.left()), snap(r.top())), QPointF(snap(r.right()), snap(r.bottom())));
}

} // namespace

WindowPreview::WindowPreview(QWidget* parent, qreal width)
    : QWidget(parent), previewWidth(width), spring(0.35, 0.8, this)
{
    setFixedSize(qRound(width), qRound(width / display().frame.width() * display().frame.height()));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QString());
    setFocusPolicy(Qt::NoFocus);
    connect(&spring, &SpringAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    retarget();
}

const DisplayInfo& WindowPreview::display()
{
    static const DisplayInfo imaginary{0, CGRect(0, 0, 1600, 1000), CGRect(0, menuBarHeight, 1600, 1000 - menuBarHeight)};
    return imaginary;
}

std::optional<CGRect> WindowPreview::targetFrame(std::optional<WindowAction> action, const LayoutConfig& config,
                                                 const CenterResizeMode& centerMode)
{
    if (!action || !isGeometric(*action)) {
        return std::nullopt;
    }
    static const FrameCalculator calculator(true);
    return calculator.frame(*action, display(), CGRect(CGPoint{}, nominalWindow), config, centerMode);
}

void WindowPreview::setAction(std::optional<WindowAction> action)
{
    if (action == shownAction) {
        return;
    }
    shownAction = action;
    retarget();
}

void WindowPreview::setLayout(const LayoutConfig& newConfig, const CenterResizeMode& newCenterMode)
{
    if (newConfig == config && newCenterMode == centerMode) {
        return;
    }
    config = newConfig;
    centerMode = newCenterMode;
    retarget();
}

std::optional<QRectF> WindowPreview::tileRect() const { return tile; }

std::optional<QRectF> WindowPreview::animatedTileRect() const
{
    if (!tile) {
        return std::nullopt;
    }
    const auto& v = spring.value();
    return QRectF(v[0], v[1], v[2], v[3]);
}

void WindowPreview::retarget()
{
    const std::optional<QRectF> previous = tile;
    tile.reset();
    if (const auto frame = targetFrame(shownAction, config, centerMode)) {
        const qreal s = scale();
        tile = QRectF(frame->origin.x * s, frame->origin.y * s, std::max(frame->size.width * s, minimumTileSide),
                      std::max(frame->size.height * s, minimumTileSide));
    }
    if (tile && previous) {
        spring.animateTo(components(*tile));
    } else {
        // A tile that appears or disappears has nowhere to glide from.
        spring.jumpTo(tile ? components(*tile) : std::vector<double>{});
    }
    update();
}

bool WindowPreview::renew(QPixmap& layer) const
{
    const qreal ratio = devicePixelRatioF();
    if (layer.size() == size() * ratio && layer.devicePixelRatio() == ratio) {
        return false;
    }
    layer = QPixmap(size() * ratio);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    return true;
}

const QPixmap& WindowPreview::screenLayer()
{
    if (renew(screen)) {
        QPainter p(&screen);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds = rect();
        QLinearGradient gradient(bounds.topLeft(), bounds.bottomLeft());
        gradient.setColorAt(0, QColor::fromRgbF(0.2f, 0.2f, 0.2f));
        gradient.setColorAt(1, QColor::fromRgbF(0.12f, 0.12f, 0.12f));
        p.setPen(Qt::NoPen);
        p.setBrush(gradient);
        p.drawPath(screenShape);
        p.setClipPath(screenShape);
        p.fillRect(QRectF(0, 0, bounds.width(), menuBarHeight * scale()), white(0.1));
    }
    return screen;
}

const QPixmap& WindowPreview::borderLayer()
{
    if (renew(border)) {
        QPainter p(&border);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(white(0.12));
        p.drawPath(ring(QRectF(rect()), screenRadius));
    }
    return border;
}

void WindowPreview::paintBorder(QPainter& p)
{
    // The ring lies in the corners and along the outermost rows and columns;
    // blending just those parts skips the empty middle of its layer.
    const QPixmap& layer = borderLayer();
    const qreal ratio = layer.devicePixelRatio();
    const qreal w = width();
    const qreal h = height();
    for (const QRectF& part : {QRectF(0, 0, w, screenRadius), QRectF(0, h - screenRadius, w, screenRadius),
                               QRectF(0, screenRadius, 1, h - 2 * screenRadius),
                               QRectF(w - 1, screenRadius, 1, h - 2 * screenRadius)}) {
        p.drawPixmap(part, layer, QRectF(part.topLeft() * ratio, part.size() * ratio));
    }
}

const QPainterPath& WindowPreview::tileShape(const QRectF& drawn)
{
    if (shapedTile == drawn) {
        return tileOutline;
    }
    // Cut to the screen's rounded corners only where the tile reaches into them;
    // a path intersection is far cheaper than an antialiased clip.
    const QRectF inner = QRectF(rect()).adjusted(screenRadius, screenRadius, -screenRadius, -screenRadius);
    const bool nearCorner = (drawn.left() < inner.left() || drawn.right() > inner.right())
        && (drawn.top() < inner.top() || drawn.bottom() > inner.bottom());
    QPainterPath tile;
    tile.addRoundedRect(nearCorner ? onIntersectionGrid(drawn) : drawn, tileRadius, tileRadius);
    tileOutline = nearCorner ? tile.intersected(screenShape) : tile;
    shapedTile = drawn;
    return tileOutline;
}

void WindowPreview::paintEvent(QPaintEvent*)
{
    if (screenShape.isEmpty()) {
        screenShape.addRoundedRect(QRectF(rect()), screenRadius, screenRadius);
    }
    QPainter p(this);
    p.drawPixmap(0, 0, screenLayer());
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();

    if (const auto drawn = animatedTileRect()) {
        const QColor accent = SettingsStyle::accent(palette());
        QLinearGradient fill(drawn->topLeft(), drawn->bottomLeft());
        fill.setColorAt(0, SettingsStyle::withAlpha(accent, 0.95));
        fill.setColorAt(1, SettingsStyle::withAlpha(accent, 0.7));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawPath(tileShape(*drawn));
        // The inside border along the straight edges; filled rectangles, since stroking
        // a rounded outline costs more than the whole rest of the frame.
        const QColor line = white(0.35);
        const QRectF r = *drawn;
        const qreal straightWidth = std::max(r.width() - 2 * tileRadius, 0.0);
        const qreal straightHeight = std::max(r.height() - 2 * tileRadius, 0.0);
        p.fillRect(QRectF(r.left() + tileRadius, r.top(), straightWidth, 1), line);
        p.fillRect(QRectF(r.left() + tileRadius, r.bottom() - 1, straightWidth, 1), line);
        fillInBands(p, QRectF(r.left(), r.top() + tileRadius, 1, straightHeight), line);
        fillInBands(p, QRectF(r.right() - 1, r.top() + tileRadius, 1, straightHeight), line);
    } else if (shownAction && !isGeometric(*shownAction)) {
        const QRectF symbol(bounds.center() - QPointF(symbolSide / 2, symbolSide / 2), QSizeF(symbolSide, symbolSide));
        ActionSymbols::paint(p, symbol, symbolName(*shownAction), white(0.55), white(0.55));
    }
    paintBorder(p);
}

} // namespace movlet
