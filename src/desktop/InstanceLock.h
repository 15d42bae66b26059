#pragma once

#include <string>

namespace movlet {

// An exclusive lock on a file in the private runtime folder, held for the
// life of the running instance and dropped by the kernel when it ends, so a
// crashed instance never blocks the next.
class InstanceLock {
public:
    explicit InstanceLock(const std::string& folder);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    bool isHeld() const { return descriptor >= 0; }

private:
    int descriptor = -1;
};

} // namespace movlet
