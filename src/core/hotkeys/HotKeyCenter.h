#pragma once

#include "hotkeys/HotKeyService.h"
#include "model/DefaultShortcuts.h"
#include "settings/Subscription.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace movlet {

// Turns the shortcut table into system-wide hotkeys and presses back into actions.
class HotKeyCenter {
public:
    static constexpr std::uint32_t signature = 0x4D564C54; // "MVLT"

    explicit HotKeyCenter(std::shared_ptr<HotKeyService> service);
    ~HotKeyCenter();
    HotKeyCenter(const HotKeyCenter&) = delete;
    HotKeyCenter& operator=(const HotKeyCenter&) = delete;

    void setHandler(std::function<void(WindowAction)> handler);
    // Replaces every registration; returns the actions the service refused.
    std::vector<WindowAction> registerShortcuts(const ShortcutTable& shortcuts, bool enabled);
    // The actions refused by the last registration or lost since, each with
    // its combo's holder when the service could tell (else empty).
    const std::map<WindowAction, std::string>& refusals() const { return refused; }
    // Called after every registration and every lost registration.
    [[nodiscard]] Subscription subscribeToRefusals(std::function<void()> subscriber);
    void unregisterAll();
    void dispatch(std::uint32_t hotKeyID);
    std::optional<WindowAction> action(std::uint32_t hotKeyID) const;

    static std::int32_t hotKeyEventCallback(const HotKeyEvent* event, void* userData);

    HotKeyService& service() const { return *hotKeyService; }

private:
    void installEventHandlerIfNeeded();
    void registrationLost(HotKeyRef ref, const std::string& holder);

    std::shared_ptr<HotKeyService> hotKeyService;
    std::function<void(WindowAction)> handler;
    std::map<std::uint32_t, HotKeyRef> hotKeyRefs;
    std::map<std::uint32_t, WindowAction> idToAction;
    std::uint32_t nextID = 1;
    HotKeyHandlerRef eventHandler = 0;
    std::map<WindowAction, std::string> refused;
    std::shared_ptr<SubscriberList<>> refusalSubscribers = std::make_shared<SubscriberList<>>();
};

} // namespace movlet
