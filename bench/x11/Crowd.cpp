/*
 * Builds a crowded desktop on an X screen and waits until the window manager shows that it has
 * taken it in. One constant table of docks drives both the dock windows that are created and the
 * work area expected from them, so the two cannot drift apart. The opened connections stay in one
 * list for the object's lifetime, because closing a connection takes its windows off the screen.
 * Opening and closing further windows later borrows the first connection of that list, so the
 * crowd has to be populated beforehand.
 */
#include "Crowd.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace movlet::bench {

namespace {

// The order is that of the strut properties: left, right, top, bottom. The value serves as an
// index into them, so reordering would put struts on the wrong edge.
enum class Edge { left, right, top, bottom };

struct Dock {
    Edge edge;
    std::uint32_t thickness;
    int slot, slots; // this dock's share of its edge
};

// The deepest strut on each edge decides: 12 px left and right (two xterm
// columns across both halves), 13 px top and bottom (one row each).
constexpr std::array<Dock, Crowd::dockCount> docks{{
    {Edge::top, 13, 0, 4},
    {Edge::top, 8, 1, 4},
    {Edge::top, 10, 2, 4},
    {Edge::top, 6, 3, 4},
    {Edge::bottom, 13, 0, 3},
    {Edge::bottom, 9, 1, 3},
    {Edge::bottom, 5, 2, 3},
    {Edge::left, 12, 0, 2},
    {Edge::left, 7, 1, 2},
    {Edge::right, 12, 0, 1},
}};

// Struts on one edge overlap instead of adding up: the top docks of 13, 8, 10 and 6 px reserve 13.
// An edge without docks gives 0.
std::uint32_t deepest(Edge edge)
{
    std::uint32_t depth = 0;
    for (const Dock& d : docks) {
        if (d.edge == edge) {
            depth = std::max(depth, d.thickness);
        }
    }
    return depth;
}

// Format 32 makes the length a count of values, not bytes. Atoms fit the same vector because they
// are 32 bits wide too.
void setCardinals(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type,
                  const std::vector<std::uint32_t>& values)
{
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, property, type, 32, static_cast<std::uint32_t>(values.size()),
                        values.data());
}

} // namespace

// On a 1920x1080 screen this gives 12, 13, 1896, 1054. The subtraction is unsigned, so the screen
// must be larger than the opposite struts together.
std::vector<std::uint32_t> Crowd::expectedWorkArea(int screenWidth, int screenHeight)
{
    const auto left = deepest(Edge::left), right = deepest(Edge::right);
    const auto top = deepest(Edge::top), bottom = deepest(Edge::bottom);
    return {left, top, static_cast<std::uint32_t>(screenWidth) - left - right,
            static_cast<std::uint32_t>(screenHeight) - top - bottom};
}

// The connection is stored before it is checked, because xcb wants even a failed one disconnected
// and the destructor does that for the whole list.
xcb_connection_t* Crowd::connect(const test::XSession& session)
{
    xcb_connection_t* c = xcb_connect(session.display().c_str(), nullptr);
    clients.push_back(c);
    return xcb_connection_has_error(c) ? nullptr : c;
}

