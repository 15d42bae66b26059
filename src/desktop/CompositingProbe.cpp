/*
 * Looks up the owner of the compositing selection, and assumes blending when there is no X11
 * connection to ask.
 */
#include "CompositingProbe.h"

#include "ScreenSelection.h"

namespace movlet {

bool isCompositingManagerRunning()
{
#if MOVLET_HAVE_XCB
    xcb_connection_t* connection = qtX11Connection();
    if (!connection) {
        return true;
    }
    return screenSelectionOwner(connection, "_NET_WM_CM_S") != XCB_WINDOW_NONE;
#else
    return true;
#endif
}

} // namespace movlet
