/*
 * Reads a client window from the X server in one batch of requests and turns the replies into an
 * X11WindowState, a plain snapshot whose methods then answer without asking the server again.
 * readWindowState sends its requests together, gives up only when position or size is missing, and
 * lets the other replies fall back to defaults. Decorations come from the published extents, or
 * from walking up to the frame window when those are absent or implausible. Positions are root
 * coordinates of the client's inside, and outerFrame converts them to what the user sees.
 */
#include "X11WindowState.h"

#include <xcb/xcb_icccm.h>

#include <algorithm>

namespace movlet {

namespace {

// Frame extents larger than this are taken for garbage, not decoration.
constexpr std::int64_t maxPlausibleExtent = 1000;

// Fewer than four values, an unset property included, give nothing. The values are widened from
// unsigned 32 to signed 64 bits, so 0xFFFFFFFF arrives as 4294967295 and is refused by the limit
// instead of passing as -1. Exactly 1000 is still accepted.
std::optional<Extents> extentsFrom(const std::vector<std::uint32_t>& v)
{
    if (v.size() < 4) {
        return std::nullopt;
    }
    Extents e{v[0], v[1], v[2], v[3]};
    if (std::max({e.left, e.right, e.top, e.bottom}) > maxPlausibleExtent) {
        return std::nullopt;
    }
    return e;
}

// The decorations of a manager that publishes none (i3): the frame is the
// client's ancestor just below the root. Nothing when the client is a child
// of the root itself.
std::optional<Extents> frameWindowExtents(X11Connection& x, xcb_window_t client, std::int64_t clientX,
                                          std::int64_t clientY, std::int64_t width, std::int64_t height)
{
    xcb_connection_t* c = x.get();
    xcb_window_t window = client;
    xcb_window_t frame = XCB_WINDOW_NONE;
    // Each step up the tree waits for a reply, so the depth is bounded. `frame` trails the walk:
    // it is the last ancestor seen that was not the root, and stays none when the client's first
    // parent is already the root.
    for (int depth = 0; depth < 8; ++depth) {
        XReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
        if (!tree) {
            return std::nullopt;
        }
        if (tree->parent == x.root() || tree->parent == XCB_WINDOW_NONE) {
            break;
        }
        frame = window = tree->parent;
    }
    if (frame == XCB_WINDOW_NONE) {
        return std::nullopt;
    }
    XReply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c, xcb_get_geometry(c, frame), nullptr));
    if (!g) {
        return std::nullopt;
    }
    const std::int64_t border = g->border_width;
    // X places a window by the outer corner of its border, but its width leaves the border out,
    // hence twice the border. A frame at x 100, 804 wide with border 1, ends at 906; a client at
    // 103, 800 wide, then has 3 on the left and 906 - 103 - 800 = 3 on the right.
    const std::int64_t right = g->x + g->width + 2 * border;
    const std::int64_t bottom = g->y + g->height + 2 * border;
    Extents e{clientX - g->x, right - clientX - width, clientY - g->y, bottom - clientY - height};
    // A negative side means the client sticks out of this ancestor, so the difference is no
    // decoration. One bad side discards all four.
    if (std::min({e.left, e.right, e.top, e.bottom}) < 0 || std::max({e.left, e.right, e.top, e.bottom}) > maxPlausibleExtent) {
        return std::nullopt;
    }
    return e;
}

} // namespace

// The border is already part of `decorations`, so it is not added again. A client at x 100, 852
// wide, with no decorations and shadows of 26 on both sides, shows at 126 with width 800. Sizes
// are clamped at 0, so shadows wider than the client can't give a negative rectangle.
CGRect X11WindowState::outerFrame() const
{
    const auto x = clientX - decorations.left + clientShadow.left;
    const auto y = clientY - decorations.top + clientShadow.top;
    const auto w = clientWidth + decorations.left + decorations.right - clientShadow.left - clientShadow.right;
    const auto h = clientHeight + decorations.top + decorations.bottom - clientShadow.top - clientShadow.bottom;
    return {static_cast<CGFloat>(x), static_cast<CGFloat>(y), static_cast<CGFloat>(std::max<std::int64_t>(w, 0)),
            static_cast<CGFloat>(std::max<std::int64_t>(h, 0))};
}

