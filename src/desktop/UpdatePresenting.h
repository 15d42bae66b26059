#pragma once

#include "UpdateFeed.h"

class QSystemTrayIcon;

namespace movlet {

// How the outcome of an update check reaches the user.
class UpdatePresenting {
public:
    virtual ~UpdatePresenting() = default;
    // After a check the user asked for: every outcome.
    virtual void showCheckResult(const UpdateCheckResult& result) = 0;
    // After an automatic check that found a newer version.
    virtual void announceNewerVersion(const UpdateCheckResult& result) = 0;
    // Where announcements go once the tray icon exists.
    virtual void setTrayIcon(QSystemTrayIcon*) {}
};

} // namespace movlet
