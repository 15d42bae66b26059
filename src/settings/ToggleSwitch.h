#pragma once

#include <QAbstractButton>

namespace movlet {

// An on/off switch drawn as a pill with a sliding knob; a checkable button
// underneath, so keyboard and assistive tools treat it as a check box.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    // `accessibleLabel` is the row label the switch stands beside.
    explicit ToggleSwitch(const QString& accessibleLabel, QWidget* parent = nullptr);

    // Shows a stored value without reporting it as the user's change.
    void setCheckedQuietly(bool on);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    bool keyboardFocus = false;
};

} // namespace movlet
