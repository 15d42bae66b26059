#pragma once

#include "settings/PreferencesStore.h"

#include <QObject>

namespace movlet {

class FormSection;
class NumberField;
class SegmentedChoice;
class ToggleSwitch;

// "Resize When Centering", its mode and the width and height of the mode in use.
class CenterResizeControls : public QObject {
    Q_OBJECT
public:
    enum class Axis { width, height };

    CenterResizeControls(PreferencesStore& store, FormSection* section);

private:
    void apply(const Preferences& record);

    ToggleSwitch* enable;
    SegmentedChoice* mode;
    NumberField* relativeWidth;
    NumberField* relativeHeight;
    NumberField* absoluteWidth;
    NumberField* absoluteHeight;
    QWidget* relativeRows[2];
    QWidget* absoluteRows[2];
    Subscription subscription;
};

} // namespace movlet
