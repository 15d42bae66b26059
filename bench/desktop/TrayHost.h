#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>

namespace movlet::bench {

// A bare XEmbed system tray on its own connection: it owns the tray selection
// of screen 0, announces itself on the root, and notes when a process asks
// to dock. Docked icons are embedded so their programs run as under a real tray.
class TrayHost {
public:
    // Nothing when the display cannot be opened or another tray holds the selection.
    static std::optional<TrayHost> start(const std::string& display, std::string* error);
    ~TrayHost();
    TrayHost(TrayHost&& other) noexcept;
    TrayHost(const TrayHost&) = delete;
    TrayHost& operator=(const TrayHost&) = delete;
    TrayHost& operator=(TrayHost&&) = delete;

    struct Docking {
        std::chrono::steady_clock::time_point requested; // the dock request arrived
        std::chrono::steady_clock::time_point shown;     // the program mapped its icon in the tray
    };
    // When a window of `pid` asked to dock and when, embedded, it was mapped; Qt maps
    // its icon from the event loop, once start-up is over. Nothing if either did not
    // happen in time. Requests of other processes (one that ended before) are embedded and passed over.
    std::optional<Docking> waitForDock(pid_t pid, std::chrono::milliseconds timeout);

private:
    TrayHost(xcb_connection_t* connection, xcb_window_t window);
    std::optional<pid_t> ownerOf(xcb_window_t icon);
    void embed(xcb_window_t icon);

    xcb_connection_t* connection;
    xcb_window_t window;
    xcb_atom_t opcodeAtom = XCB_ATOM_NONE;
    xcb_atom_t pidAtom = XCB_ATOM_NONE;
    xcb_atom_t xembedAtom = XCB_ATOM_NONE;
};

} // namespace movlet::bench
