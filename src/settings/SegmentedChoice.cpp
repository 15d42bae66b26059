/*
 * Joins two checkable buttons in one exclusive group, so checking one unchecks the other and the
 * second button's state alone tells the choice. A click reaches onChoice through that button's
 * toggled signal.
 */
#include "SegmentedChoice.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>

namespace movlet {

SegmentedChoice::SegmentedChoice(const QString& identifier, const QString& accessibleLabel, const QString& first,
                                 const QString& second, QWidget* parent)
    : QWidget(parent), firstButton(new QPushButton(first, this)), secondButton(new QPushButton(second, this))
{
    setObjectName(identifier);
    setAccessibleName(accessibleLabel);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* group = new QButtonGroup(this);
    for (QPushButton* button : {firstButton, secondButton}) {
        button->setCheckable(true);
        group->addButton(button);
        row->addWidget(button);
    }
    // Toggles only on a real change, so choosing the current option again writes nothing.
    connect(secondButton, &QPushButton::toggled, this, [this](bool second) {
        if (onChoice) {
            onChoice(second);
        }
    });
}

void SegmentedChoice::setSecondChosen(bool second)
{
    // With both buttons' signals blocked, a value set from code does not come back through
    // onChoice as if the user had picked it.
    const QSignalBlocker blockFirst(firstButton);
    const QSignalBlocker blockSecond(secondButton);
    (second ? secondButton : firstButton)->setChecked(true);
}

// Also false before anything has been chosen, since neither button starts checked.
bool SegmentedChoice::isSecondChosen() const { return secondButton->isChecked(); }

} // namespace movlet
