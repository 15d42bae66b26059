/*
 * Takes the lock by holding an open, flocked descriptor; any failure leaves it at -1, which isHeld
 * reports as not held.
 */
#include "InstanceLock.h"

#include "InstanceProtocol.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace movlet {

InstanceLock::InstanceLock(const std::string& folder)
{
    const std::string path = folder + "/" + std::string(InstanceProtocol::lockName);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return;
    }
    // LOCK_NB fails at once when another instance holds the lock, instead of waiting for it to
    // end.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    descriptor = fd;
}

InstanceLock::~InstanceLock()
{
    if (descriptor >= 0) {
        ::close(descriptor);
    }
}

} // namespace movlet
