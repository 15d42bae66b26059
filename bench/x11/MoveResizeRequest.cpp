/*
 * Packs the request into a 32-bit client message about the window and sends it to the root, where
 * the window manager listens for substructure events.
 */
#include "MoveResizeRequest.h"

namespace movlet::bench {

void MoveResizeRequest::send(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t moveResizeAtom,
                             xcb_window_t window) const
{
    // Gravity sits in the low byte, the flags for x, y, width and height in bits 8 to 11, the
    // source above them: together 0x2F01.
    constexpr std::uint32_t northWest = 1, allFields = 0xFu << 8, pagerSource = 2u << 12;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = moveResizeAtom;
    message.data.data32[0] = northWest | allFields | pagerSource;
    // The cast keeps the bits of a negative corner: -4 travels as 0xFFFFFFFC.
    message.data.data32[1] = static_cast<std::uint32_t>(frameX);
    message.data.data32[2] = static_cast<std::uint32_t>(frameY);
    message.data.data32[3] = static_cast<std::uint32_t>(width);
    message.data.data32[4] = static_cast<std::uint32_t>(height);
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

} // namespace movlet::bench
