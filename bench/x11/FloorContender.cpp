/*
 * Answers grabbed keys with ready-made move requests over a connection of its own. Connecting
 * looks up the root and the message atom once, so that a key press costs no round trip for them.
 * Arming takes the key grabs, after which the caller watches the descriptor and calls dispatch
 * when it becomes readable.
 */
#include "FloorContender.h"

#include "KeyGrab.h"

#include <cstdlib>
#include <cstring>

namespace movlet::bench {

std::unique_ptr<FloorContender> FloorContender::connect(const std::string& display, xcb_window_t window,
                                                        std::vector<Binding> bindings, std::string& error)
{
    std::unique_ptr<FloorContender> floor(new FloorContender());
    floor->conn = xcb_connect(display.c_str(), nullptr);
    // The connection is already stored, so the destructor closes it on this failure too.
    if (xcb_connection_has_error(floor->conn)) {
        error = "the floor client cannot connect to " + display;
        return nullptr;
    }
    floor->root = xcb_setup_roots_iterator(xcb_get_setup(floor->conn)).data->root;
    floor->window = window;
    floor->bindings = std::move(bindings);
    const char* name = "_NET_MOVERESIZE_WINDOW";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        floor->conn, xcb_intern_atom(floor->conn, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    floor->moveResize = atom ? atom->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(atom);
    return floor;
}

FloorContender::~FloorContender()
{
    if (conn) {
        xcb_disconnect(conn);
    }
}

bool FloorContender::arm(std::string& error)
{
    for (const Binding& b : bindings) {
        if (!grabHotKey(conn, root, b.hotKey)) {
            error = "the floor client cannot grab the shortcut of " + std::string(b.hotKey.action);
            return false;
        }
    }
    return true;
}

bool FloorContender::disarm(std::string&)
{
    for (const Binding& b : bindings) {
        ungrabHotKey(conn, root, b.hotKey);
    }
    return true;
}

void FloorContender::dispatch()
{
    // The queue is emptied completely: xcb may have read several events at once, and the
    // descriptor does not become readable again for those.
    while (xcb_generic_event_t* event = xcb_poll_for_event(conn)) {
        // The mask removes the top bit, which marks events sent by other clients.
        if ((event->response_type & 0x7f) == XCB_KEY_PRESS) {
            const auto key = reinterpret_cast<const xcb_key_press_event_t*>(event)->detail;
            for (const Binding& b : bindings) {
                // Only the keycode is compared, not the modifiers, so two bindings on the same key
                // would both be sent.
                if (b.hotKey.key == key) {
                    b.request.send(conn, root, moveResize, window);
                }
            }
        }
        std::free(event);
    }
}

} // namespace movlet::bench
