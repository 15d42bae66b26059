#pragma once

#include "model/WindowAction.h"
#include "settings/PreferencesStore.h"

#include <QWidget>

#include <functional>

class QLabel;

namespace movlet {

class AppEnvironment;
class PreferencesUIState;
class RecorderControl;

// One action of the Shortcuts pane: its symbol and short name, and the recorder of its shortcut.
class ShortcutRow : public QWidget {
    Q_OBJECT
public:
    ShortcutRow(WindowAction action, PreferencesStore& store, PreferencesUIState& ui, QWidget* parent = nullptr);

    // Called after the row stored a new shortcut or cleared it.
    std::function<void()> onStored;

    // The menu title of another action that holds `candidate`, if any.
    std::optional<QString> conflictOwner(const KeyCombo& candidate) const;
    void showCombo(const ShortcutTable& shortcuts);
    // Marks the row's shortcut as not live: nothing when it is, else who
    // holds it (empty when unknown).
    void showRefusal(const std::optional<std::string>& holder);
    RecorderControl* recorder() const { return control; }
    WindowAction action() const { return rowAction; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    WindowAction rowAction;
    PreferencesStore& store;
    PreferencesUIState& ui;
    RecorderControl* control;
    QLabel* refusalMark;
};

} // namespace movlet
