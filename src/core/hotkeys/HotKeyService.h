#pragma once

#include "model/KeyCombo.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace movlet {

// Statuses in the numbering the hotkey center speaks.
namespace HotKeyStatus {
inline constexpr std::int32_t noErr = 0;
inline constexpr std::int32_t eventNotHandledErr = -9874;
inline constexpr std::int32_t eventParameterNotFoundErr = -9870;
inline constexpr std::int32_t eventHotKeyExistsErr = -9878;
inline constexpr std::int32_t eventHotKeyInvalidErr = -9879;
} // namespace HotKeyStatus

struct HotKeyID {
    std::uint32_t signature = 0;
    std::uint32_t id = 0;

    bool operator==(const HotKeyID&) const = default;
};

// A hotkey-pressed event; the identifier can be missing from a damaged event.
struct HotKeyEvent {
    std::optional<HotKeyID> directObject;
};

using HotKeyRef = std::uint64_t;          // 0 = none
using HotKeyHandlerRef = std::uint64_t;   // 0 = none
using HotKeyEventCallback = std::int32_t (*)(const HotKeyEvent* event, void* userData);

struct HotKeyRegistration {
    HotKeyRegistration(std::int32_t status = HotKeyStatus::noErr, HotKeyRef ref = 0, std::string holder = {})
        : status(status), ref(ref), holder(std::move(holder))
    {
    }

    std::int32_t status;
    HotKeyRef ref;
    // Who holds a refused combo, when the service can tell ("Mutter: switch-to-workspace-left").
    std::string holder;
};

struct HotKeyRequest {
    KeyCombo combo;
    HotKeyID id;
};

// A system-wide hotkey service: combos in virtual key codes and Carbon masks,
// presses delivered to the installed callback on the main thread.
class HotKeyService {
public:
    virtual ~HotKeyService() = default;

    virtual HotKeyHandlerRef installEventHandler(HotKeyEventCallback callback, void* userData) = 0;
    virtual void removeEventHandler(HotKeyHandlerRef handler) = 0;
    virtual HotKeyRegistration registerHotKey(const KeyCombo& combo, HotKeyID id) = 0;
    virtual void unregisterHotKey(HotKeyRef ref) = 0;

    // Registers in order, each with the result a call of its own would give;
    // a service that talks to a server can ask for all in one exchange.
    virtual std::vector<HotKeyRegistration> registerHotKeys(const std::vector<HotKeyRequest>& requests)
    {
        std::vector<HotKeyRegistration> results;
        results.reserve(requests.size());
        for (const HotKeyRequest& request : requests) {
            results.push_back(registerHotKey(request.combo, request.id));
        }
        return results;
    }

    // Reads the pressed hotkey's identifier out of an event.
    static std::int32_t eventHotKeyID(const HotKeyEvent& event, HotKeyID& out)
    {
        if (!event.directObject) {
            return HotKeyStatus::eventParameterNotFoundErr;
        }
        out = *event.directObject;
        return HotKeyStatus::noErr;
    }

    // Services fed by a connection expose it so an event loop can watch it;
    // dispatchPendingEvents() then delivers what arrived, without blocking.
    virtual int eventFileDescriptor() const { return -1; }
    virtual void dispatchPendingEvents() {}
    // Returns once the system has carried out every earlier request, so that
    // another process sees the combos this one let go.
    virtual void waitUntilApplied() {}

    // Told of a registration the service had to give up after granting it (a
    // combo another client took while the keyboard changed), with its holder
    // when known. One listener: the owner of the registrations.
    void setRegistrationLostHandler(std::function<void(HotKeyRef, const std::string& holder)> handler)
    {
        registrationLost = std::move(handler);
    }

protected:
    void reportRegistrationLost(HotKeyRef ref, const std::string& holder) const
    {
        if (registrationLost) {
            registrationLost(ref, holder);
        }
    }

private:
    std::function<void(HotKeyRef, const std::string&)> registrationLost;
};

} // namespace movlet
