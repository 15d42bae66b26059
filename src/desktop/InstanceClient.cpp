#include "InstanceClient.h"

#include "InstanceProtocol.h"
#include "InstanceSocket.h"

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace movlet::InstanceClient {

namespace {

using Clock = std::chrono::steady_clock;

bool waitFor(int fd, short events, Clock::time_point deadline)
{
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            return false;
        }
        pollfd watched{fd, events, 0};
        const int ready = ::poll(&watched, 1, int(left));
        if (ready > 0) {
            return true;
        }
        if (ready < 0 && errno != EINTR) {
            return false;
        }
    }
}

} // namespace

std::optional<std::string> ask(const std::string& folder, std::string_view request, int timeoutMilliseconds)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    const auto address = InstanceSocket::address(folder);
    if (!address) {
        return std::nullopt;
    }
    const InstanceSocket::Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    // A local connect completes or fails at once; a full backlog counts as no answer.
    if (socket.get() < 0 ||
        ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) {
        return std::nullopt;
    }
    const std::string line = std::string(request) + "\n";
    for (std::size_t sent = 0; sent < line.size();) {
        const ssize_t n = ::send(socket.get(), line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += std::size_t(n);
        } else if (n == 0 || (errno != EAGAIN && errno != EINTR) || !waitFor(socket.get(), POLLOUT, deadline)) {
            return std::nullopt;
        }
    }
    std::string reply;
    while (reply.find('\n') == std::string::npos) {
        if (reply.size() > std::size_t(InstanceProtocol::maximumLineLength)) {
            return std::nullopt;
        }
        char chunk[256];
        const ssize_t n = ::recv(socket.get(), chunk, sizeof chunk, 0);
        if (n > 0) {
            reply.append(chunk, std::size_t(n));
        } else if (n == 0 || (errno != EAGAIN && errno != EINTR) || !waitFor(socket.get(), POLLIN, deadline)) {
            return std::nullopt;
        }
    }
    reply.resize(reply.find('\n'));
    return reply;
}

} // namespace movlet::InstanceClient
