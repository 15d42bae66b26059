/*
 * Sends a notification over D-Bus and routes the outcome to callbacks. show() subscribes to
 * clicks, sends the call and returns; the reply later puts the server's ID in shownID, which
 * actionInvoked() needs to pick out its own notification. If the bus is not connected or the call
 * fails, onUnavailable runs.
 */
#include "DesktopNotification.h"

#include "app/AppInfo.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QVariantMap>

namespace movlet {

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");
const QString buttonKey = QStringLiteral("open");

} // namespace

DesktopNotification::DesktopNotification(QDBusConnection bus, QObject* parent) : QObject(parent), bus(std::move(bus))
{
}

void DesktopNotification::show(const QString& summary, const QString& body, const QString& buttonLabel,
                               std::function<void()> onAction, std::function<void()> onUnavailable)
{
    action = std::move(onAction);
    // In this case the callback runs before show() returns; a failed call reports later, from the
    // event loop.
    if (!bus.isConnected()) {
        onUnavailable();
        return;
    }
    // Subscribing comes before sending, so the notification cannot be clicked before the signal is
    // listened for.
    bus.connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
                SLOT(actionInvoked(uint, QString)));
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    // "default" is the click on the notification itself.
    const QStringList actions{QStringLiteral("default"), buttonLabel, buttonKey, buttonLabel};
    const QString appID = QString::fromUtf8(AppInfo::applicationID);
    const QVariantMap hints{{QStringLiteral("desktop-entry"), appID}};
    // Types and order must match the Notify signature: uint(0) replaces no earlier notification,
    // and int(-1) leaves the time on screen to the server.
    call << QString::fromUtf8(AppInfo::applicationName) << uint(0) << appID << summary << body
         << actions << hints << int(-1);
    // The watcher is a child of this object and is destroyed with it, so the lambda does not
    // outlive `this`.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, onUnavailable = std::move(onUnavailable)](QDBusPendingCallWatcher* finished) {
                const QDBusPendingReply<uint> reply = *finished;
                finished->deleteLater();
                if (reply.isError()) {
                    onUnavailable();
                } else {
                    shownID = reply.value();
                }
            });
}

void DesktopNotification::actionInvoked(uint id, const QString& key)
{
    // The signal can concern other notifications too, and a shownID of zero means no reply has
    // supplied an ID yet.
    if (id != shownID || shownID == 0 || (key != buttonKey && key != QStringLiteral("default")) || !action) {
        return;
    }
    action();
}

} // namespace movlet
