/*
 * Draws a checkable button as a pill-shaped track with a round knob at one end, leaving the
 * checked state and input handling to the Qt base class. Painting reads that state afresh each
 * time, along with the palette, the enabled state and a flag, set when focus arrives, that decides
 * whether a focus ring appears.
 */
#include "ToggleSwitch.h"

#include "SettingsStyle.h"

#include <QFocusEvent>
#include <QPainter>
#include <QSignalBlocker>

namespace movlet {

ToggleSwitch::ToggleSwitch(const QString& accessibleLabel, QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setAccessibleName(accessibleLabel);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ToggleSwitch::setCheckedQuietly(bool on)
{
    // Blocks every signal of this object until the function returns, so no toggled handler runs;
    // the repaint is a direct call and still happens.
    const QSignalBlocker block(this);
    setChecked(on);
}

QSize ToggleSwitch::sizeHint() const { return {38, 22}; }

void ToggleSwitch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) {
        p.setOpacity(0.4);
    }
    const QRectF track = QRectF(rect()).adjusted(2, 2, -2, -2);
    const qreal radius = track.height() / 2;
    const QColor on = SettingsStyle::accent(palette());
    const QColor off = SettingsStyle::textTint(palette(), 0.22);
    // The ring's 2-wide pen fills the margin that the track leaves at the widget's edge.
    if (hasFocus() && keyboardFocus) {
        p.setPen(QPen(SettingsStyle::withAlpha(on, 0.5), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius + 1, radius + 1);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(isChecked() ? on : off);
    p.drawRoundedRect(track, radius, radius);

    const qreal knob = track.height() - 4;
    // At 38 by 22 the track is 34 by 18 and the knob 14 wide, so its left edge is at 4 when off
    // and 20 when on.
    const qreal x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
    // The shadow goes first and 0.6 lower, so the white knob leaves only a sliver of it showing.
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawEllipse(QRectF(x, track.top() + 2.6, knob, knob));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
}

void ToggleSwitch::focusInEvent(QFocusEvent* event)
{
    // The ring marks keyboard focus only; a click shows its own feedback.
    keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QAbstractButton::focusInEvent(event);
}

} // namespace movlet
