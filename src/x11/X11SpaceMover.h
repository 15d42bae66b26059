#pragma once

#include "X11Connection.h"
#include "accessibility/AccessibilityWindowProvider.h"
#include "window/SpaceMoving.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace movlet {

// Sends the focused window to the neighbouring workspace through the window
// manager (EWMH, as a pager asks), and, when `viewFollows` says so, switches
// to that workspace and activates the window there again.
class X11SpaceMover final : public SpaceMoving {
public:
    struct Timing {
        // How long the window manager may take to put the window on its new workspace.
        std::chrono::milliseconds moveCap{250};
        // The same for switching the view and activating the window there.
        std::chrono::milliseconds followCap{250};
    };

    // `windows` finds the focused window, the same as for every other action.
    X11SpaceMover(std::shared_ptr<X11Connection> connection, std::shared_ptr<AccessibilityWindowProvider> windows,
                  std::function<bool()> viewFollows);
    X11SpaceMover(std::shared_ptr<X11Connection> connection, std::shared_ptr<AccessibilityWindowProvider> windows,
                  std::function<bool()> viewFollows, Timing timing);

    // `attempted` once the window manager shows the window on the neighbouring
    // workspace; `unsupported` when there is none or it does not.
    SpaceMoveResult moveFocusedWindow(SpaceDirection direction) override;

private:
    std::optional<xcb_window_t> focusedClient();
    std::optional<std::uint32_t> firstValue(xcb_window_t window, XAtom property);
    // Waits until `property` of `window` holds `value`; false when the
    // deadline passes first or `client` is destroyed.
    bool waitForValue(xcb_window_t window, XAtom property, std::uint32_t value, xcb_window_t client,
                      X11Connection::Clock::time_point deadline);
    // Waits for the next change of `property` of `window`, with the same limits.
    bool waitForChange(xcb_window_t window, XAtom property, xcb_window_t client,
                       X11Connection::Clock::time_point deadline);
    void follow(xcb_window_t client, std::uint32_t workspace);

    std::shared_ptr<X11Connection> x;
    std::shared_ptr<AccessibilityWindowProvider> windows;
    std::function<bool()> viewFollows;
    Timing timing;
};

} // namespace movlet
