#include "X11Accessibility.h"

#include <xcb/res.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <unordered_map>

namespace movlet {

namespace {

constexpr std::uint32_t sourcePager = 2;
constexpr std::uint32_t stateRemove = 0;
constexpr std::uint32_t northWestGravity = 1, staticGravity = 10;
// A request's x and y, and its width and height.
constexpr std::uint32_t positionFields = 0x3, sizeFields = 0xC;
constexpr std::uint32_t clientMask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
// A window manager that moves a frame without telling the client is caught
// this late.
constexpr auto maximumStateAge = std::chrono::milliseconds(50);

bool isWaylandSession(const std::map<std::string, std::string>& env)
{
    const auto type = env.find("XDG_SESSION_TYPE");
    return (type != env.end() && type->second == "wayland") || env.contains("WAYLAND_DISPLAY");
}

std::optional<std::string> className(xcb_get_property_reply_t* reply)
{
    if (!reply || reply->format != 8) {
        return std::nullopt;
    }
    const std::string raw(static_cast<const char*>(xcb_get_property_value(reply)),
                          static_cast<std::size_t>(xcb_get_property_value_length(reply)));
    // instance NUL class NUL
    const auto split = raw.find('\0');
    if (split == std::string::npos || split + 1 >= raw.size()) {
        return std::nullopt;
    }
    std::string cls = raw.substr(split + 1);
    if (const auto end = cls.find('\0'); end != std::string::npos) {
        cls.resize(end);
    }
    return cls.empty() ? std::nullopt : std::optional<std::string>(cls);
}

// A property change or a new frame of `client`.
bool concerns(const xcb_generic_event_t& event, xcb_window_t client)
{
    switch (event.response_type & 0x7f) {
    case XCB_PROPERTY_NOTIFY: return reinterpret_cast<const xcb_property_notify_event_t&>(event).window == client;
    case XCB_CONFIGURE_NOTIFY: return reinterpret_cast<const xcb_configure_notify_event_t&>(event).window == client;
    default: return false;
    }
}

bool isDestroyOf(const xcb_generic_event_t& event, xcb_window_t client)
{
    return (event.response_type & 0x7f) == XCB_DESTROY_NOTIFY
        && reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window == client;
}

std::int64_t rounded(CGFloat v) { return static_cast<std::int64_t>(v < 0 ? v - 0.5 : v + 0.5); }

} // namespace

bool X11Accessibility::fulfils(const Request& asked, const X11WindowState& state)
{
    const Extents& d = state.decorations;
    const bool placed = !(asked.fields & positionFields)
        || (asked.x == state.clientX - d.left && asked.y == state.clientY - d.top);
    const bool sized = !(asked.fields & sizeFields)
        || (asked.width == state.clientWidth && asked.height == state.clientHeight);
    return placed && sized;
}

bool X11Accessibility::answers(const Request& asked, const X11WindowState& state)
{
    // i3 places floating frames a pixel off; a client keeping its size in
    // steps is granted the step at or below the size asked.
    constexpr std::int64_t slack = 2;
    const Extents& d = state.decorations;
    const bool placed = !(asked.fields & positionFields)
        || (std::abs(asked.x - (state.clientX - d.left)) <= slack
            && std::abs(asked.y - (state.clientY - d.top)) <= slack);
    const CGSize step = state.sizeStep();
    const auto granted = [](std::int64_t length, std::int64_t askedLength, CGFloat stepLength) {
        return length <= askedLength
            && askedLength - length < std::max<std::int64_t>(1, static_cast<std::int64_t>(stepLength));
    };
    const bool sized = !(asked.fields & sizeFields)
        || (granted(state.clientWidth, asked.width, step.width)
            && granted(state.clientHeight, asked.height, step.height));
    return placed && sized;
}

// Later fields replace earlier ones; the rest stay.
void X11Accessibility::mergeInto(Request& into, const Request& from)
{
    if (from.fields & positionFields) {
        into.x = from.x;
        into.y = from.y;
    }
    if (from.fields & sizeFields) {
        into.width = from.width;
        into.height = from.height;
    }
    into.fields |= from.fields;
}

X11Accessibility::X11Accessibility(std::shared_ptr<X11Connection> connection,
                                   std::map<std::string, std::string> environment)
    : X11Accessibility(std::move(connection), std::move(environment), Timing{})
{
}

X11Accessibility::X11Accessibility(std::shared_ptr<X11Connection> connection,
                                   std::map<std::string, std::string> environment, Timing timing)
    : x(std::move(connection)), environment(std::move(environment)), timing(timing)
{
}

bool X11Accessibility::isProcessTrusted() const { return !untrustedReason(); }

std::optional<std::string> X11Accessibility::untrustedReason() const
{
    if (isWaylandSession(environment)) {
        return "this is a Wayland session: Wayland windows cannot be moved through X11";
    }
    if (!x->alive()) {
        return "the connection to the X server is lost";
    }
    if (!x->windowManagerCheck()) {
        return "no EWMH window manager is running on " + x->displayName();
    }
    return std::nullopt;
}

std::int32_t X11Accessibility::processOf(xcb_window_t window)
{
    XReply<xcb_get_property_reply_t> pid(
        xcb_get_property_reply(x->get(), x->requestProperty(window, x->atom(XAtom::NET_WM_PID), 1), nullptr));
    return processOf(window, X11Connection::values32(pid.get()));
}

std::int32_t X11Accessibility::processOf(xcb_window_t window, const std::vector<std::uint32_t>& pid)
{
    if (!pid.empty() && pid[0] > 0 && pid[0] <= 0x7fffffff) {
        return static_cast<std::int32_t>(pid[0]);
    }
    xcb_res_client_id_spec_t wanted{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    XReply<xcb_res_query_client_ids_reply_t> ids(
        xcb_res_query_client_ids_reply(x->get(), xcb_res_query_client_ids(x->get(), 1, &wanted), nullptr));
    if (ids) {
        for (auto it = xcb_res_query_client_ids_ids_iterator(ids.get()); it.rem > 0; xcb_res_client_id_value_next(&it)) {
            const auto& [id, length] = *it.data;
            const auto& [owner, mask] = id;
            if ((mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) && length >= 4) {
                return static_cast<std::int32_t>(*xcb_res_client_id_value_value(it.data));
            }
        }
    }
    return -static_cast<std::int32_t>(window & 0x7fffffff);
}

std::vector<X11Accessibility::ClientInfo> X11Accessibility::clients(const std::vector<std::uint32_t>& windows)
{
    struct Cookies {
        xcb_get_property_cookie_t cls, type, state, pid;
    };
    std::vector<Cookies> cookies;
    cookies.reserve(windows.size());
    for (const xcb_window_t w : windows) {
        cookies.push_back({x->requestProperty(w, XCB_ATOM_WM_CLASS, 64),
                           x->requestProperty(w, x->atom(XAtom::NET_WM_WINDOW_TYPE)),
                           x->requestProperty(w, x->atom(XAtom::NET_WM_STATE)),
                           x->requestProperty(w, x->atom(XAtom::NET_WM_PID), 1)});
    }
    std::vector<ClientInfo> result;
    std::vector<std::vector<std::uint32_t>> pids;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        XReply<xcb_get_property_reply_t> cls(xcb_get_property_reply(x->get(), cookies[i].cls, nullptr));
        XReply<xcb_get_property_reply_t> type(xcb_get_property_reply(x->get(), cookies[i].type, nullptr));
        XReply<xcb_get_property_reply_t> state(xcb_get_property_reply(x->get(), cookies[i].state, nullptr));
        XReply<xcb_get_property_reply_t> pid(xcb_get_property_reply(x->get(), cookies[i].pid, nullptr));
        if (!cls) {
            continue; // gone, though a window manager lagging behind still lists it
        }
        pids.push_back(X11Connection::values32(pid.get()));
        ClientInfo info;
        info.window = windows[i];
        info.className = className(cls.get());
        for (const std::uint32_t t : X11Connection::values32(type.get())) {
            info.dockOrDesktop |= t == x->atom(XAtom::NET_WM_WINDOW_TYPE_DOCK)
                || t == x->atom(XAtom::NET_WM_WINDOW_TYPE_DESKTOP);
        }
        for (const std::uint32_t s : X11Connection::values32(state.get())) {
            info.skipTaskbar |= s == x->atom(XAtom::NET_WM_STATE_SKIP_TASKBAR);
            info.hidden |= s == x->atom(XAtom::NET_WM_STATE_HIDDEN);
        }
        result.push_back(info);
    }
    for (std::size_t i = 0; i < result.size(); ++i) {
        result[i].pid = processOf(result[i].window, pids[i]);
    }
    return result;
}

std::vector<RunningApplication> X11Accessibility::runningApplications()
{
    if (!x->alive()) {
        return {};
    }
    std::vector<RunningApplication> apps;
    std::unordered_map<std::int32_t, std::size_t> index;
    for (const auto& client : clients(x->property32(x->root(), XAtom::NET_CLIENT_LIST))) {
        if (client.dockOrDesktop) {
            continue;
        }
        const ActivationPolicy policy = client.skipTaskbar ? ActivationPolicy::accessory : ActivationPolicy::regular;
        const auto [it, added] = index.try_emplace(client.pid, apps.size());
        if (added) {
            apps.push_back({client.pid, client.className, policy});
        } else if (policy == ActivationPolicy::regular) {
            apps[it->second].activationPolicy = policy;
        }
    }
    return apps;
}

std::optional<X11Accessibility::ClientInfo> X11Accessibility::activeClient()
{
    x->takeInPendingEvents();
    if (activeCache && activeCache->rootChanges == x->rootPropertyChanges()
        && activeCache->eventStamp == x->eventStamp(activeCache->client.window)) {
        return activeCache->client;
    }
    activeCache.reset();
    const std::uint64_t rootChanges = x->rootPropertyChanges();
    const auto activeCookie = x->requestProperty(x->root(), x->atom(XAtom::NET_ACTIVE_WINDOW), 1);
    const auto listCookie = x->requestProperty(x->root(), x->atom(XAtom::NET_CLIENT_LIST), 1024);
    XReply<xcb_get_property_reply_t> activeReply(xcb_get_property_reply(x->get(), activeCookie, nullptr));
    XReply<xcb_get_property_reply_t> listReply(xcb_get_property_reply(x->get(), listCookie, nullptr));
    const auto active = X11Connection::values32(activeReply.get());
    if (active.empty() || active[0] == 0) {
        return std::nullopt;
    }
    // Only a managed client counts: the property may name a window that is gone, or a frame.
    const auto list = X11Connection::values32(listReply.get());
    if (std::find(list.begin(), list.end(), active[0]) == list.end()) {
        return std::nullopt;
    }
    const auto info = clients({active[0]});
    if (info.empty() || info[0].dockOrDesktop) {
        return std::nullopt;
    }
    activeCache = Active{info[0], rootChanges, x->eventStamp(info[0].window)};
    return info[0];
}

std::optional<RunningApplication> X11Accessibility::frontmostApplication()
{
    if (!x->alive()) {
        return std::nullopt;
    }
    const auto active = activeClient();
    if (!active) {
        return std::nullopt;
    }
    return RunningApplication{active->pid, active->className,
                              active->skipTaskbar ? ActivationPolicy::accessory : ActivationPolicy::regular};
}

std::optional<RunningApplication> X11Accessibility::systemService()
{
    if (!x->alive()) {
        return std::nullopt;
    }
    const auto check = x->windowManagerCheck();
    if (!check) {
        return std::nullopt;
    }
    std::optional<std::string> name;
    if (std::string text = x->propertyText(*check, x->atom(XAtom::NET_WM_NAME)); !text.empty()) {
        name = text;
    }
    return RunningApplication{processOf(*check), name, ActivationPolicy::prohibited};
}

std::optional<xcb_window_t> X11Accessibility::focusedWindowOf(std::int32_t pid)
{
    if (const auto active = activeClient(); active && active->pid == pid) {
        return active->window;
    }
    // Not frontmost: its topmost window that is not minimised.
    auto stacking = x->property32(x->root(), XAtom::NET_CLIENT_LIST_STACKING);
    std::reverse(stacking.begin(), stacking.end());
    for (const auto& client : clients(stacking)) {
        if (client.pid == pid && !client.hidden && !client.dockOrDesktop) {
            return client.window;
        }
    }
    return std::nullopt;
}

AXCopyResult X11Accessibility::copyAttributeValue(const AXUIElement& element, std::string_view attribute)
{
    if (!x->alive()) {
        return {AXErrorCode::cannotComplete, std::nullopt};
    }
    if (element.isApplication()) {
        if (attribute == AXAttribute::focusedWindow) {
            if (const auto window = focusedWindowOf(element.pid)) {
                return {AXErrorCode::success, AXValue{AXUIElement{element.pid, *window}}};
            }
            return {AXErrorCode::noValue, std::nullopt};
        }
        if (attribute == AXAttribute::children) {
            const auto check = x->windowManagerCheck();
            const bool isWindowManager = check && processOf(*check) == element.pid;
            std::vector<AXUIElement> children;
            for (const auto& client : clients(x->property32(x->root(), XAtom::NET_CLIENT_LIST))) {
                if (isWindowManager || client.pid == element.pid) {
                    children.push_back({client.pid, client.window});
                }
            }
            if (children.empty()) {
                return {AXErrorCode::noValue, std::nullopt};
            }
            return {AXErrorCode::success, AXValue{children}};
        }
        // The assistive switches have no meaning on X11.
        return {AXErrorCode::attributeUnsupported, std::nullopt};
    }

    const auto client = static_cast<xcb_window_t>(element.window);
    settleIfPending(client);
    AXError status = AXErrorCode::success;
    const auto state = readState(client, status);
    if (!state) {
        return {status, std::nullopt};
    }
    const CGRect outer = state->outerFrame();
    if (attribute == AXAttribute::position) {
        return {AXErrorCode::success, AXValue{outer.origin}};
    }
    if (attribute == AXAttribute::size) {
        return {AXErrorCode::success, AXValue{outer.size}};
    }
    if (attribute == AXAttribute::fullScreen) {
        return {AXErrorCode::success, AXValue{state->fullScreen && !promoted.contains(client)}};
    }
    if (attribute == AXAttribute::sizeStep) {
        return {AXErrorCode::success, AXValue{state->sizeStep()}};
    }
    return {AXErrorCode::attributeUnsupported, std::nullopt};
}

AXSettableResult X11Accessibility::isAttributeSettable(const AXUIElement& element, std::string_view attribute)
{
    if (element.isApplication()) {
        return {AXErrorCode::attributeUnsupported, false};
    }
    AXError status = AXErrorCode::success;
    const auto state = readState(static_cast<xcb_window_t>(element.window), status);
    if (!state) {
        return {status, false};
    }
    if (attribute == AXAttribute::size) {
        return {AXErrorCode::success, state->sizeSettable};
    }
    return {AXErrorCode::success, attribute == AXAttribute::position};
}

AXError X11Accessibility::setAttributeValue(const AXUIElement& element, std::string_view attribute,
                                            const AXValue& value)
{
    if (!x->alive()) {
        return AXErrorCode::cannotComplete;
    }
    if (element.isApplication()) {
        return AXErrorCode::attributeUnsupported;
    }
    const auto client = static_cast<xcb_window_t>(element.window);
    if (attribute == AXAttribute::position) {
        const auto* point = std::get_if<CGPoint>(&value);
        return point ? write(client, *point, std::nullopt) : AXErrorCode::failure;
    }
    if (attribute == AXAttribute::size) {
        const auto* size = std::get_if<CGSize>(&value);
        return size ? write(client, std::nullopt, *size) : AXErrorCode::failure;
    }
    return AXErrorCode::attributeUnsupported;
}

std::optional<X11WindowState> X11Accessibility::readState(xcb_window_t client, AXError& status)
{
    x->takeInPendingEvents();
    const auto stamp = x->eventStamp(client);
    const auto now = X11Connection::Clock::now();
    if (known && known->client == client && known->eventStamp == stamp && now - known->readAt < maximumStateAge) {
        status = AXErrorCode::success;
        return known->state;
    }
    known.reset();
    auto state = readWindowState(*x, client, status);
    if (!state) {
        return state;
    }
    if (awaited && awaited->client == client) {
        // A request that changed nothing may have been dropped (openbox drops
        // moves made while it restores a frame): that one is asked again.
        const X11WindowState& before = awaited->frame;
        const bool changed = before.clientX != state->clientX || before.clientY != state->clientY
            || before.clientWidth != state->clientWidth || before.clientHeight != state->clientHeight;
        refusal.reset();
        if (changed && !fulfils(awaited->asked, *state)) {
            Request refused = awaited->asked;
            // A size the client's own rules allow was not refused but undone
            // (GTK 4 restoring its size as it leaves maximized): asked again.
            if (state->allowsSize(refused.width, refused.height)) {
                refused.fields &= ~sizeFields;
            }
            refusal = Answer{client, refused, *state};
        }
        awaited.reset();
    }
    if ((state->selectedEvents & clientMask) == clientMask) {
        known = Known{client, *state, stamp, now};
    } else {
        // Only changes after this reading would show, so it is not kept.
        const std::uint32_t mask = state->selectedEvents | clientMask;
        xcb_change_window_attributes(x->get(), client, XCB_CW_EVENT_MASK, &mask);
        // The window followed before selects what it did: its titles would wake us.
        if (followed && followed->first != client) {
            xcb_change_window_attributes(x->get(), followed->first, XCB_CW_EVENT_MASK, &followed->second);
        }
        followed = std::pair{client, state->selectedEvents};
        x->flush();
    }
    return state;
}

std::uint32_t X11Accessibility::refusedFields(xcb_window_t client, const Request& request,
                                              const X11WindowState& state) const
{
    if (!refusal || refusal->client != client) {
        return 0;
    }
    const X11WindowState& then = refusal->frame;
    if (then.clientX != state.clientX || then.clientY != state.clientY || then.clientWidth != state.clientWidth
        || then.clientHeight != state.clientHeight || !then.sameSizeRules(state)) {
        return 0;
    }
    const Request& asked = refusal->asked;
    std::uint32_t fields = 0;
    if ((asked.fields & positionFields) && asked.x == request.x && asked.y == request.y) {
        fields |= positionFields;
    }
    if ((asked.fields & sizeFields) && asked.width == request.width && asked.height == request.height) {
        fields |= sizeFields;
    }
    return fields;
}

void X11Accessibility::beginWriteGroup(const AXUIElement& window)
{
    releaseHeld();
    group = static_cast<xcb_window_t>(window.window);
}

AXError X11Accessibility::endWriteGroup(const AXUIElement&)
{
    releaseHeld();
    group = XCB_WINDOW_NONE;
    return x->alive() ? AXErrorCode::success : AXErrorCode::cannotComplete;
}

void X11Accessibility::releaseHeld()
{
    if (held) {
        const Held h = std::move(*held);
        held.reset();
        send(h.client, h.managed, h.request, h.state);
    }
}

AXError X11Accessibility::write(xcb_window_t client, std::optional<CGPoint> origin, std::optional<CGSize> size)
{
    if (held && held->client != client) {
        releaseHeld();
    }
    AXError status = AXErrorCode::success;
    std::optional<X11WindowState> state;
    bool managed = false;
    // Writes in a row go out back to back: each sends only its own fields, so
    // the earlier one's result need not be awaited.
    const auto earlier = pending.find(client);
    const bool inFlight = earlier != pending.end() && earlier->second.markers > 0;
    const bool holding = held.has_value();
    if (holding) {
        state = held->state;
        managed = held->managed;
    } else if (inFlight) {
        state = earlier->second.state;
        managed = true;
    } else {
        managed = x->windowManagerCheck().has_value();
        settleIfPending(client);
        state = readState(client, status);
    }
    if (!state) {
        return status;
    }
    if (state->fullScreen && promoted.contains(client) && !holding && !inFlight) {
        promoted.erase(client);
        leaveState(client, XAtom::NET_WM_STATE_FULLSCREEN, XAtom::count);
        awaitRestore(client, *state, [](const X11WindowState& now) { return !now.fullScreen; }, false);
        known.reset();
        state = readState(client, status);
        if (!state) {
            return status;
        }
    }
    if (state->fullScreen && !promoted.contains(client)) {
        // The window manager holds a full-screen window to its monitor.
        return AXErrorCode::cannotComplete;
    }
    if (size && !state->sizeSettable) {
        return AXErrorCode::cannotComplete;
    }
    if (managed && !holding && !inFlight && (state->maximized || state->shaded)) {
        state = leaveStates(client, *state, status);
        if (!state) {
            return status;
        }
    }

    const CGRect outer = state->outerFrame();
    const CGPoint at = origin.value_or(outer.origin);
    const CGSize to = size.value_or(outer.size);
    const Extents& d = state->decorations;
    const Extents& s = state->clientShadow;
    // The window manager places the frame's top-left with NorthWest gravity;
    // width and height are the client's.
    Request request;
    request.x = rounded(at.x) - s.left;
    request.y = rounded(at.y) - s.top;
    request.width = std::max<std::int64_t>(1, rounded(to.width) - d.left - d.right + s.left + s.right);
    request.height = std::max<std::int64_t>(1, rounded(to.height) - d.top - d.bottom + s.top + s.bottom);
    // Measured against a reading that writes already sent may have overtaken.
    const bool stale = holding || inFlight;
    const bool moves = request.x != state->clientX - d.left || request.y != state->clientY - d.top;
    const bool resizes = request.width != state->clientWidth || request.height != state->clientHeight;
    if (origin && (moves || stale)) {
        request.fields |= positionFields;
    }
    if (size && (resizes || stale)) {
        request.fields |= sizeFields;
    }
    if (!inFlight) {
        request.fields &= ~refusedFields(client, request, *state);
    }
    if (request.fields == 0) {
        return AXErrorCode::success; // the window is there already, or would answer as before
    }
    if (group != client) {
        send(client, managed, request, *state);
        return AXErrorCode::success;
    }
    // In a group: fields asked for again with other values go out in order.
    if (held) {
        const Request& h = held->request;
        const bool clashes = ((h.fields & request.fields & positionFields) && (h.x != request.x || h.y != request.y))
            || ((h.fields & request.fields & sizeFields) && (h.width != request.width || h.height != request.height));
        if (clashes) {
            releaseHeld();
        }
    }
    if (!held) {
        held = Held{client, managed, *state, {}};
    }
    mergeInto(held->request, request);
    return AXErrorCode::success;
}

void X11Accessibility::send(xcb_window_t client, bool managed, const Request& request, const X11WindowState& state)
{
    // Without the message (awesome), the manager gets the same frame as the
    // client's own configure request.
    const bool asMessage = managed && x->windowManagerSupports(XAtom::NET_MOVERESIZE_WINDOW);
    if (asMessage) {
        // A manager that publishes no frame extents (i3) may not place frames
        // by their corner either: name the client's own position instead.
        const bool byClient = state.decorationsMeasured;
        const std::uint32_t flags =
            (byClient ? staticGravity : northWestGravity) | (request.fields << 8) | (sourcePager << 12);
        const std::int64_t dx = byClient ? state.decorations.left : 0, dy = byClient ? state.decorations.top : 0;
        x->sendRootMessage(client, XAtom::NET_MOVERESIZE_WINDOW,
                           {flags, static_cast<std::uint32_t>(request.x + dx), static_cast<std::uint32_t>(request.y + dy),
                            static_cast<std::uint32_t>(request.width), static_cast<std::uint32_t>(request.height)});
    } else {
        configure(client, managed, request, state);
    }
    // Removing a state no window has changes nothing, yet the manager
    // rewrites _NET_WM_STATE after the move in its queue: marks that it is done.
    const bool marks = managed && x->windowManagerSupports(XAtom::NET_WM_STATE);
    if (marks) {
        x->sendRootMessage(client, XAtom::NET_WM_STATE,
                           {stateRemove, x->atom(XAtom::MOVLET_SETTLE_MARKER), 0, sourcePager, 0});
    }
    x->flush();
    known.reset();
    // The next read waits for the result.
    auto [it, added] = pending.try_emplace(client, Pending{0, X11Connection::Clock::now(), state, {}});
    it->second.markers += marks ? 1 : 0;
    mergeInto(it->second.asked, request);
}

void X11Accessibility::configure(xcb_window_t client, bool managed, const Request& request,
                                 const X11WindowState& state)
{
    // A managed client's position names its frame's top-left, unless the
    // client asks for static gravity, where it names the client's own.
    const bool staticGravity = managed && state.staticGravity();
    const std::int64_t dx = staticGravity ? state.decorations.left : 0;
    const std::int64_t dy = staticGravity ? state.decorations.top : 0;
    std::vector<std::uint32_t> values;
    for (const auto& [bit, value] : {std::pair{0x1u, request.x + dx}, std::pair{0x2u, request.y + dy},
                                    std::pair{0x4u, request.width}, std::pair{0x8u, request.height}}) {
        if (request.fields & bit) {
            values.push_back(static_cast<std::uint32_t>(value));
        }
    }
    xcb_configure_window(x->get(), client, static_cast<std::uint16_t>(request.fields), values.data());
}

std::optional<X11WindowState> X11Accessibility::leaveStates(xcb_window_t client, const X11WindowState& state,
                                                           AXError& status)
{
    // openbox drops moves of maximized windows silently, IceWM ignores them:
    // leave those states first, where the manager has them at all.
    const bool maximized = state.maximized && x->windowManagerSupports(XAtom::NET_WM_STATE_MAXIMIZED_HORZ);
    const bool shaded = state.shaded && x->windowManagerSupports(XAtom::NET_WM_STATE_SHADED);
    if (!maximized && !shaded) {
        return state;
    }
    if (maximized) {
        leaveState(client, XAtom::NET_WM_STATE_MAXIMIZED_VERT, XAtom::NET_WM_STATE_MAXIMIZED_HORZ);
    }
    if (shaded) {
        leaveState(client, XAtom::NET_WM_STATE_SHADED, XAtom::count);
    }
    awaitRestore(client, state, [](const X11WindowState& now) { return !now.maximized && !now.shaded; }, true);
    known.reset();
    return readState(client, status);
}

void X11Accessibility::leaveState(xcb_window_t client, XAtom first, XAtom second)
{
    // Both in one message: fluxbox takes two in a row for two toggles.
    x->sendRootMessage(client, XAtom::NET_WM_STATE,
                       {stateRemove, x->atom(first), second == XAtom::count ? 0u : x->atom(second), sourcePager, 0});
    x->sendRootMessage(client, XAtom::NET_REQUEST_FRAME_EXTENTS, {0, 0, 0, 0, 0});
    x->flush();
}

void X11Accessibility::awaitRestore(xcb_window_t client, const X11WindowState& before,
                                    const std::function<bool(const X11WindowState&)>& left, bool frameChanges)
{
    // The manager restores the frame after it drops the state, in steps
    // (openbox: position, height, x, and then GTK 4 asks for its own old size):
    // a move sent before the last step is undone. A client drawing its own
    // shadows under a compositor restates them after it sees the state go.
    using Clock = X11Connection::Clock;
    const bool shadowsCome = before.declaresShadow && x->compositing();
    bool stateGone = false, shadowsRestated = !shadowsCome;
    std::array<std::int64_t, 4> frame{before.clientX, before.clientY, before.clientWidth, before.clientHeight};
    const std::array<std::int64_t, 4> inState = frame;
    const auto cap = Clock::now() + timing.restoreCap;
    auto deadline = cap;
    while (XEvent event = x->waitForEvent(deadline)) {
        if (isDestroyOf(*event, client)) {
            return;
        }
        if (!concerns(*event, client)) {
            if ((event->response_type & 0x7f) != 0) {
                x->defer(std::move(event));
            }
            continue;
        }
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            shadowsRestated |= reinterpret_cast<const xcb_property_notify_event_t*>(event.get())->atom
                == x->atom(XAtom::GTK_FRAME_EXTENTS);
        }
        AXError ignored = AXErrorCode::success;
        const auto now = readWindowState(*x, client, ignored);
        if (!now) {
            return;
        }
        stateGone = left(*now);
        const std::array<std::int64_t, 4> seen{now->clientX, now->clientY, now->clientWidth, now->clientHeight};
        const bool moved = seen != frame;
        frame = seen;
        // Restored, shadows restated: then done once the frame holds still.
        if (stateGone && (frame != inState || !frameChanges) && shadowsRestated && (moved || deadline == cap)) {
            deadline = std::min(cap, Clock::now() + timing.restoreSteps);
        }
    }
}

