#pragma once

#include "settings/PreferencesStore.h"

#include <QWidget>

#include <memory>
#include <vector>

class QLabel;

namespace movlet {

class AppEnvironment;
class FormSection;
class PreferencesUIState;
class ShortcutRow;
class ToggleSwitch;
class WindowPreview;

// Every action's shortcut, by group, with a preview of the hovered action,
// conflict warnings, the master switch and "Restore Defaults".
class ShortcutsTab : public QWidget {
    Q_OBJECT
public:
    ShortcutsTab(PreferencesStore& store, std::shared_ptr<AppEnvironment> environment, PreferencesUIState& ui,
                 QWidget* parent = nullptr);

    WindowPreview* preview() const { return miniature; }
    QLabel* captionLabel() const { return captionText; }

private:
    QWidget* buildHeader();
    // A switch row that writes one Boolean of the record.
    ToggleSwitch* addRecordSwitch(FormSection& section, const QString& label, const QString& identifier,
                                  bool Preferences::*field);
    QWidget* buildFooter();
    void showHeader();
    void apply(const Preferences& record);
    void showRefusals();
    void recordingChanged(bool recording);

    PreferencesStore& store;
    std::shared_ptr<AppEnvironment> environment;
    PreferencesUIState& ui;
    WindowPreview* miniature = nullptr;
    QLabel* captionIcon = nullptr;
    QLabel* captionText = nullptr;
    ToggleSwitch* proportional = nullptr;
    ToggleSwitch* followWindow = nullptr;
    ToggleSwitch* enable = nullptr;
    std::vector<ShortcutRow*> rows;
    // Set while a recorder holds the hotkeys off, so its keys reach it.
    bool hotKeysSuspended = false;
    Subscription subscription;
    Subscription refusals;
};

} // namespace movlet
