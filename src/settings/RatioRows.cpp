/*
 * Turns two sliders and a reset button into writes of a split ratio. A user's change runs from
 * valueChanged through store() to the write and onEdit callbacks; it does not itself touch the
 * remembered ratio or the percent labels, which change only in setRatio. The labels therefore
 * follow once the owner passes the written ratio back. Pressing a slider takes a hold on saving,
 * and releasing or hiding it ends that hold.
 */
#include "RatioRows.h"

#include "FormSection.h"
#include "SettingsStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace movlet {

namespace {

constexpr double lowest = 0.05;
constexpr double highest = 0.95;

int sliderPosition(double fraction)
{
    // std::clamp would let NaN through, so a non-finite fraction takes the middle: NaN gives 5000,
    // while 1.2 is held at 0.95 and gives 9500.
    const double clamped = std::isfinite(fraction) ? std::clamp(fraction, lowest, highest) : 0.5;
    return static_cast<int>(std::lround(clamped * RatioRows::sliderScale));
}

} // namespace

RatioRows::RatioRows(const QString& idPrefix, FormSection* section) : QObject(section)
{
    horizontal = addSliderRow(QStringLiteral("Horizontal"), idPrefix + QStringLiteral(".horizontal"),
                              horizontalValue, section);
    vertical = addSliderRow(QStringLiteral("Vertical"), idPrefix + QStringLiteral(".vertical"), verticalValue,
                            section);
    connect(horizontal, &QSlider::valueChanged, this, [this](int position) {
        // The other axis comes from the last setRatio, not from its slider, whose position is
        // rounded. Position 6250 gives 0.625.
        store(SplitRatio(static_cast<double>(position) / sliderScale, shown.vertical));
    });
    connect(vertical, &QSlider::valueChanged, this, [this](int position) {
        store(SplitRatio(shown.horizontal, static_cast<double>(position) / sliderScale));
    });
    watchDrags(horizontal);
    watchDrags(vertical);

    auto* line = new QHBoxLayout;
    line->addStretch();
    auto* reset = new QPushButton(QStringLiteral("Reset to 50 / 50"));
    reset->setObjectName(idPrefix + QStringLiteral(".reset"));
    line->addWidget(reset);
    section->addRow(formRow(line));
    connect(reset, &QPushButton::clicked, this, [this] { store(SplitRatio::centered); });
    setRatio(shown);
}

// The value parameter hands the new label back to the member the caller names, for setRatio to
// fill.
QSlider* RatioRows::addSliderRow(const QString& label, const QString& id, QLabel*& value, FormSection* section)
{
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(id + QStringLiteral(".slider"));
    slider->setAccessibleName(label);
    slider->setRange(sliderPosition(lowest), sliderPosition(highest));
    // One key step is 100 positions, or 1 %; a page step is 1000, or 10 %.
    slider->setSingleStep(sliderScale / 100);
    slider->setPageStep(sliderScale / 10);
    slider->setMinimumWidth(160);
    value = new QLabel;
    value->setObjectName(id + QStringLiteral(".value"));
    value->setFont(SettingsStyle::monospacedDigitsFont(12));
    value->setFixedWidth(40);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SettingsStyle::setSecondary(value);
    // The slider takes the width the label leaves.
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    QWidget* name = rowLabel(label, {}, nullptr);
    name->setFixedWidth(90);
    row->addWidget(name);
    row->addWidget(slider, 1);
    row->addWidget(value);
    section->addRow(formRow(row));
    return slider;
}

// 0.625 becomes 62.5 and so shows as 63%.
QString RatioRows::percentText(double fraction)
{
    // std::round takes halves away from zero.
    return QString::number(std::round(fraction * 100), 'f', 0) + QLatin1Char('%');
}

void RatioRows::setRatio(const SplitRatio& ratio)
{
    shown = ratio;
    // Without the blockers, showing a ratio would write it back rounded to the slider's steps:
    // 0.33333 sits at 3333 and would return as 0.3333.
    const QSignalBlocker blockHorizontal(horizontal);
    const QSignalBlocker blockVertical(vertical);
    horizontal->setValue(sliderPosition(ratio.horizontal));
    vertical->setValue(sliderPosition(ratio.vertical));
    horizontalValue->setText(percentText(ratio.horizontal));
    verticalValue->setText(percentText(ratio.vertical));
}

void RatioRows::watchDrags(QSlider* slider)
{
    connect(slider, &QSlider::sliderPressed, this, [this] {
        if (holdSaves) {
            drag = holdSaves();
        }
    });
    connect(slider, &QSlider::sliderReleased, this, [this] { drag.cancel(); });
    slider->installEventFilter(this);
}

bool RatioRows::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Hide) {
        drag.cancel();
    }
    return QObject::eventFilter(watched, event);
}

void RatioRows::store(const SplitRatio& ratio)
{
    // onEdit runs after the write, also for a reset; either callback may be unset.
    if (write) {
        write(ratio);
    }
    if (onEdit) {
        onEdit();
    }
}

} // namespace movlet