namespace {
// Where WM_NORMAL_HINTS' fields sit in sizeRules.
constexpr std::size_t flags = 0, minWidth = 1, minHeight = 2, maxWidth = 3, maxHeight = 4, widthIncrement = 5,
                      heightIncrement = 6, baseWidth = 11, baseHeight = 12, gravity = 13;
} // namespace

bool X11WindowState::allowsSize(std::int64_t width, std::int64_t height) const
{
    const std::uint32_t has = static_cast<std::uint32_t>(sizeRules[flags]);
    if (has & XCB_ICCCM_SIZE_HINT_P_ASPECT) {
        return false;
    }
    if ((has & XCB_ICCCM_SIZE_HINT_P_MIN_SIZE) && (width < sizeRules[minWidth] || height < sizeRules[minHeight])) {
        return false;
    }
    // A maximum counts only when both its sides are positive; a zero in either one drops the limit
    // for width and height alike.
    if ((has & XCB_ICCCM_SIZE_HINT_P_MAX_SIZE) && sizeRules[maxWidth] > 0 && sizeRules[maxHeight] > 0
        && (width > sizeRules[maxWidth] || height > sizeRules[maxHeight])) {
        return false;
    }
    // ICCCM: without a base size the minimum is the base.
    const bool based = has & XCB_ICCCM_SIZE_HINT_BASE_SIZE;
    // The zero test comes first because it guards the division. With base 4 and step 10, a width
    // of 84 is on a step, since (84 - 4) % 10 is 0, and 85 is not. With neither base nor minimum
    // declared, steps count from 0.
    const auto onStep = [&](std::int64_t length, CGFloat step, std::size_t base, std::size_t minimum) {
        const std::int64_t origin = based ? sizeRules[base] : (has & XCB_ICCCM_SIZE_HINT_P_MIN_SIZE) ? sizeRules[minimum] : 0;
        return step == 0 || (length - origin) % static_cast<std::int64_t>(step) == 0;
    };
    const CGSize step = sizeStep();
    return onStep(width, step.width, baseWidth, minWidth) && onStep(height, step.height, baseHeight, minHeight);
}

bool X11WindowState::staticGravity() const
{
    // The flag must be tested too: readWindowState copies the gravity field whether or not the
    // client declared it.
    return (sizeRules[flags] & XCB_ICCCM_SIZE_HINT_P_WIN_GRAVITY) && sizeRules[gravity] == XCB_GRAVITY_STATIC;
}

CGSize X11WindowState::sizeStep() const
{
    if (!(sizeRules[flags] & XCB_ICCCM_SIZE_HINT_P_RESIZE_INC)) {
        return {};
    }
    // Each axis is judged alone, so increments of 1 x 16 give {0, 16}. Zero stands for no step,
    // which also covers zero and negative increments.
    const auto step = [](std::int32_t v) { return v > 1 ? static_cast<CGFloat>(v) : 0.0; };
    return {step(sizeRules[widthIncrement]), step(sizeRules[heightIncrement])};
}

bool X11WindowState::sameSizeRules(const X11WindowState& other) const
{
    // The whole array is compared, including fields whose flag is off, so a difference may be
    // reported where none matters. Position, size and the maximized or full-screen state play no
    // part.
    return decorations == other.decorations && clientShadow == other.clientShadow && sizeRules == other.sizeRules;
}

