/*
 * Stands in for the system's hot key handling with two in-memory maps, one of handlers and one of
 * live registrations. press looks up the combo and passes its id through deliver to the callbacks,
 * while loseRegistration drops an entry and reports it. Both kinds of ref come from one counter
 * that starts at 1, which leaves 0 to mean no registration.
 */
#include "hotkeys/FakeHotKeyService.h"

#include <algorithm>

namespace movlet {

HotKeyHandlerRef FakeHotKeyService::installEventHandler(HotKeyEventCallback callback, void* userData)
{
    const HotKeyHandlerRef ref = nextRef++;
    handlers[ref] = {callback, userData};
    return ref;
}

void FakeHotKeyService::removeEventHandler(HotKeyHandlerRef handler) { handlers.erase(handler); }

HotKeyRegistration FakeHotKeyService::registerHotKey(const KeyCombo& combo, HotKeyID id)
{
    const bool refused = std::find(refusedCombos.begin(), refusedCombos.end(), combo) != refusedCombos.end();
    // Keeps each combo to one live registration, so the lookups by combo below have a single
    // match.
    const bool taken = std::any_of(live.begin(), live.end(), [&](const auto& entry) { return entry.second.combo == combo; });
    if (refused || taken) {
        return {HotKeyStatus::eventHotKeyExistsErr, 0};
    }
    const HotKeyRef ref = nextRef++;
    live[ref] = {combo, id};
    return {HotKeyStatus::noErr, ref};
}

void FakeHotKeyService::unregisterHotKey(HotKeyRef ref) { live.erase(ref); }

bool FakeHotKeyService::loseRegistration(const KeyCombo& combo, const std::string& holder)
{
    const auto it =
        std::find_if(live.begin(), live.end(), [&](const auto& entry) { return entry.second.combo == combo; });
    if (it == live.end()) {
        return false;
    }
    // Copied out because the erase invalidates the iterator. The entry is gone before the report,
    // so a listener already sees the combo as free.
    const HotKeyRef ref = it->first;
    live.erase(it);
    reportRegistrationLost(ref, holder);
    return true;
}

bool FakeHotKeyService::press(const KeyCombo& combo)
{
    const auto it =
        std::find_if(live.begin(), live.end(), [&](const auto& entry) { return entry.second.combo == combo; });
    if (it == live.end()) {
        return false;
    }
    deliver(HotKeyEvent{it->second.id});
    return true;
}

std::int32_t FakeHotKeyService::deliver(const HotKeyEvent& event)
{
    std::int32_t status = HotKeyStatus::eventNotHandledErr;
    // Iterates over a copy so that callbacks may install or remove handlers; one removed midway
    // still gets this event.
    const auto snapshot = handlers;
    for (const auto& [ref, handler] : snapshot) {
        status = handler.callback(&event, handler.userData);
    }
    return status;
}

} // namespace movlet
