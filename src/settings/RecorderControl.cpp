/*
 * Records one key combination in a small custom-painted field. Taking the focus normally starts a
 * recording, and event() then sends key presses to keyPressEvent, which ignores, cancels, clears,
 * refuses or accepts them. An accepted or cleared combo is shown first and reported through the
 * callbacks afterwards. Every start and stop goes through setRecording, which keeps the flag, the
 * pulse animation, the accessible text and the signal together, while paintEvent draws from that
 * same state.
 */
#include "RecorderControl.h"

#include "ActionSymbols.h"
#include "RecorderKeys.h"
#include "SettingsStyle.h"
#include "model/ShortcutFormatter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace movlet {

namespace {

constexpr std::uint32_t escapeKey = 53;
constexpr std::uint32_t deleteKey = 51;
constexpr std::uint32_t forwardDeleteKey = 117;
constexpr qreal radius = 7;
constexpr qreal ringWidth = 2;
constexpr int clearSymbolSide = 13;
constexpr qreal pulseDim = 0.4;
constexpr qreal pulseBright = 0.9;
constexpr int pulseHalfMilliseconds = 1200;

// Eases in and out over each half of the loop: the ring brightens and fades
// along the same curve.
qreal easeInOutEachHalf(qreal progress)
{
    static const QEasingCurve half(QEasingCurve::InOutQuad);
    // Progress 0.125 enters the curve as 0.25, comes out as 0.125 and is halved to 0.0625; at 0.5
    // both halves meet at exactly 0.5, where the bright key value sits.
    return progress < 0.5 ? half.valueForProgress(progress * 2) / 2 : 0.5 + half.valueForProgress(progress * 2 - 1) / 2;
}

} // namespace

RecorderControl::RecorderControl(QWidget* parent) : QWidget(parent)
{
    // Clicks take the focus in mousePressEvent, so a click on the clear zone does not start recording.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());

    // 0.4 -> 0.9 over 1.2 s and back again, for as long as recording lasts. One
    // loop holds both halves, so the animation never turns itself round: turned
    // from its own loop signal it re-entered that signal without end.
    pulse.setKeyValueAt(0, pulseDim);
    pulse.setKeyValueAt(0.5, pulseBright);
    pulse.setKeyValueAt(1, pulseDim);
    pulse.setDuration(2 * pulseHalfMilliseconds);
    QEasingCurve easeEachHalf;
    easeEachHalf.setCustomType(easeInOutEachHalf);
    pulse.setEasingCurve(easeEachHalf);
    pulse.setLoopCount(-1);
    connect(&pulse, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));

    shake.setDuration(300);
    const qreal offsets[] = {0, -4, 4, -3, 3, 0};
    for (int i = 0; i < 6; ++i) {
        // Six values at fifths of 300 ms: one step every 60 ms, ending at 0 so the field comes to
        // rest in place.
        shake.setKeyValueAt(i / 5.0, offsets[i]);
    }
    connect(&shake, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    updateAccessibleText();
}

QSize RecorderControl::sizeHint() const { return {120, 26}; }

QRect RecorderControl::clearZone() const { return {width() - clearZoneWidth, 0, clearZoneWidth, height()}; }

void RecorderControl::setCombo(std::optional<KeyCombo> combo)
{
    // Calls no callback, so the owner can set a combo without hearing it back as a change.
    shown = combo;
    updateAccessibleText();
    update();
}

QString RecorderControl::displayText() const
{
    if (recording) {
        return QStringLiteral("Press keys\u2026");
    }
    if (!shown) {
        return QStringLiteral("Record");
    }
    return QString::fromStdString(ShortcutFormatter::string(*shown));
}

qreal RecorderControl::ringOpacity() const
{
    if (!recording) {
        return 0;
    }
    return pulse.state() == QAbstractAnimation::Running ? pulse.currentValue().toReal() : pulseBright;
}

void RecorderControl::updateAccessibleText() { setAccessibleDescription(displayText()); }

void RecorderControl::setRecording(bool on)
{
    // stopRecording can reach this twice, directly and again through clearFocus and focusOutEvent;
    // the check keeps recordingChanged to one emission.
    if (recording == on) {
        return;
    }
    recording = on;
    if (on) {
        pulse.start();
    } else {
        pulse.stop();
    }
    updateAccessibleText();
    update();
    emit recordingChanged(on);
}

void RecorderControl::stopRecording()
{
    setRecording(false);
    clearFocus();
}

void RecorderControl::clear()
{
    // Only the display and the callbacks are touched; a recording under way goes on, so
    // keyPressEvent stops it separately.
    setCombo(std::nullopt);
    if (onConflict) {
        onConflict(std::nullopt);
    }
    if (onChange) {
        onChange(std::nullopt);
    }
}

void RecorderControl::startShake()
{
    // start() does nothing on a running animation, so stopping first lets a second conflict replay
    // the shake from its beginning.
    shake.stop();
    shake.start();
}

