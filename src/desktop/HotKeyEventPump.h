#pragma once

#include <QObject>

class QSocketNotifier;

namespace movlet {

class HotKeyService;

// Brings hotkey presses into the Qt event loop: the service's connection is
// watched for input, and events it read ahead during other requests are
// delivered before the loop goes back to sleep.
class HotKeyEventPump : public QObject {
    Q_OBJECT
public:
    HotKeyEventPump(HotKeyService& service, QObject* parent = nullptr);

private:
    HotKeyService& service;
    QSocketNotifier* notifier = nullptr;
};

} // namespace movlet
