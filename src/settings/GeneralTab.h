#pragma once

#include "settings/PreferencesStore.h"

#include <QWidget>

#include <memory>
#include <vector>

namespace movlet {

class AppEnvironment;
class PreferencesUIState;
class ToggleSwitch;

// Start at login, tray and taskbar presence, tooltips, the overlay, updates,
// About and Quit; and the test harness under the interface-test flags.
class GeneralTab : public QWidget {
    Q_OBJECT
public:
    GeneralTab(PreferencesStore& store, std::shared_ptr<AppEnvironment> environment, PreferencesUIState& ui,
               QWidget* parent = nullptr);

private:
    // A switch that writes one Boolean of the record.
    ToggleSwitch* bind(bool Preferences::*member, const QString& identifier, const QString& label);
    void apply(const Preferences& record);

    PreferencesStore& store;
    std::shared_ptr<AppEnvironment> environment;
    ToggleSwitch* openAtLogin = nullptr;
    std::vector<std::pair<ToggleSwitch*, bool Preferences::*>> bound;
    QWidget* approvalNote = nullptr;
    QWidget* hiddenNote = nullptr;
    Subscription subscription;
};

} // namespace movlet