AXError statusForXError(const xcb_generic_error_t* error)
{
    // No error maps to success, even when a reply is missing; readWindowState has to correct that
    // case itself.
    if (!error) {
        return AXErrorCode::success;
    }
    switch (error->error_code) {
    case XCB_WINDOW:
    case XCB_DRAWABLE: return AXErrorCode::invalidUIElement;
    case XCB_ACCESS: return AXErrorCode::cannotComplete;
    default: return AXErrorCode::failure;
    }
}

std::optional<X11WindowState> readWindowState(X11Connection& x, xcb_window_t client, AXError& status)
{
    xcb_connection_t* c = x.get();
    // First, so that a selection it shows covers every change after the read.
    const auto attributesCookie = xcb_get_window_attributes(c, client);
    // These calls only queue requests; waiting begins with the first reply below. Collecting a
    // reply in between would add a round trip to every read.
    const auto geometryCookie = xcb_get_geometry(c, client);
    // The geometry reply gives a position relative to the parent, which may be a frame window.
    // Translating the client's own 0, 0 gives its place on the root whatever the nesting.
    const auto translateCookie = xcb_translate_coordinates(c, client, x.root(), 0, 0);
    const auto extentsCookie = x.requestProperty(client, x.atom(XAtom::NET_FRAME_EXTENTS));
    const auto shadowCookie = x.requestProperty(client, x.atom(XAtom::GTK_FRAME_EXTENTS));
    const auto stateCookie = x.requestProperty(client, x.atom(XAtom::NET_WM_STATE));
    const auto allowedCookie = x.requestProperty(client, x.atom(XAtom::NET_WM_ALLOWED_ACTIONS));
    const auto hintsCookie = xcb_icccm_get_wm_normal_hints(c, client);

    XReply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(c, attributesCookie, nullptr));
    // The two errors are kept apart so that the geometry error can decide the status, with the
    // translation error as the fallback.
    xcb_generic_error_t* error = nullptr;
    XReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, geometryCookie, &error));
    XReply<xcb_generic_error_t> geometryError(error);
    error = nullptr;
    XReply<xcb_translate_coordinates_reply_t> translated(xcb_translate_coordinates_reply(c, translateCookie, &error));
    XReply<xcb_generic_error_t> translateError(error);
    XReply<xcb_get_property_reply_t> extents(xcb_get_property_reply(c, extentsCookie, nullptr));
    XReply<xcb_get_property_reply_t> shadow(xcb_get_property_reply(c, shadowCookie, nullptr));
    XReply<xcb_get_property_reply_t> state(xcb_get_property_reply(c, stateCookie, nullptr));
    XReply<xcb_get_property_reply_t> allowed(xcb_get_property_reply(c, allowedCookie, nullptr));
    xcb_size_hints_t hints{};
    const bool haveHints = xcb_icccm_get_wm_normal_hints_reply(c, hintsCookie, &hints, nullptr) != 0;

    if (!geometry || !translated) {
        // A dead connection says nothing about the window, so it must not be reported as an
        // invalid element.
        status = !x.alive() ? AXErrorCode::cannotComplete
                            : statusForXError(geometryError ? geometryError.get() : translateError.get());
        // A reply can be missing without an error. Success together with an empty result would
        // mislead the caller, so the window counts as gone.
        if (status == AXErrorCode::success) {
            status = AXErrorCode::invalidUIElement;
        }
        return std::nullopt;
    }

    X11WindowState s;
    s.selectedEvents = attributes ? attributes->your_event_mask : 0;
    s.border = geometry->border_width;
    s.clientX = translated->dst_x;
    s.clientY = translated->dst_y;
    s.clientWidth = geometry->width;
    s.clientHeight = geometry->height;
    const auto published = extentsFrom(X11Connection::values32(extents.get()));
    s.decorations = published.value_or(Extents{});
    // The client's own border is added to the published extents: left 1 and top 24 with border 2
    // become 3 and 26. With nothing usable published, the border alone remains.
    s.decorations.left += s.border;
    s.decorations.right += s.border;
    s.decorations.top += s.border;
    s.decorations.bottom += s.border;
    // No extents, or garbage: the frame window tells.
    if (!published && x.windowManagerCheck()) {
        // This walk costs further round trips, so it runs only without usable extents; published
        // zeros count as usable. If it fails, the border-only decorations stay.
        if (const auto framed = frameWindowExtents(x, client, s.clientX, s.clientY, s.clientWidth, s.clientHeight)) {
            s.decorations = *framed; // measured from outside the client's border
            s.decorationsMeasured = true;
        }
    }
    // An unset property is answered with type None, not with an error, so the reply alone doesn't
    // prove it exists.
    s.declaresShadow = shadow && shadow->type != XCB_ATOM_NONE;
    // A shadow must leave some of the client visible on both axes. At a client width of 50,
    // shadows of 26 and 26 are ignored altogether.
    if (auto gtk = extentsFrom(X11Connection::values32(shadow.get()));
        gtk && gtk->left + gtk->right < s.clientWidth && gtk->top + gtk->bottom < s.clientHeight) {
        s.clientShadow = *gtk;
    }
    bool vertical = false, horizontal = false;
    for (const std::uint32_t a : X11Connection::values32(state.get())) {
        vertical |= a == x.atom(XAtom::NET_WM_STATE_MAXIMIZED_VERT);
        horizontal |= a == x.atom(XAtom::NET_WM_STATE_MAXIMIZED_HORZ);
        s.fullScreen |= a == x.atom(XAtom::NET_WM_STATE_FULLSCREEN);
        s.shaded |= a == x.atom(XAtom::NET_WM_STATE_SHADED);
    }
    // Being maximized along one axis is enough.
    s.maximized = vertical || horizontal;

    // Only a client fixed on both axes counts as fixed; one with a free height stays resizable.
    const bool fixedByHints = haveHints && (hints.flags & XCB_ICCCM_SIZE_HINT_P_MIN_SIZE)
        && (hints.flags & XCB_ICCCM_SIZE_HINT_P_MAX_SIZE) && hints.min_width == hints.max_width
        && hints.min_height == hints.max_height;
    bool resizeAllowed = true;
    // Without a published list resizing is presumed allowed. A list that is present but lacks the
    // resize action, even an empty one, forbids it.
    if (allowed && allowed->type != XCB_ATOM_NONE) {
        const auto actions = X11Connection::values32(allowed.get());
        resizeAllowed = std::find(actions.begin(), actions.end(), x.atom(XAtom::NET_WM_ACTION_RESIZE)) != actions.end();
    }
    s.sizeSettable = !fixedByHints && resizeAllowed;
    if (haveHints) {
        // Clients rewrite the obsolete position and size fields as they move: left out.
        constexpr std::uint32_t limits = XCB_ICCCM_SIZE_HINT_P_MIN_SIZE | XCB_ICCCM_SIZE_HINT_P_MAX_SIZE
            | XCB_ICCCM_SIZE_HINT_P_RESIZE_INC | XCB_ICCCM_SIZE_HINT_P_ASPECT | XCB_ICCCM_SIZE_HINT_BASE_SIZE
            | XCB_ICCCM_SIZE_HINT_P_WIN_GRAVITY;
        // The order must match the index constants above allowsSize: minimum width in slot 1, base
        // width in slot 11, gravity in slot 13.
        s.sizeRules = {static_cast<std::int32_t>(hints.flags & limits),
                       hints.min_width,      hints.min_height,     hints.max_width,      hints.max_height,
                       hints.width_inc,      hints.height_inc,     hints.min_aspect_num, hints.min_aspect_den,
                       hints.max_aspect_num, hints.max_aspect_den, hints.base_width,     hints.base_height,
                       static_cast<std::int32_t>(hints.win_gravity)};
    }
    status = AXErrorCode::success;
    return s;
}

} // namespace movlet
