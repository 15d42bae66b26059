#pragma once

#include <QObject>

class QSocketNotifier;

namespace movlet {

// Turns SIGTERM, SIGINT and SIGHUP into a clean quit of the event loop, so the
// hotkeys are released and the rendezvous socket is removed on logout.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void received();

private:
    QSocketNotifier* notifier = nullptr;
};

} // namespace movlet
