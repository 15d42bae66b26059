/*
 * Grabs and ungrabs one shortcut on the root window through checked requests, waiting for the
 * server's answer each time, so that its state has changed by the time the caller goes on.
 */
#include "KeyGrab.h"

#include <cstdlib>

namespace movlet::bench {

bool grabHotKey(xcb_connection_t* connection, xcb_window_t root, const HotKeyPress& hotKey)
{
    xcb_generic_error_t* error = xcb_request_check(
        connection, xcb_grab_key_checked(connection, 1, root, HotKeyPress::modifierMask, hotKey.key,
                                         XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    // A null error means success and is fine to free; afterwards only the pointer's nullness is
    // used.
    std::free(error);
    return error == nullptr;
}

void ungrabHotKey(xcb_connection_t* connection, xcb_window_t root, const HotKeyPress& hotKey)
{
    // Waited for: another client's grab right after must find the key free.
    std::free(xcb_request_check(connection,
                                xcb_ungrab_key_checked(connection, hotKey.key, root, HotKeyPress::modifierMask)));
}

} // namespace movlet::bench
