/*
 * Keeps the login-item state in plain public fields and makes no system call, so a caller can
 * preset each answer and read or change it later.
 */
#pragma once

#include "platform/LoginItemManaging.h"

namespace movlet {

class FakeLoginItemManager final : public LoginItemManaging {
public:
    FakeLoginItemManager(bool isEnabled, bool requiresApproval, bool shouldThrow)
        : enabled(isEnabled), approvalRequired(requiresApproval), shouldThrow(shouldThrow)
    {
    }

    bool isEnabled() const override { return enabled; }
    bool requiresApproval() const override { return approvalRequired; }
    void setEnabled(bool value) override
    {
        // Thrown before the assignment, so a failed change leaves `enabled` as it was.
        if (shouldThrow) {
            throw LoginItemError("FakeLoginItem", 1);
        }
        enabled = value;
    }

    bool enabled;
    bool approvalRequired;
    bool shouldThrow;
};

} // namespace movlet
