#include "X11HotKeyService.h"

#include "XkbHeader.h"

#include <vector>

namespace movlet {

X11HotKeyService::X11HotKeyService(std::shared_ptr<X11Connection> connection) : x(std::move(connection))
{
    xcb_connection_t* c = x->get();
    const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(c, &xcb_xkb_id);
    if (xkb && xkb->present) {
        // Held keys then repeat as presses without releases in between. Sent along with
        // the version request, for one round trip; refused (the error dropped here) when
        // the server does not take our XKB version.
        const std::uint32_t detectable = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
        const auto useCookie = xcb_xkb_use_extension(c, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION);
        const auto flagsCookie = xcb_xkb_per_client_flags(c, XCB_XKB_ID_USE_CORE_KBD, detectable, detectable, 0, 0, 0);
        XReply<xcb_xkb_use_extension_reply_t> use(xcb_xkb_use_extension_reply(c, useCookie, nullptr));
        xcb_generic_error_t* refused = nullptr;
        free(xcb_xkb_per_client_flags_reply(c, flagsCookie, &refused));
        free(refused);
        if (use && use->supported) {
            xkbFirstEvent = xkb->first_event;
            // An XKB client gets these instead of core MappingNotify.
            const std::uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
            xcb_xkb_select_events(c, XCB_XKB_ID_USE_CORE_KBD, events, 0, events, 0xff, 0xff, nullptr);
        }
    }
    keyMap = X11KeyMap::read(*x);
}

X11HotKeyService::~X11HotKeyService()
{
    for (const auto& [ref, registration] : registrations) {
        ungrab(registration.grab);
    }
    x->flush();
}

HotKeyHandlerRef X11HotKeyService::installEventHandler(HotKeyEventCallback callback, void* userData)
{
    const HotKeyHandlerRef ref = nextHandler++;
    handlers[ref] = {callback, userData};
    return ref;
}

void X11HotKeyService::removeEventHandler(HotKeyHandlerRef handler) { handlers.erase(handler); }

bool X11HotKeyService::grab(const X11KeyMap::Grab& g)
{
    xcb_connection_t* c = x->get();
    std::vector<std::pair<std::uint16_t, xcb_void_cookie_t>> cookies;
    for (const std::uint16_t locks : keyMap.lockCombinations()) {
        const auto mods = static_cast<std::uint16_t>(g.modifiers | locks);
        cookies.emplace_back(mods, xcb_grab_key_checked(c, 1, x->root(), mods, g.keycode, XCB_GRAB_MODE_ASYNC,
                                                        XCB_GRAB_MODE_ASYNC));
    }
    bool all = true;
    std::vector<std::uint16_t> granted;
    for (const auto& [mods, cookie] : cookies) {
        if (XReply<xcb_generic_error_t> error{xcb_request_check(c, cookie)}) {
            all = false;
        } else {
            granted.push_back(mods);
        }
    }
    if (!all) {
        // Another client holds some variant: undo ours so the combo is cleanly refused.
        for (const std::uint16_t mods : granted) {
            xcb_ungrab_key(c, g.keycode, x->root(), mods);
        }
        x->flush();
    }
    return all;
}

void X11HotKeyService::ungrab(const X11KeyMap::Grab& g)
{
    for (const std::uint16_t locks : keyMap.lockCombinations()) {
        xcb_ungrab_key(x->get(), g.keycode, x->root(), static_cast<std::uint16_t>(g.modifiers | locks));
    }
}

HotKeyRegistration X11HotKeyService::registerHotKey(const KeyCombo& combo, HotKeyID id)
{
    if (!x->alive()) {
        return {HotKeyStatus::eventHotKeyInvalidErr, 0};
    }
    const auto g = keyMap.grabFor(combo);
    if (!g) {
        return {HotKeyStatus::eventHotKeyInvalidErr, 0};
    }
    for (const auto& [ref, registration] : registrations) {
        if (registration.grab == *g) {
            return {HotKeyStatus::eventHotKeyExistsErr, 0};
        }
    }
    if (!grab(*g)) {
        return {HotKeyStatus::eventHotKeyExistsErr, 0};
    }
    const HotKeyRef ref = nextRef++;
    registrations[ref] = {combo, id, *g};
    return {HotKeyStatus::noErr, ref};
}

void X11HotKeyService::unregisterHotKey(HotKeyRef ref)
{
    const auto it = registrations.find(ref);
    if (it == registrations.end()) {
        return;
    }
    ungrab(it->second.grab);
    x->flush();
    registrations.erase(it);
}

void X11HotKeyService::handleKey(const xcb_key_press_event_t& event, bool pressed)
{
    if (!pressed) {
        held.erase(event.detail);
        return;
    }
    // Act on the first press only: a held key repeats presses.
    if (!held.insert(event.detail).second) {
        return;
    }
    const auto mods = static_cast<std::uint16_t>(event.state & ~keyMap.lockMask() & 0xff);
    for (const auto& [ref, registration] : registrations) {
        if (registration.grab.keycode == event.detail && registration.grab.modifiers == mods) {
            const HotKeyEvent hotKeyEvent{registration.id};
            // A handler may unregister or remove handlers: deliver from a copy.
            const auto current = handlers;
            for (const auto& [handlerRef, handler] : current) {
                handler.callback(&hotKeyEvent, handler.userData);
            }
            return;
        }
    }
}

void X11HotKeyService::keyboardChanged()
{
    X11KeyMap fresh = X11KeyMap::read(*x);
    // Xvfb reports a mapping change on the first synthetic key; only a real change regrabs.
    if (fresh == keyMap) {
        return;
    }
    for (const auto& [ref, registration] : registrations) {
        ungrab(registration.grab);
    }
    keyMap = std::move(fresh);
    for (auto& [ref, registration] : registrations) {
        if (const auto g = keyMap.grabFor(registration.combo)) {
            registration.grab = *g;
            grab(*g);
        }
    }
    held.clear();
    x->flush();
}

void X11HotKeyService::dispatchPendingEvents()
{
    bool mappingChanged = false;
    while (XEvent event = x->nextPendingEvent()) {
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
            handleKey(*reinterpret_cast<const xcb_key_press_event_t*>(event.get()), type == XCB_KEY_PRESS);
        } else if (type == XCB_MAPPING_NOTIFY) {
            mappingChanged = true;
        } else if (xkbFirstEvent != 0 && type == xkbFirstEvent) {
            const std::uint8_t xkbType = reinterpret_cast<const std::uint8_t*>(event.get())[1];
            mappingChanged |= xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || xkbType == XCB_XKB_MAP_NOTIFY;
        }
    }
    // One regrab for a burst of notifications.
    if (mappingChanged) {
        keyboardChanged();
    }
    x->alive();
}

} // namespace movlet
