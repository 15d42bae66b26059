#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <functional>

namespace movlet {

// One notification through the desktop's notification server
// (org.freedesktop.Notifications), with one button.
class DesktopNotification : public QObject {
    Q_OBJECT
public:
    explicit DesktopNotification(QDBusConnection bus, QObject* parent = nullptr);

    // Sends it without waiting. `onAction` runs when the button or the
    // notification itself is clicked; `onUnavailable` when no server takes it.
    void show(const QString& summary, const QString& body, const QString& buttonLabel, std::function<void()> onAction,
              std::function<void()> onUnavailable);

private slots:
    void actionInvoked(uint id, const QString& key);

private:
    QDBusConnection bus;
    uint shownID = 0;
    std::function<void()> action;
};

} // namespace movlet
