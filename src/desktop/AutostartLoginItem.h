#pragma once

#include "platform/LoginItemManaging.h"

#include <map>
#include <memory>
#include <string>

namespace movlet {

// Start at login through an XDG autostart entry, <config>/autostart/<app id>.desktop.
// Like the service it stands for it keeps no state: every query reads the file.
class AutostartLoginItem final : public LoginItemManaging {
public:
    enum class Status { notRegistered, enabled, requiresApproval, notFound };

    AutostartLoginItem(std::string programPath, std::string entryPath);
    // $XDG_CONFIG_HOME (or ~/.config) and the running program.
    static std::unique_ptr<AutostartLoginItem> forCurrentUser(const std::map<std::string, std::string>& environment);

    // enabled: our own entry, starting this program, not switched off.
    Status status() const;

    bool isEnabled() const override { return status() == Status::enabled; }
    void setEnabled(bool enabled) override;
    bool requiresApproval() const override { return status() == Status::requiresApproval; }

    const std::string& entryPath() const { return path; }
    std::string entryText() const;

private:
    std::string program;
    std::string path;
};

} // namespace movlet
