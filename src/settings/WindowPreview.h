#pragma once

#include "SpringAnimation.h"
#include "geometry/DisplayInfo.h"
#include "geometry/LayoutConfig.h"
#include "model/WindowAction.h"

#include <QPainterPath>
#include <QPixmap>
#include <QWidget>

#include <optional>

class QPainter;

namespace movlet {

// A miniature 16:10 screen showing the frame an action would give a window
// under the current layout settings, computed by the same calculator that
// moves real windows. Its shadow is drawn by the PreviewShadowHost it sits in.
class WindowPreview : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal defaultWidth = 232;

    explicit WindowPreview(QWidget* parent = nullptr, qreal width = defaultWidth);

    // The imaginary display: 1600 x 1000 with a 24-point menu-bar strip.
    static const DisplayInfo& display();
    static std::optional<CGRect> targetFrame(std::optional<WindowAction> action, const LayoutConfig& config,
                                             const CenterResizeMode& centerMode);

    void setAction(std::optional<WindowAction> action);
    void setLayout(const LayoutConfig& config, const CenterResizeMode& centerMode);

    std::optional<WindowAction> action() const { return shownAction; }
    qreal scale() const { return previewWidth / display().frame.width(); }
    // Where the tile comes to rest, in preview points; nothing when no tile is drawn.
    std::optional<QRectF> tileRect() const;
    // Where the tile is drawn at this moment of its animation.
    std::optional<QRectF> animatedTileRect() const;
    bool isAnimating() const { return spring.isRunning(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void retarget();
    // Makes `layer` a clear pixmap of the preview's size; false when it already is one.
    bool renew(QPixmap& layer) const;
    // The screen and its menu-bar strip, drawn once per size and pixel ratio.
    const QPixmap& screenLayer();
    // The screen's inside border, drawn over the tile.
    const QPixmap& borderLayer();
    void paintBorder(QPainter& p);
    // The tile's outline at `drawn`, kept while the tile stays there.
    const QPainterPath& tileShape(const QRectF& drawn);

    qreal previewWidth;
    std::optional<WindowAction> shownAction;
    LayoutConfig config;
    CenterResizeMode centerMode;
    std::optional<QRectF> tile;
    SpringAnimation spring;
    QPainterPath screenShape;
    QPixmap screen;
    QPixmap border;
    QRectF shapedTile;
    QPainterPath tileOutline;
};

} // namespace movlet