bool RecorderControl::event(QEvent* event)
{
    if (recording && event->type() == QEvent::ShortcutOverride) {
        // While recording, every key belongs to the recorder, not to menu shortcuts.
        event->accept();
        return true;
    }
    if (recording && event->type() == QEvent::KeyPress) {
        // Tab and Backtab would otherwise move the focus before reaching keyPressEvent.
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return true;
    }
    return QWidget::event(event);
}

void RecorderControl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Tested before the focus, so a click that clears starts no recording. At a width of 120 the
    // zone covers x from 100 to 119.
    if (shown && clearZone().contains(event->position().toPoint())) {
        clear();
        return;
    }
    // With the focus already here, as after the window is activated again, setFocus would bring no
    // focusInEvent, so recording starts directly.
    if (hasFocus()) {
        setRecording(true);
    } else {
        setFocus(Qt::MouseFocusReason);
    }
}

void RecorderControl::keyPressEvent(QKeyEvent* event)
{
    if (!recording) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Accepted before the early returns, so a key the recorder ignores does not travel on to the
    // parent.
    event->accept();
    if (RecorderKeys::isModifierKey(event->key())) {
        return;
    }
    const auto keyCode = RecorderKeys::virtualKeyCode(event->nativeScanCode(), event->key());
    // An empty keyCode equals neither this constant nor the delete ones and falls through to the
    // check below. Escape and the two delete keys are matched before the modifiers, so they cannot
    // be recorded even with one held.
    if (keyCode == escapeKey) {
        stopRecording();
        return;
    }
    if (keyCode == deleteKey || keyCode == forwardDeleteKey) {
        clear();
        stopRecording();
        return;
    }
    const std::uint32_t modifiers = ModifierBridge::carbonFlags(RecorderKeys::cocoaFlags(event->modifiers()));
    if (modifiers == 0 || !keyCode) {
        // Without a modifier it is no shortcut; without a key position it cannot be stored.
        return;
    }
    const KeyCombo candidate{*keyCode, modifiers};
    if (conflictOwner) {
        if (auto owner = conflictOwner(candidate)) {
            if (onConflict) {
                onConflict(std::move(owner));
            }
            // Recording stays on and the shown combo is unchanged, so another key can be tried at
            // once.
            startShake();
            return;
        }
    }
    // Withdraws a conflict reported for an earlier try.
    if (onConflict) {
        onConflict(std::nullopt);
    }
    // Set before onChange, so the owner finds the new combo in combo() and may still replace it
    // from the callback.
    setCombo(candidate);
    if (onChange) {
        onChange(candidate);
    }
    stopRecording();
}

void RecorderControl::enterEvent(QEnterEvent* event)
{
    hovered = true;
    update();
    QWidget::enterEvent(event);
}

void RecorderControl::leaveEvent(QEvent* event)
{
    hovered = false;
    update();
    QWidget::leaveEvent(event);
}

void RecorderControl::focusInEvent(QFocusEvent* event)
{
    // Coming back to the window does not resume a recording the user left.
    if (event->reason() != Qt::ActiveWindowFocusReason) {
        setRecording(true);
    }
    QWidget::focusInEvent(event);
}

void RecorderControl::focusOutEvent(QFocusEvent* event)
{
    setRecording(false);
    QWidget::focusOutEvent(event);
}

void RecorderControl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(shake.state() == QAbstractAnimation::Running ? shake.currentValue().toReal() : 0.0, 0);
    const QRectF bounds = rect();
    const QPalette& pal = palette();

    QColor background;
    if (recording) {
        background = SettingsStyle::withAlpha(SettingsStyle::accent(pal), 0.12);
    } else {
        background = SettingsStyle::textTint(pal, hovered ? 0.35 : 0.18);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(background);
    p.drawRoundedRect(bounds, radius, radius);

    if (recording) {
        p.setPen(QPen(SettingsStyle::withAlpha(SettingsStyle::accent(pal), ringOpacity()), ringWidth));
        p.setBrush(Qt::NoBrush);
        // A pen is drawn centred on its path; moving in by half its width, 1 point, keeps the ring
        // inside the widget, and the corner radius drops from 7 to 6 to match.
        const qreal inset = ringWidth / 2;
        p.drawRoundedRect(bounds.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
    }

    const bool showsCombo = shown && !recording;
    p.setFont(SettingsStyle::systemFont(12, showsCombo ? QFont::Medium : QFont::Normal));
    p.setPen(showsCombo ? SettingsStyle::primaryText(pal) : SettingsStyle::secondaryText(pal));
    p.drawText(bounds, Qt::AlignCenter, displayText());

    if (showsCombo && hovered) {
        const QRectF zone = clearZone();
        // In the 20 by 26 zone the 13-point symbol starts 3.5 points in and 6.5 down.
        const QRectF symbol(zone.center() - QPointF(clearSymbolSide / 2.0, clearSymbolSide / 2.0),
                            QSizeF(clearSymbolSide, clearSymbolSide));
        const QColor tertiary = SettingsStyle::tertiaryText(pal);
        ActionSymbols::paint(p, symbol, "xmark.circle.fill", tertiary, tertiary);
    }
}

} // namespace movlet
