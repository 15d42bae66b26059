/*
 * Runs one XCB connection: connecting, interning atoms, reading events and properties, and
 * messaging the root window. Both the waiting and the non-blocking reads go through readEvent(),
 * which updates the layout changes, the followed window's stamp and the root records before
 * handing an event on. Events read early wait in the deferred queue with that bookkeeping already
 * done, so handing them out later does not count them twice. These records are only as current as
 * the last read, so windowManagerCheck() drains the socket before trusting its cache.
 */
#include "X11Connection.h"

#include "XkbHeader.h"

#include <xcb/randr.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <poll.h>

namespace movlet {

namespace {

// Indexed by XAtom, so the order must match the enum: open() stores reply i in atoms[i], and
// atom() looks it up by enumerator. The size comes from XAtom::count; a name left out would leave
// a null pointer at the end for strlen to read.
constexpr std::array<const char*, static_cast<std::size_t>(XAtom::count)> atomNames{
    "_NET_SUPPORTING_WM_CHECK",
    "_NET_ACTIVE_WINDOW",
    "_NET_CLIENT_LIST",
    "_NET_CLIENT_LIST_STACKING",
    "_NET_WM_PID",
    "_NET_WM_NAME",
    "_NET_FRAME_EXTENTS",
    "_NET_REQUEST_FRAME_EXTENTS",
    "_GTK_FRAME_EXTENTS",
    "_NET_MOVERESIZE_WINDOW",
    "_NET_WM_STATE",
    "_NET_WM_STATE_MAXIMIZED_VERT",
    "_NET_WM_STATE_MAXIMIZED_HORZ",
    "_NET_WM_STATE_FULLSCREEN",
    "_NET_WM_STATE_SHADED",
    "_NET_WM_STATE_HIDDEN",
    "_NET_WM_STATE_SKIP_TASKBAR",
    "_NET_WM_ALLOWED_ACTIONS",
    "_NET_WM_ACTION_RESIZE",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_DOCK",
    "_NET_WM_WINDOW_TYPE_DESKTOP",
    "_NET_WM_STRUT",
    "_NET_WM_STRUT_PARTIAL",
    "_NET_WORKAREA",
    "_NET_CURRENT_DESKTOP",
    "_NET_WM_DESKTOP",
    "_NET_NUMBER_OF_DESKTOPS",
    "_NET_DESKTOP_LAYOUT",
    "WM_STATE",
    "UTF8_STRING",
    "_MOVLET_SETTLE_MARKER",
};

} // namespace

std::shared_ptr<X11Connection> X11Connection::open(const char* displayName, std::string* error)
{
    std::shared_ptr<X11Connection> connection(new X11Connection());
    int screenNumber = 0;
    connection->conn = xcb_connect(displayName, &screenNumber);
    const char* shown = displayName ? displayName : std::getenv("DISPLAY");
    connection->name = shown ? shown : "";
    // xcb_connect returns an object even when it fails, so only this check tells. The early return
    // still disconnects through the destructor, as XCB requires for a failed connection too.
    if (xcb_connection_has_error(connection->conn)) {
        if (error) {
            *error = connection->name.empty() ? "no X display: DISPLAY is not set"
                                              : "cannot connect to the X display \"" + connection->name + "\"";
        }
        return nullptr;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection->conn));
    // The display name may choose a screen: ":0.1" gives screenNumber 1, so the iterator takes one
    // step.
    for (int i = 0; i < screenNumber && it.rem > 0; ++i) {
        xcb_screen_next(&it);
    }
    connection->screenData = it.data;
    connection->rootWindow = it.data->root;

    std::array<xcb_intern_atom_cookie_t, atomNames.size()> cookies{};
    for (std::size_t i = 0; i < atomNames.size(); ++i) {
        // The 0 is only_if_exists: an atom nobody has used yet is created, so it stays valid when
        // a window manager starts later.
        cookies[i] = xcb_intern_atom(connection->conn, 0, static_cast<std::uint16_t>(std::strlen(atomNames[i])),
                                     atomNames[i]);
    }
    // The drivers ask about these two at start-up: their answers come back with the atoms'.
    xcb_prefetch_extension_data(connection->conn, &xcb_xkb_id);
    xcb_prefetch_extension_data(connection->conn, &xcb_randr_id);
    for (std::size_t i = 0; i < atomNames.size(); ++i) {
        XReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection->conn, cookies[i], nullptr));
        connection->atoms[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
    // A new connection has selected nothing yet. Root properties tell, among
    // others, when another window manager takes over.
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection->conn, connection->rootWindow, XCB_CW_EVENT_MASK, &mask);
    return connection;
}

X11Connection::~X11Connection()
{
    if (conn) {
        xcb_disconnect(conn);
    }
}

bool X11Connection::alive()
{
    if (!xcb_connection_has_error(conn)) {
        return true;
    }
    if (!lostReported) {
        // Set before the handler runs, so a handler that calls alive() itself does not start over.
        lostReported = true;
        if (lostHandler) {
            lostHandler();
        } else {
            std::fprintf(stderr, "movlet: lost the connection to the X server %s; exiting\n", name.c_str());
            std::exit(1);
        }
    }
    return false;
}

