#pragma once

namespace movlet {

class UpdaterManaging {
public:
    virtual ~UpdaterManaging() = default;
    virtual bool automaticallyChecksForUpdates() const = 0;
    virtual void setAutomaticallyChecksForUpdates(bool enabled) = 0;
    // A user-initiated check; the implementation shows its own result.
    virtual void checkForUpdates() = 0;
};

} // namespace movlet
