#pragma once

#include "X11Connection.h"
#include "accessibility/Accessibility.h"

#include <array>
#include <optional>

namespace movlet {

// Left, right, top, bottom, as EWMH orders frame extents.
struct Extents {
    std::int64_t left = 0, right = 0, top = 0, bottom = 0;
    bool operator==(const Extents&) const = default;
};

// Everything one read or write of a client window needs, fetched in one
// pipelined batch.
struct X11WindowState {
    std::int64_t clientX = 0, clientY = 0; // root coordinates, inside the border
    std::int64_t clientWidth = 0, clientHeight = 0;
    std::int64_t border = 0;
    Extents decorations;  // the window manager's frame, border included
    bool decorationsMeasured = false; // from the frame window: the manager publishes none
    Extents clientShadow; // client-side-decoration shadow inside the client
    bool declaresShadow = false; // _GTK_FRAME_EXTENTS is set, zero or not
    bool maximized = false;
    bool fullScreen = false;
    bool shaded = false;
    bool sizeSettable = true;
    // The limits of WM_NORMAL_HINTS (which of them are set, minimum, maximum,
    // increments, aspect, base; all zero when absent): with the decorations,
    // what the window manager bases the size it grants on.
    std::array<std::int32_t, 14> sizeRules{};
    // The events this connection had selected on the client when it was read.
    std::uint32_t selectedEvents = 0;

    // The visible window: decorations added, shadows taken out.
    CGRect outerFrame() const;
    // The client's resize increments where it declares them (1 x 1 counts as none).
    CGSize sizeStep() const;
    // Whether WM_NORMAL_HINTS allow this client size: within the limits, on
    // the steps, and no aspect limits (whose rounding managers differ on).
    bool allowsSize(std::int64_t width, std::int64_t height) const;
    // Whether the client's own configure requests name its position inside the frame.
    bool staticGravity() const;
    // Whether a window manager would grant the same size to both.
    bool sameSizeRules(const X11WindowState& other) const;
};

// Nothing when the window is gone (`error` = invalidUIElement) or the server is.
std::optional<X11WindowState> readWindowState(X11Connection& x, xcb_window_t client, AXError& error);

// The status an X error stands for.
AXError statusForXError(const xcb_generic_error_t* error);

} // namespace movlet
