#pragma once

#include "hotkeys/HotKeyService.h"

#include <map>
#include <vector>

namespace movlet {

// In memory: refuses chosen combos, and delivers presses through the
// installed callback exactly as a real service would.
class FakeHotKeyService final : public HotKeyService {
public:
    struct Registration {
        KeyCombo combo;
        HotKeyID id;
    };

    HotKeyHandlerRef installEventHandler(HotKeyEventCallback callback, void* userData) override;
    void removeEventHandler(HotKeyHandlerRef handler) override;
    HotKeyRegistration registerHotKey(const KeyCombo& combo, HotKeyID id) override;
    void unregisterHotKey(HotKeyRef ref) override;

    // Presses a registered combo; false when nothing is registered for it.
    bool press(const KeyCombo& combo);
    // Delivers an event carrying `id` to every installed handler; returns the last status.
    std::int32_t deliver(const HotKeyEvent& event);
    // Gives up a live registration as if another client had taken its combo; false when none.
    bool loseRegistration(const KeyCombo& combo, const std::string& holder);

    std::vector<KeyCombo> refusedCombos;
    const std::map<HotKeyRef, Registration>& registrations() const { return live; }
    std::size_t installedHandlerCount() const { return handlers.size(); }

private:
    struct Handler {
        HotKeyEventCallback callback;
        void* userData;
    };
    std::map<HotKeyHandlerRef, Handler> handlers;
    std::map<HotKeyRef, Registration> live;
    std::uint64_t nextRef = 1;
};

} // namespace movlet
