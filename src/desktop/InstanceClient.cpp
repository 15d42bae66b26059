#include "InstanceClient.h"

#include "InstanceProtocol.h"

#include <QDeadlineTimer>
#include <QLocalSocket>

namespace movlet::InstanceClient {

std::optional<std::string> ask(const std::string& folder, std::string_view request, int timeoutMilliseconds)
{
    QDeadlineTimer deadline(timeoutMilliseconds);
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(folder + "/" + std::string(InstanceProtocol::socketName)));
    if (!socket.waitForConnected(int(deadline.remainingTime()))) {
        return std::nullopt;
    }
    const std::string line = std::string(request) + "\n";
    socket.write(line.data(), qint64(line.size()));
    if (!socket.waitForBytesWritten(int(deadline.remainingTime()))) {
        return std::nullopt;
    }
    while (!socket.canReadLine()) {
        if (socket.bytesAvailable() > InstanceProtocol::maximumLineLength ||
            !socket.waitForReadyRead(int(deadline.remainingTime()))) {
            return std::nullopt;
        }
    }
    const QByteArray reply = socket.readLine(InstanceProtocol::maximumLineLength + 1).chopped(1);
    return reply.toStdString();
}

} // namespace movlet::InstanceClient