// Does not look at the deferred queue, so a caller can defer an unwanted event and wait again
// without getting the same one back. An event that has already arrived is returned even past the
// deadline; null means either a timeout or a lost connection.
XEvent X11Connection::waitForEvent(Clock::time_point deadline)
{
    for (;;) {
        if (XEvent event = readEvent()) {
            return event;
        }
        if (!alive()) {
            return nullptr;
        }
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            return nullptr;
        }
        // Polling comes only after readEvent() found nothing, because XCB may have queued events
        // while reading a reply and the socket would not show those. An early wake-up just loops,
        // with the time left worked out afresh.
        pollfd p{xcb_get_file_descriptor(conn), POLLIN, 0};
        // Round up so a sub-millisecond remainder still sleeps on the socket.
        ::poll(&p, 1, static_cast<int>((left + 999) / 1000));
    }
}

XEvent X11Connection::nextPendingEvent()
{
    if (!deferred.empty()) {
        XEvent event = std::move(deferred.front());
        deferred.pop_front();
        return event;
    }
    return readEvent();
}

void X11Connection::takeInPendingEvents()
{
    while (XEvent event = readEvent()) {
        deferred.push_back(std::move(event));
    }
}

XEvent X11Connection::readEvent()
{
    // Null means no event or a broken connection; alive() tells which. Errors of unchecked
    // requests arrive here too, with response type 0, which none of the three notes acts on.
    XEvent event{xcb_poll_for_event(conn)};
    if (event) {
        noteLayoutChange(*event);
        noteFollowedWindow(*event);
        noteRootChange(*event);
    }
    return event;
}

void X11Connection::noteLayoutChange(const xcb_generic_event_t& event)
{
    // The top bit marks events sent by another client with SendEvent; without it they count like
    // the server's own.
    const std::uint8_t type = event.response_type & 0x7f;
    std::optional<xcb_window_t> window;
    bool everything = false;
    switch (type) {
    case XCB_MAP_NOTIFY:
        window = reinterpret_cast<const xcb_map_notify_event_t&>(event).window;
        break;
    case XCB_UNMAP_NOTIFY:
        window = reinterpret_cast<const xcb_unmap_notify_event_t&>(event).window;
        break;
    case XCB_DESTROY_NOTIFY:
        window = reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window;
        break;
    case XCB_REPARENT_NOTIFY:
        window = reinterpret_cast<const xcb_reparent_notify_event_t&>(event).window;
        break;
    case XCB_CONFIGURE_NOTIFY:
        everything = reinterpret_cast<const xcb_configure_notify_event_t&>(event).window == rootWindow;
        break;
    case XCB_PROPERTY_NOTIFY: {
        const auto& p = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        const auto is = [&](std::initializer_list<XAtom> which) {
            return std::any_of(which.begin(), which.end(), [&](XAtom a) { return p.atom == atom(a); });
        };
        if (is({XAtom::NET_WM_STRUT, XAtom::NET_WM_STRUT_PARTIAL})) {
            window = p.window;
        }
        // A property event names the atom but not what changed in it, so a new client list cannot
        // be narrowed down to single windows.
        everything = p.window == rootWindow
            && is({XAtom::NET_WORKAREA, XAtom::NET_CURRENT_DESKTOP, XAtom::NET_CLIENT_LIST});
        break;
    }
    // RandR has two event types, numbered from its first event: with a first event of 89, types 89
    // and 90 match. Zero means nobody selected RandR events.
    default:
        // Every RandR event (screen, CRTC, output changes) can move monitors.
        everything = randrFirstEvent != 0 && type >= randrFirstEvent && type < randrFirstEvent + 2;
        break;
    }
    // Past a few dozen windows, reading everything again is as cheap.
    constexpr std::size_t mostWindows = 64;
    // Repeats count as well: with 64 entries noted, the next window event clears the list and sets
    // `everything`. From then on single windows are dropped until takeLayoutChanges() resets both.
    if (everything || (window && layoutChanges.windows.size() >= mostWindows)) {
        layoutChanges.everything = true;
        layoutChanges.windows.clear();
    } else if (window && !layoutChanges.everything) {
        layoutChanges.windows.push_back(*window);
    }
}

void X11Connection::noteRootChange(const xcb_generic_event_t& event)
{
    const std::uint8_t type = event.response_type & 0x7f;
    if (type == XCB_DESTROY_NOTIFY) {
        checkKnown = checkKnown && reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window != checkWindow;
    } else if (type == XCB_PROPERTY_NOTIFY) {
        const auto& p = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        if (p.window == rootWindow) {
            ++rootChanges;
        }
        // A starting manager names its window on the root first and on the window itself next.
        if ((p.window == rootWindow || p.window == checkNamed) && p.atom == atom(XAtom::NET_SUPPORTING_WM_CHECK)) {
            // For example, the root names window W, windowManagerCheck() finds W not naming itself
            // yet and caches "no manager"; W's own property event then lands here, and the next
            // call asks again.
            checkKnown = false;
        }
    }
}

