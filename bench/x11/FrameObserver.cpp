/*
 * Tracks where a window really is by adding up the positions of its frame and of the client inside
 * it, and records when it first reaches an expected geometry. A background thread reads the events
 * and updates the state under a mutex, which the public queries take as well. Two event
 * descriptors link the threads: one tells the caller that the target is reached, the other tells
 * the thread to stop. The caller sets the target before triggering the move, then waits on the
 * first descriptor and reads the time.
 */
#include "FrameObserver.h"

#include <cstdlib>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace movlet::bench {

namespace {

// Frees an xcb reply on every way out of the scope. It must not be copied, as both copies would
// free the same pointer.
template <typename T>
struct Freed {
    T* p;
    ~Freed() { std::free(p); }
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

// One read resets the counter to zero and the next fails, which ends the loop. That relies on the
// descriptor being non-blocking.
void drain(int fd)
{
    std::uint64_t count = 0;
    while (::read(fd, &count, sizeof count) > 0) {
    }
}

} // namespace

std::unique_ptr<FrameObserver> FrameObserver::watch(const std::string& display, xcb_window_t client,
                                                    std::string& error)
{
    std::unique_ptr<FrameObserver> o(new FrameObserver());
    o->conn = xcb_connect(display.c_str(), nullptr);
    o->readyFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    o->stopFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (xcb_connection_has_error(o->conn) || o->readyFd < 0 || o->stopFd < 0) {
        error = "the observer cannot connect to " + display;
        return nullptr;
    }
    o->client = client;
    Freed<xcb_query_tree_reply_t> tree{xcb_query_tree_reply(o->conn, xcb_query_tree(o->conn, client), nullptr)};
    Freed<xcb_get_geometry_reply_t> inner{xcb_get_geometry_reply(o->conn, xcb_get_geometry(o->conn, client), nullptr)};
    if (!tree || !inner) {
        error = "the window to watch is gone";
        return nullptr;
    }
    // The parent counts as the frame, so the window must already be managed when watching starts.
    // If the parent is the root, the frame values stay 0 and the client's own position is already
    // in root coordinates.
    o->frame = tree->parent;
    o->clientX = inner->x;
    o->clientY = inner->y;
    o->clientBorder = inner->border_width;
    o->width = inner->width;
    o->height = inner->height;
    if (o->frame != tree->root) {
        Freed<xcb_get_geometry_reply_t> outer{
            xcb_get_geometry_reply(o->conn, xcb_get_geometry(o->conn, o->frame), nullptr)};
        if (!outer) {
            error = "the window manager's frame is gone";
            return nullptr;
        }
        o->frameX = outer->x;
        o->frameY = outer->y;
        o->frameBorder = outer->border_width;
    }
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(o->conn, client, XCB_CW_EVENT_MASK, &mask);
    if (o->frame != tree->root) {
        xcb_change_window_attributes(o->conn, o->frame, XCB_CW_EVENT_MASK, &mask);
    }
    // Selected before the thread reads anything: no event slips past.
    std::free(xcb_get_input_focus_reply(o->conn, xcb_get_input_focus(o->conn), nullptr));
    // The thread starts last, when the fields it reads are filled in. The raw pointer stays valid
    // because the destructor joins the thread.
    o->thread = std::thread([raw = o.get()] { raw->run(); });
    return o;
}

// The thread is joined before the connection and descriptors it uses are closed. After an early
// failure in watch() there is no thread, and a descriptor may still be -1.
FrameObserver::~FrameObserver()
{
    if (thread.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(stopFd, &one, sizeof one);
        thread.join();
    }
    if (conn) {
        xcb_disconnect(conn);
    }
    for (const int fd : {readyFd, stopFd}) {
        if (fd >= 0) {
            ::close(fd);
        }
    }
}

void FrameObserver::run()
{
    for (;;) {
        // Queued events are handled before polling, since poll() sees only the socket and not what
        // xcb has already read from it.
        while (xcb_generic_event_t* event = xcb_poll_for_event(conn)) {
            // Stamped before handle() takes the mutex, so waiting for the lock does not count as
            // delay.
            const auto at = Clock::now();
            if ((event->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY) {
                handle(*reinterpret_cast<const xcb_configure_notify_event_t*>(event), event->response_type & 0x80,
                       at);
            }
            std::free(event);
        }
        if (xcb_connection_has_error(conn)) {
            return;
        }
        pollfd fds[] = {{xcb_get_file_descriptor(conn), POLLIN, 0}, {stopFd, POLLIN, 0}};
        // The stop descriptor ends the wait; the timeout only bounds it.
        ::poll(fds, 2, 1000);
        if (fds[1].revents & POLLIN) {
            return;
        }
    }
}

void FrameObserver::handle(const xcb_configure_notify_event_t& event, bool synthetic, Clock::time_point at)
{
    const std::lock_guard lock(mutex);
    lastEvent = at;
    // A frame event only updates the position and never completes the target, which is checked on
    // the client's events alone.
    if (event.window == frame) {
        frameX = event.x;
        frameY = event.y;
        frameBorder = event.border_width;
        return;
    }
    if (event.window != client) {
        return;
    }
    // The coordinates of a synthetic event are ignored, but the event still reaches the check
    // below. When only the frame moved, it can be the client event that completes the target.
    if (!synthetic) {
        clientX = event.x;
        clientY = event.y;
        clientBorder = event.border_width;
        width = event.width;
        height = event.height;
    }
    // Only the first match after expect() is stamped. A window already at the target is noticed at
    // its next ConfigureNotify, not at once.
    if (expected && !reached && geometry() == *expected) {
        reached = at;
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(readyFd, &one, sizeof one);
    }
}

// X places a window by the outer corner of its border, so both borders are added. A frame at 100
// with border 1 and a client at 4 without border give 105.
ClientGeometry FrameObserver::geometry() const
{
    return {frameX + frameBorder + clientX + clientBorder, frameY + frameBorder + clientY + clientBorder, width,
            height};
}

ClientGeometry FrameObserver::current() const
{
    const std::lock_guard lock(mutex);
    return geometry();
}

void FrameObserver::expect(const ClientGeometry& target)
{
    const std::lock_guard lock(mutex);
    // Drained under the mutex, so the thread cannot signal the old target between the draining and
    // the change.
    drain(readyFd);
    expected = target;
    reached.reset();
}

std::optional<FrameObserver::Clock::time_point> FrameObserver::reachedAt() const
{
    const std::lock_guard lock(mutex);
    return reached;
}

// Counts frame and synthetic events too, not just those that reach the target. Before the first
// event it is the time of construction.
FrameObserver::Clock::time_point FrameObserver::lastEventAt() const
{
    const std::lock_guard lock(mutex);
    return lastEvent;
}

} // namespace movlet::bench
