/*
 * Remembers the automatic-check flag and counts requested checks instead of running them; the two
 * start at false and zero, and the count is never reset.
 */
#pragma once

#include "platform/UpdaterManaging.h"

namespace movlet {

class FakeUpdater final : public UpdaterManaging {
public:
    bool automaticallyChecksForUpdates() const override { return automatic; }
    void setAutomaticallyChecksForUpdates(bool enabled) override { automatic = enabled; }
    void checkForUpdates() override { ++checkCount; }

    int checkForUpdatesCallCount() const { return checkCount; }

private:
    bool automatic = false;
    int checkCount = 0;
};

} // namespace movlet
