/*
 * Serves canned HTTP replies to tests over a loopback socket, with a status and body that respond
 * can change between requests. Each new connection gets a handler that passes its incoming data to
 * answer, which counts the request, writes the reply and closes the connection.
 */
#pragma once

#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace movlet::test {

// An HTTP server on 127.0.0.1 that answers every request the same way, or
// (when silent) accepts connections and never answers.
class LoopbackHttpServer : public QObject {
public:
    LoopbackHttpServer()
    {
        // Port 0 lets the system pick a free port; url reads the chosen one back.
        server.listen(QHostAddress::LocalHost, 0);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
            }
        });
    }

    void respond(int status, QByteArray body)
    {
        statusCode = status;
        responseBody = std::move(body);
        silent = false;
    }
    void neverAnswer() { silent = true; }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/feed.json").arg(server.serverPort())); }
    int requestCount() const { return requests; }

private:
    void answer(QTcpSocket* socket)
    {
        // The data is read even in silent mode, but such a request is neither counted nor
        // answered.
        if (!socket->readAll().contains("\r\n\r\n") || silent) {
            return;
        }
        ++requests;
        socket->write("HTTP/1.1 " + QByteArray::number(statusCode) + " X\r\nContent-Type: application/json\r\n"
                      "Connection: close\r\nContent-Length: " + QByteArray::number(responseBody.size()) + "\r\n\r\n" +
                      responseBody);
        // Closes once the written reply has been sent.
        socket->disconnectFromHost();
    }

    QTcpServer server;
    int statusCode = 200;
    QByteArray responseBody;
    bool silent = false;
    int requests = 0;
};

} // namespace movlet::test
