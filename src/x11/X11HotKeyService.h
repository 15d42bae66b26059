#pragma once

#include "X11Connection.h"
#include "X11KeyMap.h"
#include "hotkeys/DesktopShortcuts.h"
#include "hotkeys/HotKeyService.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace movlet {

// Global hotkeys as passive key grabs on the root window, one per
// combination of the lock modifiers, re-grabbed when the keyboard changes.
// Combos the window manager holds without a core grab (`desktopShortcuts`)
// are refused as if grabbed.
class X11HotKeyService final : public HotKeyService {
public:
    explicit X11HotKeyService(std::shared_ptr<X11Connection> connection,
                              DesktopShortcutReader desktopShortcuts = nullptr);
    ~X11HotKeyService() override;

    HotKeyHandlerRef installEventHandler(HotKeyEventCallback callback, void* userData) override;
    void removeEventHandler(HotKeyHandlerRef handler) override;
    HotKeyRegistration registerHotKey(const KeyCombo& combo, HotKeyID id) override;
    std::vector<HotKeyRegistration> registerHotKeys(const std::vector<HotKeyRequest>& requests) override;
    void unregisterHotKey(HotKeyRef ref) override;
    int eventFileDescriptor() const override { return xcb_get_file_descriptor(x->get()); }
    void dispatchPendingEvents() override;
    void waitUntilApplied() override;

private:
    struct Registration {
        KeyCombo combo;
        HotKeyID id;
        X11KeyMap::Grab grab;
    };
    struct Handler {
        HotKeyEventCallback callback;
        void* userData;
    };

    // Grabs every lock variant of each, all or none per grab, with one wait for all the answers.
    std::vector<bool> grabAll(const std::vector<X11KeyMap::Grab>& grabs);
    bool isRegistered(const X11KeyMap::Grab& grab) const;
    void ungrab(const X11KeyMap::Grab& grab);
    void handleKey(const xcb_key_press_event_t& event, bool pressed);
    void keyboardChanged();
    std::vector<DesktopShortcut> heldByWindowManager();

    std::shared_ptr<X11Connection> x;
    DesktopShortcutReader desktopShortcuts;
    X11KeyMap keyMap;
    std::uint8_t xkbFirstEvent = 0;
    std::map<HotKeyRef, Registration> registrations;
    std::map<HotKeyHandlerRef, Handler> handlers;
    std::set<xcb_keycode_t> held;
    HotKeyRef nextRef = 1;
    HotKeyHandlerRef nextHandler = 1;
};

} // namespace movlet
