#pragma once

#include "model/KeyCombo.h"
#include "model/WindowAction.h"
#include "settings/Subscription.h"

#include <QIcon>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class QAction;
class QMenu;

namespace movlet {

class AppEnvironment;

// Owns the tray menu's behaviour: the window actions by group, then
// "Settings…", "About Movlet" and "Quit Movlet".
class StatusMenuController : public QObject {
    Q_OBJECT
public:
    StatusMenuController(std::shared_ptr<AppEnvironment> environment, std::function<void()> openPreferences,
                         QObject* parent = nullptr);

    // A new menu from the store's current record.
    std::unique_ptr<QMenu> buildMenu();

private slots:
    void performAction();
    void openPreferencesItem();
    void showAbout();
    void quit();

private:
    QAction* item(QMenu& menu, WindowAction action, const std::optional<KeyCombo>& shortcut);
    QAction* sectionHeader(QMenu& menu, const QString& title);
    QIcon symbol(std::string_view name) const;
    // Rewrites the combos shown in the menu for the keyboard layout now active.
    void relabel();

    struct ShortcutItem {
        QPointer<QAction> entry;
        QString title;
        KeyCombo combo;
    };

    std::shared_ptr<AppEnvironment> environment;
    std::function<void()> openPreferences;
    std::vector<ShortcutItem> shortcutItems;
    Subscription keyLabels;
};

} // namespace movlet
