#pragma once

#include "hotkeys/HotKeyCenter.h"

#include <QDBusConnection>
#include <QString>

#include <functional>

#include <map>
#include <string>

class QObject;
class QSystemTrayIcon;

namespace movlet {

class AppEnvironment;

// What the start tells the user about shortcuts another program holds.
struct TakenShortcutsText {
    QString summary;
    QString body;
};

namespace TakenShortcutsNotice {

inline const QString buttonLabel = QStringLiteral("Open Shortcuts Settings");

// Nothing to say when every shortcut is live. Actions in catalogue order,
// each with its combo and, when known, its holder.
std::optional<TakenShortcutsText> text(const std::map<WindowAction, std::string>& refusals,
                                       const ShortcutTable& shortcuts, const KeyLabels& labels);

// Tells the user once, through the desktop's notifications (else a message of
// the tray icon, if there is one), which shortcuts the last registration lost;
// its button runs `openShortcuts`. Does nothing when every shortcut is live.
void announce(const AppEnvironment& environment, QDBusConnection bus, QSystemTrayIcon* trayIcon,
              std::function<void()> openShortcuts, QObject* parent);

} // namespace TakenShortcutsNotice

} // namespace movlet