// Every early return drops the half-built crowd, whose destructor closes the connections opened so
// far and so removes their windows.
std::unique_ptr<Crowd> Crowd::populate(test::XSession& session, int windows, std::string& error)
{
    std::unique_ptr<Crowd> crowd(new Crowd());
    // Windows managed beforehand are counted so that the final wait asks only for the additional
    // ones.
    const auto before = session.clientList().size();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(session.connection())).data;
    const int width = screen->width_in_pixels, height = screen->height_in_pixels;
    const xcb_atom_t windowType = session.atom("_NET_WM_WINDOW_TYPE");
    const xcb_atom_t dockType = session.atom("_NET_WM_WINDOW_TYPE_DOCK");
    const xcb_atom_t strutPartial = session.atom("_NET_WM_STRUT_PARTIAL");
    const xcb_atom_t strut = session.atom("_NET_WM_STRUT");

    for (int i = 0; i < windows; ++i) {
        xcb_connection_t* c = crowd->connect(session);
        if (!c) {
            error = "client " + std::to_string(i) + " of the crowd cannot connect (is -maxclients high enough?)";
            return nullptr;
        }
        const xcb_window_t w = xcb_generate_id(c);
        // The remainders keep a 160x90 window wholly on the screen: on a width of 1920, window 50
        // lands at 1850 % 1760 = 90. The screen must be larger than one such window.
        const auto x = static_cast<std::int16_t>((i * 37) % (width - 160));
        const auto y = static_cast<std::int16_t>((i * 23) % (height - 90));
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, x, y, 160, 90, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        // WM_CLASS holds two strings, each ended by a null. sizeof counts the inner and the
        // closing null, 12 bytes in all, where strlen would stop after the first string.
        const char wmClass[] = "crowd\0Crowd";
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof wmClass,
                            wmClass);
        xcb_map_window(c, w);
        // Each connection buffers its own requests, so each needs its own flush.
        xcb_flush(c);
    }
    for (const Dock& d : docks) {
        xcb_connection_t* c = crowd->connect(session);
        if (!c) {
            error = "a dock cannot connect";
            return nullptr;
        }
        const bool horizontal = d.edge == Edge::top || d.edge == Edge::bottom;
        // The division rounds down: 1366 px in 4 slots gives 341 each, and the last 2 px stay
        // uncovered. The end is inclusive, as the strut property expects.
        const int span = (horizontal ? width : height) / d.slots;
        const int start = d.slot * span, end = start + span - 1;
        const int t = static_cast<int>(d.thickness);
        const int x = horizontal ? start : (d.edge == Edge::left ? 0 : width - t);
        const int y = horizontal ? (d.edge == Edge::top ? 0 : height - t) : start;
        const xcb_window_t w = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, static_cast<std::int16_t>(x),
                          static_cast<std::int16_t>(y), static_cast<std::uint16_t>(horizontal ? span : t),
                          static_cast<std::uint16_t>(horizontal ? t : span), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        // Type and struts are set before mapping, so they are already there when the window
        // manager first looks at the window.
        setCardinals(c, w, windowType, XCB_ATOM_ATOM, {dockType});
        // Four depths come first, then a start and end pair for each edge. The second top dock on
        // a 1920 px screen (index 2) sets partial[2] = 8, partial[8] = 480 and partial[9] = 959.
        std::vector<std::uint32_t> partial(12, 0);
        const auto index = static_cast<std::size_t>(d.edge);
        partial[index] = d.thickness;
        partial[4 + 2 * index] = static_cast<std::uint32_t>(start);
        partial[5 + 2 * index] = static_cast<std::uint32_t>(end);
        setCardinals(c, w, strutPartial, XCB_ATOM_CARDINAL, partial);
        // The older property consists of just the four depths, for window managers that do not
        // read the partial one.
        setCardinals(c, w, strut, XCB_ATOM_CARDINAL, {partial.begin(), partial.begin() + 4});
        xcb_map_window(c, w);
        xcb_flush(c);
    }

    const auto expected = expectedWorkArea(width, height);
    const std::size_t total = before + static_cast<std::size_t>(windows) + docks.size();
    // Both conditions are needed: the deepest docks alone settle the work area, so it can be right
    // while shallower docks or ordinary windows are still unmanaged. The property has four values
    // per desktop, and only the first desktop is compared. The limit grows with the crowd: 200
    // windows get 60 + 50 = 110 seconds.
    const bool ready = session.waitUntil(
        [&] {
            const auto area = session.property32(session.root(), "_NET_WORKAREA");
            return session.clientList().size() >= total && area.size() >= 4
                && std::equal(expected.begin(), expected.end(), area.begin());
        },
        std::chrono::seconds(60 + windows / 4));
    if (!ready) {
        error = "the window manager did not take in the crowd in time";
        return nullptr;
    }
    return crowd;
}

// Disconnecting makes the server destroy the windows of that client, so they need no separate
// destroy requests.
Crowd::~Crowd()
{
    for (xcb_connection_t* c : clients) {
        xcb_disconnect(c);
    }
}

} // namespace movlet::bench

namespace movlet::bench {

// The windows share the first client's connection instead of opening new ones. With no connection
// the loop is skipped and the call fails without waiting.
bool Crowd::churn(test::XSession& session, int windows, std::string& error)
{
    xcb_connection_t* c = clients.empty() ? nullptr : clients.front();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(session.connection())).data;
    const xcb_atom_t userTime = session.atom("_NET_WM_USER_TIME");
    const auto before = session.clientList().size();
    std::vector<xcb_window_t> opened;
    for (int i = 0; c && i < windows; ++i) {
        const xcb_window_t w = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, static_cast<std::int16_t>(i * 11), 60, 160, 90,
                          0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        // A user time of 0 keeps the focus on the xterm.
        setCardinals(c, w, userTime, XCB_ATOM_CARDINAL, {0});
        xcb_map_window(c, w);
        opened.push_back(w);
    }
    if (c) {
        xcb_flush(c);
    }
    // The count must match exactly, so an unrelated window that appears or vanishes for good
    // meanwhile makes the wait run out after 10 seconds.
    const auto listed = [&](std::size_t count) {
        return session.waitUntil([&] { return session.clientList().size() == count; }, std::chrono::seconds(10));
    };
    // Waiting here before destroying matters: otherwise the later wait for the old count could
    // succeed at once, before the window manager had listed the new windows.
    if (!c || !listed(before + opened.size())) {
        error = "the window manager did not take in the windows opened between presses";
        return false;
    }
    for (const xcb_window_t w : opened) {
        xcb_destroy_window(c, w);
    }
    xcb_flush(c);
    if (!listed(before)) {
        error = "the window manager did not let go of the windows closed between presses";
        return false;
    }
    return true;
}

} // namespace movlet::bench
