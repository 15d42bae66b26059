#pragma once

#include "ClientGeometry.h"

#include <xcb/xcb.h>

namespace movlet::bench {

// One _NET_MOVERESIZE_WINDOW as a pager sends it: the frame's corner with
// NorthWest gravity, the client's size.
struct MoveResizeRequest {
    std::int32_t frameX = 0, frameY = 0, width = 0, height = 0;

    // The request that puts a client with these decorations (left, top) at `target`.
    static MoveResizeRequest placing(const ClientGeometry& target, std::int32_t left, std::int32_t top)
    {
        return {target.x - left, target.y - top, target.width, target.height};
    }

    void send(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t moveResizeAtom, xcb_window_t window) const;
};

} // namespace movlet::bench
