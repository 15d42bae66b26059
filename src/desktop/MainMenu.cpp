/*
 * Builds the menu tree and lends its shortcuts to windows. Items find their target when triggered,
 * not when built, so one menu serves whichever window is active. The returned root owns the
 * submenus and their actions, so it must live as long as the shortcuts are to work.
 */
#include "MainMenu.h"

#include "ApplicationCommands.h"
#include "OwnWindows.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QWidget>

#include <functional>

namespace movlet::MainMenu {

namespace {

// The action is its own connection context, so the callback goes when the menu deletes the action.
void addItem(QMenu& menu, const QString& title, const QKeySequence& keys, std::function<void()> act)
{
    QAction* action = menu.addAction(title);
    action->setShortcut(keys);
    QObject::connect(action, &QAction::triggered, action, std::move(act));
}

// Sends an edit command to the focused control when it has that slot.
std::function<void()> toFocusWidget(const char* slot)
{
    // The lambda keeps only the pointer, so slot must outlive the menu, as a string literal does.
    return [slot] {
        QWidget* focus = QApplication::focusWidget();
        // The lookup needs the full signature, such as "undo()", while invokeMethod takes the bare
        // name. A focused control without that slot, such as a plain button, ignores the command.
        if (focus && focus->metaObject()->indexOfMethod(QByteArray(slot) + "()") >= 0) {
            QMetaObject::invokeMethod(focus, slot);
        }
    };
}

// With no active window of this application the command does nothing.
std::function<void()> toActiveWindow(std::function<void(QWidget&)> command)
{
    return [command = std::move(command)] {
        if (QWidget* window = QApplication::activeWindow()) {
            command(*window);
        }
    };
}

void forEachOwnWindow(void (QWidget::*command)())
{
    for (QWidget* window : OwnWindows::visible()) {
        (window->*command)();
    }
}

} // namespace

std::unique_ptr<QMenu> build(const QString& appName)
{
    auto root = std::make_unique<QMenu>();

    // Stays untitled; it is reached through its actions, not by a name.
    QMenu* application = root->addMenu(QString());
    addItem(*application, QStringLiteral("About ") + appName, {}, [] { ApplicationCommands::showAboutPanel(nullptr); });
    application->addSeparator();
    addItem(*application, QStringLiteral("Hide ") + appName, QKeySequence(Qt::CTRL | Qt::Key_H),
            [] { forEachOwnWindow(&QWidget::showMinimized); });
    application->addSeparator();
    addItem(*application, QStringLiteral("Quit ") + appName, QKeySequence(Qt::CTRL | Qt::Key_Q),
            [] { ApplicationCommands::quit(); });

    QMenu* edit = root->addMenu(QStringLiteral("Edit"));
    addItem(*edit, QStringLiteral("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z), toFocusWidget("undo"));
    addItem(*edit, QStringLiteral("Redo"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), toFocusWidget("redo"));
    edit->addSeparator();
    addItem(*edit, QStringLiteral("Cut"), QKeySequence(Qt::CTRL | Qt::Key_X), toFocusWidget("cut"));
    addItem(*edit, QStringLiteral("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C), toFocusWidget("copy"));
    addItem(*edit, QStringLiteral("Paste"), QKeySequence(Qt::CTRL | Qt::Key_V), toFocusWidget("paste"));
    addItem(*edit, QStringLiteral("Select All"), QKeySequence(Qt::CTRL | Qt::Key_A), toFocusWidget("selectAll"));

    QMenu* window = root->addMenu(QStringLiteral("Window"));
    addItem(*window, QStringLiteral("Close"), QKeySequence(Qt::CTRL | Qt::Key_W), toActiveWindow([](QWidget& w) { w.close(); }));
    addItem(*window, QStringLiteral("Minimize"), QKeySequence(Qt::CTRL | Qt::Key_M),
            toActiveWindow([](QWidget& w) { w.showMinimized(); }));
    addItem(*window, QStringLiteral("Zoom"), {}, toActiveWindow([](QWidget& w) {
                // Toggles: a maximized window returns to its normal size, any other is maximized.
                w.isMaximized() ? w.showNormal() : w.showMaximized();
            }));
    window->addSeparator();
    addItem(*window, QStringLiteral("Bring All to Front"), {}, [] { forEachOwnWindow(&QWidget::raise); });
    return root;
}

// The window gets the same actions, not copies, and does not own them. Several windows can share
// one menu this way.
void installShortcuts(const QMenu& mainMenu, QWidget& window)
{
    for (const QAction* menu : mainMenu.actions()) {
        // Every entry directly under the root must be a submenu; a plain item there would have no
        // menu() to read.
        for (QAction* item : menu->menu()->actions()) {
            // Leaves out separators and items without keys, such as About and Zoom, which a window
            // could not trigger by shortcut.
            if (!item->shortcut().isEmpty()) {
                window.addAction(item);
            }
        }
    }
}

} // namespace movlet::MainMenu
