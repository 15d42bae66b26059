#include "InstanceServer.h"

#include "InstanceLineReader.h"
#include "log/Log.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace movlet {

namespace {

constexpr int requestDeadlineMilliseconds = 3000;

bool isSameUser(int fd)
{
    ucred peer{};
    socklen_t length = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && length == sizeof peer &&
           peer.uid == ::getuid();
}

// One accepted client: reads its line, answers it, hangs up.
class Peer final : public QObject {
public:
    Peer(int fd, const InstanceServer::Handler& handler, QObject* parent)
        : QObject(parent), socket(fd), handler(handler), readable(fd, QSocketNotifier::Read, this)
    {
        connect(&readable, &QSocketNotifier::activated, this, &Peer::read);
        // A client that never finishes its line does not keep the connection.
        QTimer::singleShot(requestDeadlineMilliseconds, this, &Peer::expire);
    }

private:
    // A line that came while earlier requests held the event loop is still answered.
    void expire()
    {
        read();
        hangUp();
    }

    void read()
    {
        if (finished) {
            return;
        }
        char chunk[256];
        const ssize_t n = ::recv(socket.get(), chunk, sizeof chunk, 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            return;
        }
        if (n <= 0) {
            hangUp();
            return;
        }
        switch (reader.append(std::string_view(chunk, std::size_t(n)))) {
        case InstanceLineReader::State::incomplete: return;
        case InstanceLineReader::State::tooLong: hangUp(); return;
        case InstanceLineReader::State::complete: break;
        }
        readable.setEnabled(false);
        const std::string reply = handler(reader.line()) + "\n";
        // A short line into an empty socket buffer: one send takes it; a vanished client is no error.
        [[maybe_unused]] const ssize_t sent = ::send(socket.get(), reply.data(), reply.size(), MSG_NOSIGNAL);
        hangUp();
    }

    void hangUp()
    {
        finished = true;
        readable.setEnabled(false);
        deleteLater();
    }

    InstanceSocket::Descriptor socket;
    const InstanceServer::Handler& handler;
    QSocketNotifier readable;
    InstanceLineReader reader;
    bool finished = false;
};

} // namespace

InstanceServer::InstanceServer(Handler handler, QObject* parent) : QObject(parent), handler(std::move(handler)) {}

InstanceServer::~InstanceServer()
{
    if (listening.get() >= 0) {
        ::unlink(socketPath.c_str());
    }
}

bool InstanceServer::listen(const std::string& folder)
{
    const auto address = InstanceSocket::address(folder);
    if (!address) {
        return false;
    }
    InstanceSocket::Descriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    ::unlink(address->sun_path);
    if (fd.get() < 0 || ::bind(fd.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
        return false;
    }
    // The folder is ours alone already; the socket says so too.
    if (::chmod(address->sun_path, S_IRUSR | S_IWUSR) != 0 || ::listen(fd.get(), SOMAXCONN) != 0) {
        ::unlink(address->sun_path);
        return false;
    }
    socketPath = address->sun_path;
    listening = std::move(fd);
    notifier = new QSocketNotifier(listening.get(), QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &InstanceServer::accept);
    return true;
}

void InstanceServer::accept()
{
    while (true) {
        const int client = ::accept4(listening.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (client < 0) {
            return; // drained, or a client that gave up while queued
        }
        if (!isSameUser(client)) {
            Log::hotkeys().notice("refused a hand-off from another user");
            ::close(client);
            continue;
        }
        new Peer(client, handler, this);
    }
}

} // namespace movlet
