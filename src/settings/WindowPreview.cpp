#include "WindowPreview.h"

#include "ActionSymbols.h"
#include "SettingsStyle.h"
#include "geometry/FrameCalculator.h"

#include <QGraphicsDropShadowEffect>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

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

} // namespace

WindowPreview::WindowPreview(QWidget* parent, qreal width)
    : QWidget(parent), previewWidth(width), spring(0.35, 0.8, this)
{
    setFixedSize(qRound(width), qRound(width / display().frame.width() * display().frame.height()));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QString());
    setFocusPolicy(Qt::NoFocus);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, qRound(0.22 * 255)));
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 3);
    setGraphicsEffect(shadow);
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

void WindowPreview::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();

    QPainterPath clip;
    clip.addRoundedRect(bounds, screenRadius, screenRadius);
    p.setClipPath(clip);

    QLinearGradient screen(bounds.topLeft(), bounds.bottomLeft());
    screen.setColorAt(0, QColor::fromRgbF(0.2f, 0.2f, 0.2f));
    screen.setColorAt(1, QColor::fromRgbF(0.12f, 0.12f, 0.12f));
    p.fillRect(bounds, screen);
    p.fillRect(QRectF(0, 0, bounds.width(), menuBarHeight * scale()), white(0.1));

    if (const auto drawn = animatedTileRect()) {
        const QColor accent = SettingsStyle::accent(palette());
        QLinearGradient fill(drawn->topLeft(), drawn->bottomLeft());
        fill.setColorAt(0, SettingsStyle::withAlpha(accent, 0.95));
        fill.setColorAt(1, SettingsStyle::withAlpha(accent, 0.7));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(*drawn, tileRadius, tileRadius);
        p.setPen(QPen(white(0.35), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(drawn->adjusted(0.5, 0.5, -0.5, -0.5), tileRadius - 0.5, tileRadius - 0.5);
    } else if (shownAction && !isGeometric(*shownAction)) {
        const QRectF symbol(bounds.center() - QPointF(symbolSide / 2, symbolSide / 2), QSizeF(symbolSide, symbolSide));
        ActionSymbols::paint(p, symbol, symbolName(*shownAction), white(0.55), white(0.55));
    }

    p.setClipping(false);
    p.setPen(QPen(white(0.12), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), screenRadius - 0.5, screenRadius - 0.5);
}

} // namespace movlet
