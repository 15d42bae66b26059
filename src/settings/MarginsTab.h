#pragma once

#include "settings/PreferencesStore.h"

#include <QWidget>

namespace movlet {

class NumberField;
class ToggleSwitch;

// Screen-edge margins and the gaps between windows, over a full-screen preview.
class MarginsTab : public QWidget {
    Q_OBJECT
public:
    explicit MarginsTab(PreferencesStore& store, QWidget* parent = nullptr);

private:
    void apply(const Preferences& record);

    ToggleSwitch* edgeEnabled;
    NumberField* top;
    NumberField* bottom;
    NumberField* left;
    NumberField* right;
    ToggleSwitch* partitionEnabled;
    NumberField* horizontal;
    NumberField* vertical;
    Subscription subscription;
};

} // namespace movlet
