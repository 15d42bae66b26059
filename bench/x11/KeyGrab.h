#pragma once

#include "HotKeyPress.h"

#include <xcb/xcb.h>

namespace movlet::bench {

// Grabs the shortcut on the root window; false when another client holds it.
bool grabHotKey(xcb_connection_t* connection, xcb_window_t root, const HotKeyPress& hotKey);
// Returns once the server has released the grab.
void ungrabHotKey(xcb_connection_t* connection, xcb_window_t root, const HotKeyPress& hotKey);

} // namespace movlet::bench
