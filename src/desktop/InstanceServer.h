#pragma once

#include "InstanceSocket.h"

#include <QObject>

#include <functional>
#include <string>
#include <string_view>

class QSocketNotifier;

namespace movlet {

// The running instance's end of the rendezvous socket: one request line in,
// one reply line out, and only for processes of the same user.
class InstanceServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<std::string(std::string_view request)>;

    InstanceServer(Handler handler, QObject* parent = nullptr);
    ~InstanceServer() override;

    // The caller holds the instance lock, so a socket file left there is stale.
    bool listen(const std::string& folder);

private:
    void accept();

    Handler handler;
    InstanceSocket::Descriptor listening;
    std::string socketPath;
    QSocketNotifier* notifier = nullptr;
};

} // namespace movlet
