/*
 * Turns key combos into passive grabs on the root window, and key events back into handler calls.
 * Registering resolves a combo through the key map, asks for its grab in each lock variant and
 * records it only if none was refused. Dispatching drains the pending events, matches presses
 * against the recorded grabs and rereads the keyboard at most once per drain. The key map ties
 * both halves together: grabs have to be released through the same map that made them, because the
 * lock variants are worked out from it again.
 */
#include "X11HotKeyService.h"

#include "XkbHeader.h"
#include "log/Log.h"
#include "model/ShortcutFormatter.h"

#include <algorithm>
#include <vector>

namespace movlet {

X11HotKeyService::X11HotKeyService(std::shared_ptr<X11Connection> connection, DesktopShortcutReader desktopShortcuts)
    : x(std::move(connection)), desktopShortcuts(std::move(desktopShortcuts))
{
    xcb_connection_t* c = x->get();
    // This data belongs to xcb's own cache, so it is not wrapped in an XReply and not freed.
    const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(c, &xcb_xkb_id);
    const bool xkbPresent = xkb && xkb->present;
    xcb_xkb_use_extension_cookie_t useCookie{};
    if (xkbPresent) {
        // Held keys then repeat as presses without releases in between; and an XKB client gets
        // the keyboard notifications instead of core MappingNotify. Sent with the version request
        // and answered with the key map's round trip; refused (the errors dropped here) when the
        // server does not take our XKB version.
        const std::uint32_t detectable = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
        const std::uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
        // Has to go out before the other XKB requests: the server refuses those from a client that
        // has not yet asked for the extension.
        useCookie = xcb_xkb_use_extension(c, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION);
        const auto flagsCookie = xcb_xkb_per_client_flags(c, XCB_XKB_ID_USE_CORE_KBD, detectable, detectable, 0, 0, 0);
        const auto selectCookie =
            xcb_xkb_select_events_checked(c, XCB_XKB_ID_USE_CORE_KBD, events, 0, events, 0xff, 0xff, nullptr);
        xcb_discard_reply(c, flagsCookie.sequence);
        xcb_discard_reply(c, selectCookie.sequence);
    }
    keyMap = X11KeyMap::read(*x);
    if (xkbPresent) {
        XReply<xcb_xkb_use_extension_reply_t> use(xcb_xkb_use_extension_reply(c, useCookie, nullptr));
        if (use && use->supported) {
            // Stays 0 when XKB cannot be used. Extension event codes start at 64, so 0 can stand
            // for "no XKB events" in dispatchPendingEvents.
            xkbFirstEvent = xkb->first_event;
        }
    }
}

X11HotKeyService::~X11HotKeyService()
{
    for (const auto& [ref, registration] : registrations) {
        ungrab(registration.grab);
    }
    // The ungrabs are only queued so far, and the shared connection may outlive this service, so
    // they are sent now.
    x->flush();
}

HotKeyHandlerRef X11HotKeyService::installEventHandler(HotKeyEventCallback callback, void* userData)
{
    // References count up and are not handed out again after a removal, so an old one cannot
    // remove a newer handler.
    const HotKeyHandlerRef ref = nextHandler++;
    handlers[ref] = {callback, userData};
    return ref;
}

void X11HotKeyService::removeEventHandler(HotKeyHandlerRef handler) { handlers.erase(handler); }

std::vector<bool> X11HotKeyService::grabAll(const std::vector<X11KeyMap::Grab>& grabs)
{
    xcb_connection_t* c = x->get();
    const std::vector<std::uint16_t> lockCombinations = keyMap.lockCombinations();
    std::vector<xcb_void_cookie_t> cookies;
    for (const X11KeyMap::Grab& g : grabs) {
        for (const std::uint16_t locks : lockCombinations) {
            cookies.push_back(xcb_grab_key_checked(c, 1, x->root(), static_cast<std::uint16_t>(g.modifiers | locks),
                                                   g.keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        }
    }
    // Cookies lie grab by grab, with n lock variants each, so cookie i belongs to grab i / n and
    // variant i % n. With four variants, cookie 6 is variant 2 of grab 1. n is at least 1, since
    // the list of variants always holds the empty mask.
    std::vector<bool> whole(grabs.size(), true);
    std::vector<bool> granted(cookies.size(), true);
    for (std::size_t i = 0; i < cookies.size(); ++i) {
        // Null means no error came back, which counts as granted. All grabs were sent before the
        // first check, so the wait for that one settles the rest as well.
        if (XReply<xcb_generic_error_t> error{xcb_request_check(c, cookies[i])}) {
            granted[i] = false;
            whole[i / lockCombinations.size()] = false;
        }
    }
    // Another client holds some variant of a grab: undo ours of it so its combo is cleanly refused.
    for (std::size_t i = 0; i < cookies.size(); ++i) {
        const X11KeyMap::Grab& g = grabs[i / lockCombinations.size()];
        if (granted[i] && !whole[i / lockCombinations.size()]) {
            xcb_ungrab_key(c, g.keycode, x->root(),
                           static_cast<std::uint16_t>(g.modifiers | lockCombinations[i % lockCombinations.size()]));
        }
    }
    x->flush();
    return whole;
}

bool X11HotKeyService::isRegistered(const X11KeyMap::Grab& g) const
{
    // Compares keycode and modifiers, not combos, so two combos that end on the same key and mask
    // conflict. The server would not report this: a client may grab again what it already holds.
    return std::any_of(registrations.begin(), registrations.end(),
                       [&](const auto& entry) { return entry.second.grab == g; });
}

void X11HotKeyService::ungrab(const X11KeyMap::Grab& g)
{
    // Walks the same variants as grabAll, so keyMap must not have been replaced since the grab was
    // made. The requests are only queued; callers flush.
    for (const std::uint16_t locks : keyMap.lockCombinations()) {
        xcb_ungrab_key(x->get(), g.keycode, x->root(), static_cast<std::uint16_t>(g.modifiers | locks));
    }
}

HotKeyRegistration X11HotKeyService::registerHotKey(const KeyCombo& combo, HotKeyID id)
{
    return registerHotKeys({{combo, id}}).front();
}

std::vector<HotKeyRegistration> X11HotKeyService::registerHotKeys(const std::vector<HotKeyRequest>& requests)
{
    // A request that is skipped without a status of its own keeps this one: the connection is
    // gone, or the keyboard has no key for the combo.
    std::vector<HotKeyRegistration> results(requests.size(), {HotKeyStatus::eventHotKeyInvalidErr, 0});
    if (!x->alive()) {
        return results;
    }
    const std::vector<DesktopShortcut> desktop = heldByWindowManager();
    std::vector<std::size_t> asked;
    std::vector<X11KeyMap::Grab> grabs;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const auto held = std::find_if(desktop.begin(), desktop.end(),
                                       [&](const DesktopShortcut& d) { return d.combo == requests[i].combo; });
        if (held != desktop.end()) {
            Log::diag("hotkeys", ShortcutFormatter::string(requests[i].combo) + " is held by " + held->holder);
            results[i] = {HotKeyStatus::eventHotKeyExistsErr, 0, held->holder};
            continue;
        }
        const auto g = keyMap.grabFor(requests[i].combo);
        if (!g) {
            continue;
        }
        // Taken already, or by an earlier request of this call.
        if (isRegistered(*g) || std::find(grabs.begin(), grabs.end(), *g) != grabs.end()) {
            results[i] = {HotKeyStatus::eventHotKeyExistsErr, 0};
            continue;
        }
        // Links the shorter list of grabs back to the requests. If request 1 of three is refused
        // early, asked is {0, 2}, and granted[1] decides results[2].
        asked.push_back(i);
        grabs.push_back(*g);
    }
    const std::vector<bool> granted = grabAll(grabs);
    for (std::size_t k = 0; k < asked.size(); ++k) {
        const HotKeyRequest& request = requests[asked[k]];
        if (!granted[k]) {
            results[asked[k]] = {HotKeyStatus::eventHotKeyExistsErr, 0};
            continue;
        }
        const HotKeyRef ref = nextRef++;
        registrations[ref] = {request.combo, request.id, grabs[k]};
        results[asked[k]] = {HotKeyStatus::noErr, ref};
    }
    return results;
}

void X11HotKeyService::unregisterHotKey(HotKeyRef ref)
{
    const auto it = registrations.find(ref);
    // An unknown reference is ignored. That includes the 0 a refused registration carries, as real
    // references start at 1.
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
        // Matched by keycode alone, because the modifiers may have been let go before the key.
        held.erase(event.detail);
        return;
    }
    // Act on the first press only: a held key repeats presses.
    if (!held.insert(event.detail).second) {
        return;
    }
    // Grabs are stored without lock bits, so these are taken out before comparing; 0xff drops the
    // pointer buttons and the keyboard group, which sit above the eight modifier bits. With Num
    // Lock on 0x10, Control arrives as 0x14 and is compared as 0x04.
    const auto mods = static_cast<std::uint16_t>(event.state & ~keyMap.lockMask() & 0xff);
    for (const auto& [ref, registration] : registrations) {
        if (registration.grab.keycode == event.detail && registration.grab.modifiers == mods) {
            const HotKeyEvent hotKeyEvent{registration.id};
            // A handler may unregister or remove handlers: deliver from a copy.
            const auto current = handlers;
            for (const auto& [handlerRef, handler] : current) {
                handler.callback(&hotKeyEvent, handler.userData);
            }
            // Leaves without touching the loop again: a handler may have erased this very
            // registration.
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
        // Has to happen before keyMap is replaced, since the old map knows the lock variants that
        // were grabbed.
        ungrab(registration.grab);
    }
    keyMap = std::move(fresh);
    std::vector<HotKeyRef> regrabbed;
    std::vector<X11KeyMap::Grab> grabs;
    std::vector<HotKeyRef> lost;
    for (auto& [ref, registration] : registrations) {
        if (const auto g = keyMap.grabFor(registration.combo)) {
            registration.grab = *g;
            grabs.push_back(*g);
            regrabbed.push_back(ref);
        } else {
            lost.push_back(ref);
        }
    }
    // Another client may have taken a combo while ours was released: that one is refused now.
    const std::vector<bool> granted = grabAll(grabs);
    for (std::size_t k = 0; k < regrabbed.size(); ++k) {
        if (!granted[k]) {
            lost.push_back(regrabbed[k]);
        }
    }
    // Erased here but reported at the very end, so whatever a report sets off meets the new map
    // and settled registrations.
    for (const HotKeyRef ref : lost) {
        registrations.erase(ref);
    }
    // These keycodes belong to the old keyboard, and one left behind would swallow that key's next
    // press.
    held.clear();
    x->flush();
    for (const HotKeyRef ref : lost) {
        reportRegistrationLost(ref, {});
    }
}

std::vector<DesktopShortcut> X11HotKeyService::heldByWindowManager()
{
    if (!desktopShortcuts) {
        return {};
    }
    // Looked up for each batch of registrations, so a change of window manager is noticed. Without
    // a manager nothing counts as held.
    const auto check = x->windowManagerCheck();
    if (!check) {
        return {};
    }
    return desktopShortcuts(x->propertyText(*check, x->atom(XAtom::NET_WM_NAME)));
}

void X11HotKeyService::waitUntilApplied()
{
    // The server answers requests in order: this answer comes after the earlier ones took effect.
    xcb_connection_t* c = x->get();
    XReply<xcb_get_input_focus_reply_t> reply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

void X11HotKeyService::dispatchPendingEvents()
{
    bool mappingChanged = false;
    while (XEvent event = x->nextPendingEvent()) {
        // The top bit only marks events sent by another client.
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
            // Releases have the same layout as presses, so one cast serves both.
            handleKey(*reinterpret_cast<const xcb_key_press_event_t*>(event.get()), type == XCB_KEY_PRESS);
        } else if (type == XCB_MAPPING_NOTIFY) {
            mappingChanged = true;
        } else if (xkbFirstEvent != 0 && type == xkbFirstEvent) {
            // XKB sends its events under one code; the second byte tells which kind it is.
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