// Switching windows must change the stamp, since events of a window not followed go uncounted: A
// at 5, then B at 6, then A again at 7, even if nothing happened to A. It reads no events and
// selects none, so the caller has to do both.
std::uint64_t X11Connection::eventStamp(xcb_window_t window)
{
    if (window != followed) {
        followed = window;
        ++followedStamp;
    }
    return followedStamp;
}

void X11Connection::noteFollowedWindow(const xcb_generic_event_t& event)
{
    // Without this return, an event of another type would leave `window` at none, match `followed`
    // and raise the stamp.
    if (followed == XCB_WINDOW_NONE) {
        return;
    }
    xcb_window_t window = XCB_WINDOW_NONE;
    switch (event.response_type & 0x7f) {
    case XCB_PROPERTY_NOTIFY:
        window = reinterpret_cast<const xcb_property_notify_event_t&>(event).window;
        break;
    case XCB_CONFIGURE_NOTIFY:
    case XCB_DESTROY_NOTIFY:
    case XCB_UNMAP_NOTIFY:
    case XCB_MAP_NOTIFY:
    case XCB_REPARENT_NOTIFY:
    case XCB_GRAVITY_NOTIFY:
        // Each of these starts with the window it was selected on, then the window concerned.
        window = reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window;
        break;
    default:
        break;
    }
    if (window == followed) {
        ++followedStamp;
    }
}

void X11Connection::selectInput(xcb_window_t window, std::uint32_t mask)
{
    XReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(conn, xcb_get_window_attributes(conn, window), nullptr));
    if (!attributes) {
        return;
    }
    if ((attributes->your_event_mask & mask) == mask) {
        return;
    }
    // The server replaces this client's whole mask on a window, so the old bits must be sent
    // along: 0x20000 selected before and 0x400000 asked for give 0x420000.
    const std::uint32_t combined = attributes->your_event_mask | mask;
    xcb_change_window_attributes(conn, window, XCB_CW_EVENT_MASK, &combined);
}

xcb_get_property_cookie_t X11Connection::requestProperty(xcb_window_t window, xcb_atom_t property,
                                                         std::uint32_t longLength)
{
    // The length counts 32-bit units: 256 reads at most 1024 bytes of text, and 1024 at most 1024
    // values. Longer properties come back cut.
    return xcb_get_property(conn, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, longLength);
}

std::vector<std::uint32_t> X11Connection::values32(xcb_get_property_reply_t* reply)
{
    // A vanished window (no reply), an unset property (format 0) and one of another format all
    // give an empty list, so callers cannot tell them apart.
    if (!reply || reply->format != 32) {
        return {};
    }
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    return {data, data + xcb_get_property_value_length(reply) / 4};
}

std::vector<std::uint32_t> X11Connection::property32(xcb_window_t window, XAtom property)
{
    XReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(conn, requestProperty(window, atom(property), 1024), nullptr));
    return values32(reply.get());
}

std::string X11Connection::propertyText(xcb_window_t window, xcb_atom_t property)
{
    XReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(conn, requestProperty(window, property, 256), nullptr));
    if (!reply || reply->format != 8) {
        return {};
    }
    return {static_cast<const char*>(xcb_get_property_value(reply.get())),
            static_cast<std::size_t>(xcb_get_property_value_length(reply.get()))};
}

std::optional<xcb_window_t> X11Connection::windowManagerCheck()
{
    takeInPendingEvents();
    if (checkKnown) {
        return checkWindow == XCB_WINDOW_NONE ? std::nullopt : std::optional<xcb_window_t>(checkWindow);
    }
    // Set before asking, so that "no manager" is cached as well. Events that arrive during the
    // reads below stay queued in XCB, and the next call takes them in and clears the flag if they
    // concern the manager.
    checkKnown = true;
    checkWindow = XCB_WINDOW_NONE;
    const auto check = property32(rootWindow, XAtom::NET_SUPPORTING_WM_CHECK);
    if (check.empty() || check[0] == 0) {
        return std::nullopt;
    }
    // Told when the manager's window goes or names itself; selected before the
    // window is asked about, so neither can go unnoticed in between.
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(conn, check[0], XCB_CW_EVENT_MASK, &mask);
    checkNamed = check[0];
    // A stale property outlives a crashed manager; the check window names itself while it runs.
    const auto self = property32(check[0], XAtom::NET_SUPPORTING_WM_CHECK);
    if (self.empty() || self[0] != check[0]) {
        return std::nullopt;
    }
    checkWindow = check[0];
    return checkWindow;
}

void X11Connection::sendRootMessage(xcb_window_t window, XAtom type, const std::array<std::uint32_t, 5>& data)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom(type);
    std::copy(data.begin(), data.end(), message.data.data32);
    // The event goes to the root, where the window manager listens with these masks, while
    // `message.window` names the window it is about. It stays in the output buffer until flush()
    // or a wait for a reply.
    xcb_send_event(conn, 0, rootWindow, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
}

} // namespace movlet
