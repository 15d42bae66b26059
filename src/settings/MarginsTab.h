#pragma once

#include "geometry/DisplayInfo.h"
#include "settings/PreferencesStore.h"

#include <QWidget>

class QLabel;

namespace movlet {

class NumberField;
class ToggleSwitch;

// Screen-edge margins and the gaps between windows, over a full-screen
// preview, with a warning when the margins leave a display no room.
class MarginsTab : public QWidget {
    Q_OBJECT
public:
    MarginsTab(PreferencesStore& store, const ScreenProviding& screens, QWidget* parent = nullptr);

    // The warning for these margins on these displays; empty when each has room.
    static QString noRoomWarning(const EdgeMargins& margins, const std::vector<DisplayInfo>& displays);

private:
    void apply(const Preferences& record);

    const ScreenProviding& screens;
    QLabel* noRoom;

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
