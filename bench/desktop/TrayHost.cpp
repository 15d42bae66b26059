/*
 * Plays the part of a system tray on an X display, so that a benchmark can time how soon a
 * program's icon asks to be docked and how soon it is mapped. Starting the host creates a small
 * window, takes the tray selection for it and announces it to clients. Waiting for a dock then
 * reads events, embeds each icon that asks, and picks out the one whose window names the expected
 * process. All of this shares one X connection and its event queue, which the host owns and
 * closes.
 */
#include "TrayHost.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <utility>
#include <vector>

namespace movlet::bench {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint32_t requestDock = 0;        // _NET_SYSTEM_TRAY_OPCODE message
constexpr std::uint32_t xembedEmbeddedNotify = 0;
constexpr std::uint32_t iconSize = 22;

// XCB allocates replies and events with malloc and leaves freeing them to the caller. A null reply
// is fine here, as unique_ptr does not call its deleter for null.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

// Sends all the requests before reading any reply, so the names share one round trip instead of
// waiting for one each. The result has one entry per name in the same order, with XCB_ATOM_NONE
// where a reply failed, because start picks atoms by position.
std::vector<xcb_atom_t> internAtoms(xcb_connection_t* c, const std::vector<std::string>& names)
{
    std::vector<xcb_intern_atom_cookie_t> cookies;
    for (const auto& name : names) {
        cookies.push_back(xcb_intern_atom(c, 0, std::uint16_t(name.size()), name.c_str()));
    }
    std::vector<xcb_atom_t> atoms;
    for (const auto cookie : cookies) {
        const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookie, nullptr), &std::free);
        atoms.push_back(reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE});
    }
    return atoms;
}

xcb_client_message_event_t clientMessage(xcb_window_t window, xcb_atom_t type, std::uint32_t d0, std::uint32_t d1,
                                         std::uint32_t d2, std::uint32_t d3)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    message.data.data32[0] = d0;
    message.data.data32[1] = d1;
    message.data.data32[2] = d2;
    message.data.data32[3] = d3;
    return message;
}

// A server time for the selection: the timestamp of a change to our own window.
xcb_timestamp_t serverTime(xcb_connection_t* c, xcb_window_t window)
{
    // Appending zero bytes leaves the property's content alone but still raises a PropertyNotify
    // that carries the server's time. The window must have been created with the property-change
    // event mask, or the loop below would wait without end. Other events read here are dropped.
    xcb_change_property(c, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(c);
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        const Reply<xcb_generic_event_t> owned(event, &std::free);
        // The top bit marks events sent by another client, so it is masked off before the type is
        // compared.
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            return reinterpret_cast<xcb_property_notify_event_t*>(event)->time;
        }
    }
    return XCB_CURRENT_TIME;
}

} // namespace

TrayHost::TrayHost(xcb_connection_t* connection, xcb_window_t window) : connection(connection), window(window) {}

// Emptying the source's connection leaves its destructor nothing to close. start relies on this
// when it moves its local host into the returned optional: otherwise the local's end would
// disconnect the connection the caller has just received.
TrayHost::TrayHost(TrayHost&& other) noexcept
    : connection(std::exchange(other.connection, nullptr)), window(other.window), opcodeAtom(other.opcodeAtom),
      pidAtom(other.pidAtom), xembedAtom(other.xembedAtom)
{
}

TrayHost::~TrayHost()
{
    if (connection) {
        xcb_disconnect(connection);
    }
}

