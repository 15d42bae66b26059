/*
 * Registers key combos for window actions with a HotKeyService and passes presses on to a single
 * handler. A press arrives at the static callback, which recovers the object from userData, and
 * dispatch turns its id into an action. hotKeyRefs and idToAction share that id as key and must be
 * filled and emptied together. Refused or lost combos are kept by action with their holder, and
 * subscribers are told after the maps are up to date.
 */
#include "hotkeys/HotKeyCenter.h"

#include "log/Log.h"

namespace movlet {

HotKeyCenter::HotKeyCenter(std::shared_ptr<HotKeyService> service) : hotKeyService(std::move(service))
{
    hotKeyService->setRegistrationLostHandler(
        [this](HotKeyRef ref, const std::string& holder) { registrationLost(ref, holder); });
}

HotKeyCenter::~HotKeyCenter()
{
    // Detached first, because the shared service may outlive this object and the lambda holds a
    // bare this.
    hotKeyService->setRegistrationLostHandler(nullptr);
    unregisterAll();
    if (eventHandler != 0) {
        hotKeyService->removeEventHandler(eventHandler);
    }
    handler = nullptr;
}

void HotKeyCenter::setHandler(std::function<void(WindowAction)> newHandler) { handler = std::move(newHandler); }

std::vector<WindowAction> HotKeyCenter::registerShortcuts(const ShortcutTable& shortcuts, bool enabled)
{
    // Old registrations go first, or a combo that stays in the table could be refused as already
    // taken by this object.
    unregisterAll();
    refused.clear();
    std::vector<WindowAction> failures;
    if (!enabled) {
        // Subscribers hear of this too, since the earlier refusals have just been cleared.
        refusalSubscribers->deliver();
        return failures;
    }
    installEventHandlerIfNeeded();
    std::vector<WindowAction> actions;
    std::vector<HotKeyRequest> requests;
    for (const auto& [action, combo] : shortcuts) {
        // A combo without modifiers is skipped silently and counts neither as registered nor as a
        // failure.
        if (!combo.hasModifiers()) {
            continue;
        }
        // Spent before the attempt, so a refused combo also uses up its id.
        actions.push_back(action);
        requests.push_back({combo, {signature, nextID++}});
    }
    const std::vector<HotKeyRegistration> results = hotKeyService->registerHotKeys(requests);
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const std::uint32_t id = requests[i].id.id;
        // Results match requests by position. A missing result or a zero ref counts as a refusal,
        // and a missing result leaves the holder empty.
        if (i < results.size() && results[i].status == HotKeyStatus::noErr && results[i].ref != 0) {
            hotKeyRefs[id] = results[i].ref;
            idToAction[id] = actions[i];
        } else {
            failures.push_back(actions[i]);
            refused[actions[i]] = i < results.size() ? results[i].holder : std::string();
        }
    }
    refusalSubscribers->deliver();
    return failures;
}

Subscription HotKeyCenter::subscribeToRefusals(std::function<void()> subscriber)
{
    return refusalSubscribers->add(std::move(subscriber));
}

void HotKeyCenter::registrationLost(HotKeyRef ref, const std::string& holder)
{
    for (const auto& [liveID, live] : hotKeyRefs) {
        if (live != ref) {
            continue;
        }
        // Copied because liveID refers into the map node that the erase destroys. The loop must
        // also end here, as its iterator is no longer valid; a ref that matches nothing changes
        // nothing.
        const std::uint32_t id = liveID;
        const WindowAction action = idToAction.at(id);
        hotKeyRefs.erase(id);
        idToAction.erase(id);
        refused[action] = holder;
        Log::diag("hotkeys", "lost " + std::string(rawValue(action)) + ": "
                                 + (holder.empty() ? "another application took its combo" : "held by " + holder));
        refusalSubscribers->deliver();
        return;
    }
}

// Leaves refused alone, so registerShortcuts has to clear it separately.
void HotKeyCenter::unregisterAll()
{
    for (const auto& [id, ref] : hotKeyRefs) {
        hotKeyService->unregisterHotKey(ref);
    }
    hotKeyRefs.clear();
    idToAction.clear();
}

void HotKeyCenter::dispatch(std::uint32_t hotKeyID)
{
    const auto it = idToAction.find(hotKeyID);
    // An id whose registration has been dropped is ignored, as is a press while no handler is set.
    if (it == idToAction.end() || !handler) {
        return;
    }
    // A copy, so a handler that replaces itself finishes safely.
    const auto call = handler;
    call(it->second);
}

std::optional<WindowAction> HotKeyCenter::action(std::uint32_t hotKeyID) const
{
    const auto it = idToAction.find(hotKeyID);
    if (it == idToAction.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::int32_t HotKeyCenter::hotKeyEventCallback(const HotKeyEvent* event, void* userData)
{
    if (userData == nullptr || event == nullptr) {
        return HotKeyStatus::eventNotHandledErr;
    }
    HotKeyID pressed;
    if (const std::int32_t status = HotKeyService::eventHotKeyID(*event, pressed); status != HotKeyStatus::noErr) {
        return status;
    }
    // The result is noErr even if dispatch finds no action for the id.
    static_cast<HotKeyCenter*>(userData)->dispatch(pressed.id);
    return HotKeyStatus::noErr;
}

void HotKeyCenter::installEventHandlerIfNeeded()
{
    // Installed once and kept across re-registrations until the destructor; 0 means not installed.
    if (eventHandler == 0) {
        eventHandler = hotKeyService->installEventHandler(&HotKeyCenter::hotKeyEventCallback, this);
    }
}

} // namespace movlet
