#pragma once

#include <xcb/xcb.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace movlet {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using XReply = std::unique_ptr<T, FreeDeleter>;
using XEvent = XReply<xcb_generic_event_t>;

// Atoms interned once, in one pipelined batch.
enum class XAtom : std::uint8_t {
    NET_SUPPORTING_WM_CHECK,
    NET_ACTIVE_WINDOW,
    NET_CLIENT_LIST,
    NET_CLIENT_LIST_STACKING,
    NET_WM_PID,
    NET_WM_NAME,
    NET_FRAME_EXTENTS,
    NET_REQUEST_FRAME_EXTENTS,
    GTK_FRAME_EXTENTS,
    NET_MOVERESIZE_WINDOW,
    NET_WM_STATE,
    NET_WM_STATE_MAXIMIZED_VERT,
    NET_WM_STATE_MAXIMIZED_HORZ,
    NET_WM_STATE_FULLSCREEN,
    NET_WM_STATE_SHADED,
    NET_WM_STATE_HIDDEN,
    NET_WM_STATE_SKIP_TASKBAR,
    NET_WM_ALLOWED_ACTIONS,
    NET_WM_ACTION_RESIZE,
    NET_WM_WINDOW_TYPE,
    NET_WM_WINDOW_TYPE_DOCK,
    NET_WM_WINDOW_TYPE_DESKTOP,
    NET_WM_STRUT,
    NET_WM_STRUT_PARTIAL,
    NET_WORKAREA,
    NET_CURRENT_DESKTOP,
    NET_WM_DESKTOP,
    NET_NUMBER_OF_DESKTOPS,
    NET_DESKTOP_LAYOUT,
    WM_STATE,
    UTF8_STRING,
    MOVLET_SETTLE_MARKER,
    count
};

// The one connection the X11 drivers share. Events that a bounded wait reads
// but does not want are kept, in order, for the event loop's next dispatch.
class X11Connection {
public:
    using Clock = std::chrono::steady_clock;

    // Nothing when no X server answers; `error` then says so in one sentence.
    static std::shared_ptr<X11Connection> open(const char* displayName, std::string* error);
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    xcb_connection_t* get() const { return conn; }
    xcb_window_t root() const { return rootWindow; }
    const xcb_screen_t& screen() const { return *screenData; }
    xcb_atom_t atom(XAtom which) const { return atoms[static_cast<std::size_t>(which)]; }
    const std::string& displayName() const { return name; }

    // False once the server is gone; the first time, the lost-connection handler runs.
    bool alive();
    // Runs once when the server goes away; by default one line on standard error and exit(1).
    void setConnectionLostHandler(std::function<void()> handler) { lostHandler = std::move(handler); }

    // The next event from the server, or nothing once `deadline` passes.
    XEvent waitForEvent(Clock::time_point deadline);
    // Puts an event back for the event loop.
    void defer(XEvent event) { deferred.push_back(std::move(event)); }
    // Deferred events first, then whatever the server sent; never blocks.
    XEvent nextPendingEvent();
    // Moves what the server has already sent into the deferred queue, so that
    // the layout changes account for it; never blocks.
    void takeInPendingEvents();

    // What the events read since the last call say about displays and their
    // usable areas: the windows that came, went or changed their struts, or
    // that anything may have changed (the root resized, RandR, root properties).
    struct LayoutChanges {
        bool everything = false;
        std::vector<xcb_window_t> windows;
    };
    LayoutChanges takeLayoutChanges() { return std::exchange(layoutChanges, {}); }
    // Changes whenever an event concerning `window` is read, and whenever the
    // window asked about changes: one window is followed at a time.
    std::uint64_t eventStamp(xcb_window_t window);
    // Counts the property changes on the root window read so far.
    std::uint64_t rootPropertyChanges() const { return rootChanges; }
    // RandR's first event number, once someone selected RandR events.
    void setRandrFirstEvent(std::uint8_t first) { randrFirstEvent = first; }

    // Subscribes to an event mask on another client's window, keeping what we selected before.
    void selectInput(xcb_window_t window, std::uint32_t mask);

    // Property reads; send() pipelines, the reply call waits for the answer.
    xcb_get_property_cookie_t requestProperty(xcb_window_t window, xcb_atom_t property, std::uint32_t longLength = 64);
    static std::vector<std::uint32_t> values32(xcb_get_property_reply_t* reply);
    std::vector<std::uint32_t> property32(xcb_window_t window, XAtom property);
    std::string propertyText(xcb_window_t window, xcb_atom_t property);

    // The window manager's check window when one runs; asked again only
    // after an event says the manager may have changed.
    std::optional<xcb_window_t> windowManagerCheck();

    void sendRootMessage(xcb_window_t window, XAtom type, const std::array<std::uint32_t, 5>& data);
    void flush() { xcb_flush(conn); }

private:
    X11Connection() = default;

    xcb_connection_t* conn = nullptr;
    const xcb_screen_t* screenData = nullptr;
    xcb_window_t rootWindow = 0;
    std::string name;
    std::array<xcb_atom_t, static_cast<std::size_t>(XAtom::count)> atoms{};
    void noteLayoutChange(const xcb_generic_event_t& event);
    void noteFollowedWindow(const xcb_generic_event_t& event);
    void noteRootChange(const xcb_generic_event_t& event);
    XEvent readEvent();

    std::deque<XEvent> deferred;
    LayoutChanges layoutChanges;
    std::uint64_t rootChanges = 0;
    bool checkKnown = false;
    xcb_window_t checkWindow = XCB_WINDOW_NONE;
    // The window the root names, also while it does not name itself yet.
    xcb_window_t checkNamed = XCB_WINDOW_NONE;
    xcb_window_t followed = XCB_WINDOW_NONE;
    std::uint64_t followedStamp = 0;
    std::uint8_t randrFirstEvent = 0;
    std::function<void()> lostHandler;
    bool lostReported = false;
};

} // namespace movlet
