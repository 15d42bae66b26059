/*
 * Sends one request line over a local socket and reads one reply line, with a single deadline
 * shared by connecting, sending and receiving. The socket is non-blocking, so each step tries
 * first and waits only when the kernel has no room or no data. When no line comes back, noReply
 * tells a busy instance from an absent one.
 */
#include "InstanceClient.h"

#include "InstanceProtocol.h"
#include "InstanceSocket.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace movlet::InstanceClient {

namespace {

using Clock = std::chrono::steady_clock;

// True also when poll reports an error or hang-up; the send or recv that follows then returns the
// failure.
bool waitFor(int fd, short events, Clock::time_point deadline)
{
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // Whole milliseconds are counted, so 0.6 ms left is already zero and ends the wait.
        if (left <= 0) {
            return false;
        }
        pollfd watched{fd, events, 0};
        const int ready = ::poll(&watched, 1, int(left));
        if (ready > 0) {
            return true;
        }
        // After a signal the loop works out the remaining time anew, so interruptions do not
        // extend the deadline.
        if (ready < 0 && errno != EINTR) {
            return false;
        }
    }
}

// A local connect completes or fails at once: refused while a starting
// instance has yet to listen, EAGAIN while the queue of waiting callers is full.
bool connectBefore(int fd, const sockaddr_un& address, Clock::time_point deadline, int& lastError)
{
    auto pause = std::chrono::milliseconds(1);
    while (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        lastError = errno;
        if (lastError == EINTR) {
            continue;
        }
        const auto now = Clock::now();
        if ((lastError != EAGAIN && lastError != ECONNREFUSED) || now >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
        // Pauses run 1, 2, 4, 8, 16 and then 25 ms; the last one is cut short at the deadline.
        pause = std::min(pause * 2, std::chrono::milliseconds(25));
    }
    return true;
}

// Asked when giving up: a socket that still refuses is one a vanished instance left.
Reply noReply(const sockaddr_un& address, int lastError)
{
    struct stat info {};
    // A full queue (EAGAIN) with the socket file in place gives busy; a refusal, or no such file,
    // does not.
    return {std::nullopt, lastError != ECONNREFUSED && ::lstat(address.sun_path, &info) == 0 && S_ISSOCK(info.st_mode)};
}

std::optional<std::string> exchange(int fd, std::string_view request, Clock::time_point deadline)
{
    const std::string line = std::string(request) + "\n";
    for (std::size_t sent = 0; sent < line.size();) {
        // MSG_NOSIGNAL turns a closed connection into an error return; without it SIGPIPE could
        // end the process.
        const ssize_t n = ::send(fd, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += std::size_t(n);
        } else if (n == 0 || (errno != EAGAIN && errno != EINTR) || !waitFor(fd, POLLOUT, deadline)) {
            return std::nullopt;
        }
    }
    std::string reply;
    while (reply.find('\n') == std::string::npos) {
        // Checked before each read, so a reply without a line break is given up once it exceeds
        // the limit, by at most one chunk.
        if (reply.size() > std::size_t(InstanceProtocol::maximumLineLength)) {
            return std::nullopt;
        }
        char chunk[256];
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n > 0) {
            reply.append(chunk, std::size_t(n));
        } else if (n == 0 || (errno != EAGAIN && errno != EINTR) || !waitFor(fd, POLLIN, deadline)) {
            return std::nullopt;
        }
    }
    // Drops the line break and anything received behind it.
    reply.resize(reply.find('\n'));
    return reply;
}

} // namespace

Reply ask(const std::string& folder, std::string_view request, int timeoutMilliseconds)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    const auto address = InstanceSocket::address(folder);
    if (!address) {
        return {};
    }
    const InstanceSocket::Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    int lastError = 0;
    if (socket.get() < 0 || !connectBefore(socket.get(), *address, deadline, lastError)) {
        return noReply(*address, lastError);
    }
    if (auto line = exchange(socket.get(), request, deadline)) {
        return {std::move(line), false};
    }
    // The connection was made, so the error passed is 0 and busy depends only on the socket file
    // still being there.
    return noReply(*address, 0);
}

} // namespace movlet::InstanceClient
