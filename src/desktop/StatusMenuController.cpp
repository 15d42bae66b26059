/*
 * Builds the tray menu from the stored preferences and routes its entries back to the application.
 * buildMenu filters the actions of each group, and item stores an action's raw value in its entry,
 * where performAction finds it again through sender(). Entries that show a shortcut are also noted
 * in shortcutItems, so relabel can rewrite their text when the key labels change. The caller owns
 * the menu; this class only watches the entries through guarded pointers.
 */
#include "StatusMenuController.h"

#include "ActionSymbols.h"
#include "ApplicationCommands.h"
#include "DeferredIcon.h"
#include "app/AppEnvironment.h"
#include "keys/ShortcutText.h"
#include "model/ShortcutFormatter.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

#include <string>

namespace movlet {

namespace {

QString qstring(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

} // namespace

StatusMenuController::StatusMenuController(std::shared_ptr<AppEnvironment> environment,
                                           std::function<void()> openPreferences, QObject* parent)
    : QObject(parent), environment(std::move(environment)), openPreferences(std::move(openPreferences))
{
    // this-> is needed: the parameter of the same name hides the member and has already been moved
    // from.
    keyLabels = this->environment->hotKeys().subscribeToKeyLabels([this] { relabel(); });
}

std::unique_ptr<QMenu> StatusMenuController::buildMenu()
{
    auto menu = std::make_unique<QMenu>();
    menu->setObjectName(QStringLiteral("statusMenu"));
    menu->setToolTipsVisible(false);
    const Preferences record = environment->store().preferences();

    for (const ActionGroup group : allActionGroups) {
        std::vector<WindowAction> kept;
        for (const WindowAction action : actions(group)) {
            if (record.visibleActions.contains(action)) {
                kept.push_back(action);
            }
        }
        // The header is added only once an action is known to follow it, so a group with nothing
        // visible leaves neither a header nor a separator.
        if (kept.empty()) {
            continue;
        }
        sectionHeader(*menu, qstring(menuTitle(group)));
        for (const WindowAction action : kept) {
            const auto bound = record.shortcuts.find(action);
            // An action without a binding passes nothing on and shows its title alone.
            item(*menu, action, bound == record.shortcuts.end() ? std::nullopt : std::optional(bound->second));
        }
        menu->addSeparator();
    }

    QAction* settings = menu->addAction(symbol("gearshape"), QStringLiteral("Settings\u2026"), this,
                                        &StatusMenuController::openPreferencesItem);
    settings->setObjectName(QStringLiteral("menu.settings"));
    settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    settings->setShortcutVisibleInContextMenu(true);
    QAction* about = menu->addAction(symbol("info.circle"), QStringLiteral("About Movlet"), this,
                                     &StatusMenuController::showAbout);
    about->setObjectName(QStringLiteral("menu.about"));
    QAction* quitItem = menu->addAction(QStringLiteral("Quit Movlet"), this, &StatusMenuController::quit);
    quitItem->setObjectName(QStringLiteral("menu.quit"));
    quitItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quitItem->setShortcutVisibleInContextMenu(true);
    return menu;
}

QAction* StatusMenuController::item(QMenu& menu, WindowAction action, const std::optional<KeyCombo>& shortcut)
{
    const QString title = qstring(menuTitle(action));
    QAction* entry = menu.addAction(symbol(symbolName(action)), title, this, &StatusMenuController::performAction);
    // The raw value travels with the entry as a QString, the one type performAction accepts;
    // changing it here means changing it there.
    entry->setData(qstring(rawValue(action)));
    entry->setObjectName(QStringLiteral("menu.") + qstring(rawValue(action)));
    // Shown only, right-aligned after the tab: the hotkey center owns the key itself.
    if (shortcut && ShortcutFormatter::menuKeyEquivalent(shortcut->keyCode)) {
        // The plain title is stored beside the combo because relabel builds the whole text anew
        // from the two. Calling it at once gives the new entry its first combo.
        shortcutItems.push_back({entry, title, *shortcut});
        relabel();
    }
    return entry;
}

void StatusMenuController::relabel()
{
    const KeyLabels& labels = environment->hotKeys().keyLabels();
    for (const ShortcutItem& shown : shortcutItems) {
        // The menu may have been deleted with its entries since they were noted; the guarded
        // pointer is then null.
        if (shown.entry) {
            const QString combo = QString::fromStdString(ShortcutText::string(shown.combo, labels));
            // Starting from the stored title instead of the current text keeps repeated calls from
            // adding a second combo after the first.
            shown.entry->setText(shown.title + '\t' + combo);
        }
    }
}

QAction* StatusMenuController::sectionHeader(QMenu& menu, const QString& title)
{
    // A disabled item in small semibold type: styles draw QMenu sections as bare lines.
    QAction* header = menu.addAction(title);
    header->setEnabled(false);
    QFont font = menu.font();
    font.setWeight(QFont::DemiBold);
    // Sized relative to the menu's font: 10 points become 8.5.
    font.setPointSizeF(font.pointSizeF() * 0.85);
    header->setFont(font);
    return header;
}

// The closure keeps its own copy of the name, as a string_view could outlast the text it points
// to. The palette is the one in force at this call.
QIcon StatusMenuController::symbol(std::string_view name) const
{
    // Some symbols come from the icon theme: nothing needs them before the menu opens.
    return deferredIcon([name = std::string(name), palette = QApplication::palette()] {
        return ActionSymbols::icon(name, palette);
    });
}

void StatusMenuController::performAction()
{
    // sender() is null unless a signal led here, and a string that names no action gives nothing
    // below; either way the call does nothing.
    const auto* sending = qobject_cast<QAction*>(sender());
    if (!sending || sending->data().typeId() != QMetaType::QString) {
        return;
    }
    if (const auto action = windowActionFromRawValue(sending->data().toString().toStdString())) {
        environment->perform(*action);
    }
}

void StatusMenuController::openPreferencesItem()
{
    // Calling an empty std::function would throw.
    if (openPreferences) {
        openPreferences();
    }
}

void StatusMenuController::showAbout() { ApplicationCommands::showAboutPanel(nullptr); }

void StatusMenuController::quit() { ApplicationCommands::quit(); }

} // namespace movlet
