#pragma once

#include <QWidget>

namespace movlet {

// One translucent, click-through, always-on-top rounded rectangle in the accent colour.
class OverlayWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr double fillAlpha = 0.45;
    static constexpr qreal cornerRadius = 8;
    static constexpr qreal borderWidth = 2;

    // outlineOnly: no compositor blends the fill, so only the border is drawn,
    // cut out through the window shape so nothing below is covered.
    explicit OverlayWindow(bool outlineOnly);

    bool isOutlineOnly() const { return outlineOnly; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    const bool outlineOnly;
};

} // namespace movlet
