#include "InstanceServer.h"

#include "InstanceProtocol.h"
#include "log/Log.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace movlet {

namespace {

constexpr int requestDeadlineMilliseconds = 3000;

bool isSameUser(const QLocalSocket& socket)
{
    ucred peer{};
    socklen_t length = sizeof peer;
    return ::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 &&
           length == sizeof peer && peer.uid == ::getuid();
}

} // namespace

InstanceServer::InstanceServer(Handler handler, QObject* parent)
    : QObject(parent), handler(std::move(handler)), server(new QLocalServer(this))
{
    server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server, &QLocalServer::newConnection, this, &InstanceServer::accept);
}

InstanceServer::~InstanceServer() { server->close(); }

bool InstanceServer::listen(const std::string& folder)
{
    const QString path = QString::fromStdString(folder + "/" + std::string(InstanceProtocol::socketName));
    QLocalServer::removeServer(path);
    return server->listen(path);
}

void InstanceServer::accept()
{
    while (QLocalSocket* socket = server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!isSameUser(*socket)) {
            Log::hotkeys().notice("refused a hand-off from another user");
            socket->abort();
            continue;
        }
        // A client that never finishes its line does not keep the connection.
        QTimer::singleShot(requestDeadlineMilliseconds, socket, &QLocalSocket::abort);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { serve(socket); });
        serve(socket);
    }
}

void InstanceServer::serve(QLocalSocket* socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > InstanceProtocol::maximumLineLength) {
            socket->abort();
        }
        return;
    }
    const QByteArray line = socket->readLine(InstanceProtocol::maximumLineLength + 1).chopped(1);
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    const std::string reply = handler(std::string_view(line.constData(), std::size_t(line.size()))) + "\n";
    socket->write(reply.data(), qint64(reply.size()));
    socket->disconnectFromServer();
}

} // namespace movlet
