/*
 * Tells the user which shortcuts were refused. text composes the summary and body from the
 * refusals, the shortcut table and the key labels, and gives nothing when there are no refusals.
 * announce feeds it the current state, logs the summary and starts a desktop notification, handing
 * over openShortcuts and a closure that shows the same text as a tray message.
 */
#include "TakenShortcutsNotice.h"

#include "DesktopNotification.h"
#include "app/AppEnvironment.h"
#include "keys/ShortcutText.h"
#include "log/Log.h"

#include <QPointer>
#include <QSystemTrayIcon>

namespace movlet::TakenShortcutsNotice {

std::optional<TakenShortcutsText> text(const std::map<WindowAction, std::string>& refusals,
                                       const ShortcutTable& shortcuts, const KeyLabels& labels)
{
    if (refusals.empty()) {
        return std::nullopt;
    }
    TakenShortcutsText out;
    out.summary = refusals.size() == 1
        ? QStringLiteral("1 shortcut is taken by another program")
        : QStringLiteral("%1 shortcuts are taken by other programs").arg(refusals.size());
    QStringList lines;
    // Walking allWindowActions puts the lines in that list's order; the refusals only decide which
    // actions appear.
    for (const WindowAction action : allWindowActions) {
        const auto refused = refusals.find(action);
        if (refused == refusals.end()) {
            continue;
        }
        QString line = QString::fromUtf8(menuTitle(action).data(), qsizetype(menuTitle(action).size()));
        // The combo and the holder are each left out when unknown, so a line ranges from the bare
        // title to "title: combo (held by name)".
        if (const auto combo = shortcuts.find(action); combo != shortcuts.end()) {
            line += QStringLiteral(": ") + QString::fromStdString(ShortcutText::string(combo->second, labels));
        }
        if (!refused->second.empty()) {
            line += QStringLiteral(" (held by %1)").arg(QString::fromStdString(refused->second));
        }
        lines.push_back(line);
    }
    lines.push_back(QStringLiteral("They do nothing until you choose other shortcuts in Settings."));
    out.body = lines.join(QLatin1Char('\n'));
    return out;
}

void announce(const AppEnvironment& environment, QDBusConnection bus, QSystemTrayIcon* trayIcon,
              std::function<void()> openShortcuts, QObject* parent)
{
    const HotKeyCenter& center = environment.hotKeys();
    const auto notice = text(center.refusals(), environment.store().preferences().shortcuts, center.keyLabels());
    if (!notice) {
        return;
    }
    Log::diag("hotkeys", notice->summary.toStdString(), LogLevel::warning);
    // The closure can run after the tray icon is gone; the guarded pointer is then null and
    // nothing is shown.
    const QPointer<QSystemTrayIcon> tray(trayIcon);
    // The notice and openShortcuts are captured by copy: the closure may outlive this call, and
    // openShortcuts itself is moved away below.
    auto inTray = [tray, notice = *notice, openShortcuts] {
        if (!tray || !tray->isVisible() || !QSystemTrayIcon::supportsMessages()) {
            return;
        }
        // The connection ends with its first click, so a later click does not run this callback
        // again.
        QObject::connect(tray, &QSystemTrayIcon::messageClicked, tray, openShortcuts, Qt::SingleShotConnection);
        tray->showMessage(notice.summary, notice.body, QSystemTrayIcon::Warning);
    };
    auto* notification = new DesktopNotification(std::move(bus), parent);
    notification->show(notice->summary, notice->body, buttonLabel, std::move(openShortcuts), std::move(inTray));
}

} // namespace movlet::TakenShortcutsNotice