void X11Accessibility::settleIfPending(xcb_window_t client)
{
    if (held && held->client == client) {
        releaseHeld();
    }
    if (const auto it = pending.find(client); it != pending.end()) {
        const Pending p = it->second;
        pending.erase(it);
        awaited.reset();
        // A wait that heard nothing may have ended before the window manager
        // even began: what is read next tells nothing of its answer.
        if (settle(client, p.markers, p.sentAt, p.asked)) {
            awaited = Answer{client, p.asked, p.state};
        }
        if (!p.state.fullScreen) {
            notePromotion(client);
        }
    }
}

void X11Accessibility::notePromotion(xcb_window_t client)
{
    // metacity and marco make an undecorated window that covers a monitor
    // full screen, and from then on hold it there: the frame is the one
    // asked for, but the state is not, and it goes before the next write.
    AXError ignored = AXErrorCode::success;
    const auto now = readWindowState(*x, client, ignored);
    if (now && now->fullScreen) {
        promoted.insert(client);
    }
}

bool X11Accessibility::settle(xcb_window_t client, int markers, X11Connection::Clock::time_point since,
                              const Request& asked)
{
    bool heard = false;
    // mutter restates a window's edge constraints after every request it
    // handles, refused or not, and in its first seconds handles nothing for
    // hundreds of milliseconds: there silence means busy, not refused.
    const bool answersEveryRequest = x->windowManagerSupports(XAtom::GTK_EDGE_CONSTRAINTS);
    // Counted from the write: one long since done costs nothing.
    const auto cap = since + (answersEveryRequest ? timing.busyCap : timing.settleCap);
    auto deadline = answersEveryRequest ? cap : std::min(cap, since + timing.silentCap);
    const xcb_atom_t marker = x->atom(XAtom::NET_WM_STATE);
    const auto shown = [&] {
        AXError ignored = AXErrorCode::success;
        const auto now = readWindowState(*x, client, ignored);
        return !now || answers(asked, *now);
    };
    // Everything sent before the last marker is handled, though awesome and
    // mutter apply frames a moment after: the window showing the request ends
    // the wait, and quiet proves nothing.
    while (XEvent event = x->waitForEvent(deadline)) {
        const std::uint8_t type = event->response_type & 0x7f;
        bool ours = false;
        if (type == XCB_PROPERTY_NOTIFY) {
            const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
            if (p->window == client && p->atom == marker && markers > 0 && --markers == 0 && shown()) {
                return true;
            }
            ours = p->window == client;
        } else if (type == XCB_CONFIGURE_NOTIFY) {
            ours = reinterpret_cast<const xcb_configure_notify_event_t*>(event.get())->window == client;
        } else if (isDestroyOf(*event, client)) {
            return false;
        }
        if (ours && shown()) {
            return true;
        }
        if (ours) {
            heard = true;
            deadline = cap;
        } else if (type != 0) {
            x->defer(std::move(event));
        }
    }
    return heard;
}

} // namespace movlet
