#pragma once

#include <QWidget>

#include <functional>

class QPushButton;

namespace movlet {

// A choice between two options shown as joined, exclusive buttons.
class SegmentedChoice : public QWidget {
    Q_OBJECT
public:
    SegmentedChoice(const QString& identifier, const QString& accessibleLabel, const QString& first,
                    const QString& second, QWidget* parent = nullptr);

    // Called with true when the second option is chosen.
    std::function<void(bool)> onChoice;

    void setSecondChosen(bool second);
    bool isSecondChosen() const;
    QPushButton* button(bool second) const { return second ? secondButton : firstButton; }

private:
    QPushButton* firstButton;
    QPushButton* secondButton;
};

} // namespace movlet
