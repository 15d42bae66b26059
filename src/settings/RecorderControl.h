#pragma once

#include "model/KeyCombo.h"

#include <QString>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <optional>

namespace movlet {

// The field that shows one shortcut and records a new one: click, then press
// a key with at least one modifier. Escape cancels, Delete clears, and the
// rightmost 20 points clear whenever a combo is shown. It stores nothing;
// the owner keeps the table and answers through the three callbacks.
class RecorderControl : public QWidget {
    Q_OBJECT
public:
    static constexpr int clearZoneWidth = 20;

    explicit RecorderControl(QWidget* parent = nullptr);

    std::function<void(std::optional<KeyCombo>)> onChange;
    std::function<std::optional<QString>(const KeyCombo&)> conflictOwner;
    std::function<void(std::optional<QString>)> onConflict;

    std::optional<KeyCombo> combo() const { return shown; }
    void setCombo(std::optional<KeyCombo> combo);
    bool isRecording() const { return recording; }
    bool isHovered() const { return hovered; }
    bool isShaking() const { return shake.state() == QAbstractAnimation::Running; }
    bool isPulsing() const { return pulse.state() == QAbstractAnimation::Running; }
    // The recording ring's opacity at this moment; 0 when not recording.
    qreal ringOpacity() const;
    // What the control shows at this moment.
    QString displayText() const;
    QRect clearZone() const;

    QSize sizeHint() const override;

signals:
    void recordingChanged(bool recording);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setRecording(bool on);
    void clear();
    void startShake();
    void stopRecording();
    void updateAccessibleText();

    std::optional<KeyCombo> shown;
    bool recording = false;
    bool hovered = false;
    QVariantAnimation pulse;
    QVariantAnimation shake;
};

} // namespace movlet
