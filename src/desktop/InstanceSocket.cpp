/*
 * Builds the socket address that both ends use and closes descriptors exactly once, as reset marks
 * them with -1 afterwards.
 */
#include "InstanceSocket.h"

#include "InstanceProtocol.h"

#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace movlet::InstanceSocket {

std::optional<sockaddr_un> address(const std::string& folder)
{
    const std::string path = folder + "/" + std::string(InstanceProtocol::socketName);
    sockaddr_un address{};
    // A path as long as sun_path is refused too, since the copy below needs one more byte for the
    // terminating zero.
    if (path.size() >= sizeof address.sun_path) {
        return std::nullopt;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

void Descriptor::reset()
{
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

} // namespace movlet::InstanceSocket
