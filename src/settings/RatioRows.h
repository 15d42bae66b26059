#pragma once

#include "geometry/LayoutConfig.h"
#include "settings/Subscription.h"

#include <QObject>

#include <functional>

class QLabel;
class QSlider;

namespace movlet {

class FormSection;

// The "Horizontal" and "Vertical" sliders of one split ratio with their
// percent labels, and "Reset to 50 / 50". Every value a slider passes is
// written at once, through the clamping constructor; while a slider is
// dragged, `holdSaves` keeps the saving back until it is let go.
class RatioRows : public QObject {
    Q_OBJECT
public:
    RatioRows(const QString& idPrefix, FormSection* section);

    std::function<void(const SplitRatio&)> write;
    std::function<void()> onEdit;
    std::function<Subscription()> holdSaves;

    void setRatio(const SplitRatio& ratio);

    static QString percentText(double fraction);
    static constexpr int sliderScale = 10000;

protected:
    // A slider hidden while held is never let go: that ends the drag too.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSlider* addSliderRow(const QString& label, const QString& id, QLabel*& value, FormSection* section);
    void store(const SplitRatio& ratio);
    void watchDrags(QSlider* slider);

    SplitRatio shown;
    QSlider* horizontal;
    QSlider* vertical;
    QLabel* horizontalValue = nullptr;
    QLabel* verticalValue = nullptr;
    Subscription drag;
};

} // namespace movlet