std::optional<TrayHost> TrayHost::start(const std::string& display, std::string* error)
{
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(display.c_str(), &screenNumber);
    // xcb_connect returns an object even when it fails, so the error has to be asked for, and the
    // failed connection still has to be released.
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        *error = "cannot open " + display;
        return std::nullopt;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    // The screen number comes from the display name: ":5.1" gives 1, so the iterator advances once
    // and the selection atom below ends in S1.
    for (int i = 0; i < screenNumber; ++i) {
        xcb_screen_next(&screens);
    }
    const xcb_screen_t* screen = screens.data;
    const auto atoms = internAtoms(c, {"_NET_SYSTEM_TRAY_S" + std::to_string(screenNumber), "MANAGER",
                                       "_NET_SYSTEM_TRAY_OPCODE", "_NET_WM_PID", "_XEMBED"});

    // Override-redirect: the window manager leaves the tray alone.
    const xcb_window_t window = xcb_generate_id(c);
    // The values must follow the order of the mask bits, override-redirect before event mask.
    // Property changes are needed by serverTime, and substructure events report the mapping of
    // icons placed inside this window.
    const std::uint32_t values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0,
                      std::int16_t(screen->height_in_pixels - iconSize), iconSize, iconSize, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    // From here the host owns the connection, so the early return below closes it too.
    TrayHost host(c, window);
    host.opcodeAtom = atoms[2];
    host.pidAtom = atoms[3];
    host.xembedAtom = atoms[4];

    const xcb_timestamp_t time = serverTime(c, window);
    xcb_set_selection_owner(c, window, atoms[0], time);
    // Setting the owner brings no reply, and the server ignores a request with an outdated time,
    // so the outcome is checked by asking who owns the selection now.
    const Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atoms[0]), nullptr), &std::free);
    if (!owner || owner->owner != window) {
        *error = "another system tray owns the selection";
        return std::nullopt;
    }
    // Clients that started before the tray learn of it from this.
    const auto manager = clientMessage(screen->root, atoms[1], time, atoms[0], window, 0);
    xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&manager));
    xcb_map_window(c, window);
    xcb_flush(c);
    return host;
}

std::optional<pid_t> TrayHost::ownerOf(xcb_window_t icon)
{
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, icon, pidAtom, XCB_ATOM_CARDINAL, 0, 1),
                               nullptr),
        &std::free);
    // Only one 32-bit item was requested, so a valid answer is exactly 4 bytes; a window without
    // the property gives a length of 0.
    if (!reply || xcb_get_property_value_length(reply.get()) != 4) {
        return std::nullopt;
    }
    return pid_t(*static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get())));
}

void TrayHost::embed(xcb_window_t icon)
{
    // Once the icon is a child of the tray window, its MapNotify reaches this connection, which
    // waitForDock depends on.
    xcb_reparent_window(connection, icon, window, 0, 0);
    const auto notify = clientMessage(icon, xembedAtom, XCB_CURRENT_TIME, xembedEmbeddedNotify, 0, window);
    // With an empty event mask, the message goes to the client that created the icon window.
    xcb_send_event(connection, 0, icon, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
    xcb_flush(connection);
}

std::optional<TrayHost::Docking> TrayHost::waitForDock(pid_t pid, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    std::optional<Clock::time_point> requested;
    xcb_window_t ours = XCB_NONE;
    while (!xcb_connection_has_error(connection)) {
        // Empties XCB's queue before sleeping: the round trip in ownerOf can read events off the
        // socket into that queue, where poll would not see them.
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            // Taken before the event is handled, so the embedding and the owner lookup do not add
            // to the measured times.
            const auto arrived = Clock::now();
            const Reply<xcb_generic_event_t> owned(event, &std::free);
            const std::uint8_t type = event->response_type & 0x7f;
            if (type == XCB_MAP_NOTIFY && requested &&
                reinterpret_cast<const xcb_map_notify_event_t*>(event)->window == ours) {
                return Docking{*requested, arrived};
            }
            if (type != XCB_CLIENT_MESSAGE) {
                continue;
            }
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
            if (message->type != opcodeAtom || message->data.data32[1] != requestDock) {
                continue;
            }
            const xcb_window_t icon = message->data.data32[2];
            embed(icon);
            // Icons of other processes are embedded as well but not timed, and only the first
            // matching request counts.
            if (!requested && ownerOf(icon) == pid) {
                requested = arrived;
                ours = icon;
            }
        }
        // Rounds down to whole milliseconds, so with 0.4 ms left this is 0 and the wait ends.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            return std::nullopt;
        }
        pollfd watched{xcb_get_file_descriptor(connection), POLLIN, 0};
        ::poll(&watched, 1, int(left));
    }
    return std::nullopt;
}

} // namespace movlet::bench
