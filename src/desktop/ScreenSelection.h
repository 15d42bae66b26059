#pragma once

#if MOVLET_HAVE_XCB
#include <xcb/xcb.h>

#include <string_view>

namespace movlet {

// The X connection of this Qt application, or null when it runs elsewhere.
xcb_connection_t* qtX11Connection();
// The owner of the manager selection `prefix` + this screen's number
// ("_NET_WM_CM_S0"), XCB_WINDOW_NONE when nobody holds it.
xcb_window_t screenSelectionOwner(xcb_connection_t* connection, std::string_view prefix);

} // namespace movlet
#endif
