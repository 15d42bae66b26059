/*
 * Moves the focused window to a neighbouring workspace by sending requests to the window manager
 * and watching properties for the result. The steps depend on each other: the move is confirmed
 * before the view switches, and the view has switched before the window is activated. Waiting
 * reads from the connection that other code shares, so events taken in meanwhile are deferred
 * rather than dropped. Each stage has a deadline, so a manager that does not answer cannot hold
 * the caller for good.
 */
#include "X11SpaceMover.h"

#include "window/WorkspaceLayout.h"

#include <algorithm>

namespace movlet {

namespace {

// The source indication EWMH defines for requests that come from a direct user action.
constexpr std::uint32_t sourcePager = 2;
// No further focus change this long after the last one: the manager is done.
constexpr auto activeWindowQuiet = std::chrono::milliseconds(20);

} // namespace

X11SpaceMover::X11SpaceMover(std::shared_ptr<X11Connection> connection,
                             std::shared_ptr<AccessibilityWindowProvider> windows, std::function<bool()> viewFollows)
    : X11SpaceMover(std::move(connection), std::move(windows), std::move(viewFollows), Timing{})
{
}

X11SpaceMover::X11SpaceMover(std::shared_ptr<X11Connection> connection,
                             std::shared_ptr<AccessibilityWindowProvider> windows, std::function<bool()> viewFollows,
                             Timing timing)
    : x(std::move(connection)), windows(std::move(windows)), viewFollows(std::move(viewFollows)), timing(timing)
{
}

std::optional<xcb_window_t> X11SpaceMover::focusedClient()
{
    const auto handle = windows->focusedWindow();
    const auto* window = dynamic_cast<const AccessibilityWindowProvider::AXHandle*>(handle.get());
    // The cast gives null for a missing handle as well as for one of another kind. X window ids
    // have 32 bits, so a larger value is turned down before it could be cut to a wrong id.
    if (!window || window->element.window == 0 || window->element.window > 0xFFFFFFFF) {
        return std::nullopt;
    }
    return static_cast<xcb_window_t>(window->element.window);
}

std::optional<std::uint32_t> X11SpaceMover::firstValue(xcb_window_t window, XAtom property)
{
    const auto values = x->property32(window, property);
    // Tells a property that is missing or empty apart from one whose value is 0, which is a valid
    // workspace number.
    return values.empty() ? std::nullopt : std::optional(values.front());
}

SpaceMoveResult X11SpaceMover::moveFocusedWindow(SpaceDirection direction)
{
    if (!x->alive() || !x->windowManagerCheck()) {
        return SpaceMoveResult::unsupported;
    }
    const auto client = focusedClient();
    if (!client) {
        return SpaceMoveResult::unsupported;
    }
    const xcb_window_t root = x->root();
    // All three requests go out before the first answer is awaited, so they cost one round trip.
    const auto countCookie = x->requestProperty(root, x->atom(XAtom::NET_NUMBER_OF_DESKTOPS), 1);
    const auto layoutCookie = x->requestProperty(root, x->atom(XAtom::NET_DESKTOP_LAYOUT), 4);
    const auto desktopCookie = x->requestProperty(*client, x->atom(XAtom::NET_WM_DESKTOP), 1);
    XReply<xcb_get_property_reply_t> countReply(xcb_get_property_reply(x->get(), countCookie, nullptr));
    XReply<xcb_get_property_reply_t> layoutReply(xcb_get_property_reply(x->get(), layoutCookie, nullptr));
    XReply<xcb_get_property_reply_t> desktopReply(xcb_get_property_reply(x->get(), desktopCookie, nullptr));
    const auto count = X11Connection::values32(countReply.get());
    const auto desktop = X11Connection::values32(desktopReply.get());
    // Without the number of workspaces or the window's own there is nothing to reckon from. The
    // layout may be missing and is passed on as it is.
    if (count.empty() || desktop.empty()) {
        return SpaceMoveResult::unsupported;
    }
    const auto target = neighbourWorkspace(WorkspaceLayout::fromValues(X11Connection::values32(layoutReply.get())),
                                           count.front(), desktop.front(), direction);
    if (!target) {
        return SpaceMoveResult::unsupported;
    }

    const auto deadline = X11Connection::Clock::now() + timing.moveCap;
    // Selected before the request is sent, so that neither the change of workspace nor the
    // window's end can slip by unseen.
    x->selectInput(*client, XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    x->sendRootMessage(*client, XAtom::NET_WM_DESKTOP, {*target, sourcePager, 0, 0, 0});
    x->flush();
    // Fails when the cap runs out or the window is destroyed first; the view then stays where it
    // is.
    if (!waitForValue(*client, XAtom::NET_WM_DESKTOP, *target, *client, deadline)) {
        return SpaceMoveResult::unsupported;
    }
    // An empty function counts as no. How following turns out does not alter the result, since the
    // move itself is already confirmed.
    if (viewFollows && viewFollows()) {
        follow(*client, *target);
    }
    return SpaceMoveResult::attempted;
}

void X11SpaceMover::follow(xcb_window_t client, std::uint32_t workspace)
{
    // One deadline covers the switch and the activation together, so a slow switch leaves less
    // time for the focus to settle.
    const auto deadline = X11Connection::Clock::now() + timing.followCap;
    const xcb_window_t root = x->root();
    x->sendRootMessage(root, XAtom::NET_CURRENT_DESKTOP, {workspace, XCB_CURRENT_TIME, 0, 0, 0});
    x->flush();
    // Activated only once the view is there: switching may focus another window.
    if (!waitForValue(root, XAtom::NET_CURRENT_DESKTOP, workspace, client, deadline)) {
        return;
    }
    x->sendRootMessage(client, XAtom::NET_ACTIVE_WINDOW, {sourcePager, XCB_CURRENT_TIME, 0, 0, 0});
    x->flush();
    // The manager hears of the focus changes of the move and the switch from
    // the server after it made them, so _NET_ACTIVE_WINDOW may name the
    // window from before the move, then none, for a moment. Waited for until
    // it names the window and stays so: the next action finds it focused.
    while (waitForValue(root, XAtom::NET_ACTIVE_WINDOW, client, client, deadline)) {
        // A change within the quiet period leads back to reading the value, so the window has to
        // stay named for 20 ms, or until the deadline if that is sooner. False means quiet,
        // deadline or a destroyed window, and each ends the wait.
        if (!waitForChange(root, XAtom::NET_ACTIVE_WINDOW, client,
                           std::min(deadline, X11Connection::Clock::now() + activeWindowQuiet))) {
            return;
        }
    }
}

// True once the property holds the value; a missing property counts as a different value. The
// value is read again after each change, because the event tells only that the property changed.
bool X11SpaceMover::waitForValue(xcb_window_t window, XAtom property, std::uint32_t value, xcb_window_t client,
                                 X11Connection::Clock::time_point deadline)
{
    // Read first: the window manager may have answered before we listen, or
    // find nothing to change.
    while (firstValue(window, property) != value) {
        if (!waitForChange(window, property, client, deadline)) {
            return false;
        }
    }
    return true;
}

bool X11SpaceMover::waitForChange(xcb_window_t window, XAtom property, xcb_window_t client,
                                  X11Connection::Clock::time_point deadline)
{
    const xcb_atom_t atom = x->atom(property);
    // A null event ends the loop, which then reports that no change was seen.
    while (XEvent event = x->waitForEvent(deadline)) {
        const std::uint8_t type = event->response_type & 0x7f;
        bool changed = false;
        bool gone = false;
        if (type == XCB_PROPERTY_NOTIFY) {
            const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
            changed = p->window == window && p->atom == atom;
        } else if (type == XCB_DESTROY_NOTIFY) {
            // Watches the client even when the property is on the root window, so a window closed
            // midway ends the wait early.
            gone = reinterpret_cast<const xcb_destroy_notify_event_t*>(event.get())->window == client;
        }
        // Errors here answer requests about a window that went away.
        if (type != 0) {
            // The awaited event is passed on as well, since other users of the connection may need
            // it.
            x->defer(std::move(event));
        }
        if (changed || gone) {
            // If the client is gone this returns false, the same as running out of time, so
            // callers give up either way.
            return changed;
        }
    }
    return false;
}

} // namespace movlet
