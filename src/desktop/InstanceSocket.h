#pragma once

#include <optional>
#include <string>
#include <sys/un.h>
#include <utility>

// What both ends of the rendezvous socket share.
namespace movlet::InstanceSocket {

// The socket's address in the runtime folder; nothing when the path is too long for one.
std::optional<sockaddr_un> address(const std::string& folder);

// A file descriptor, closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(Descriptor&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        if (this != &other) {
            reset();
            fd = std::exchange(other.fd, -1);
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd; }
    void reset();

private:
    int fd;
};

} // namespace movlet::InstanceSocket
