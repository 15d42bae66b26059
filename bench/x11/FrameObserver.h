#pragma once

#include "ClientGeometry.h"

#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace movlet::bench {

// Watches one client and its window-manager frame from a connection and a
// thread of its own, so each ConfigureNotify is stamped when it arrives, not
// when a busy main thread gets round to it. Positions come from the real
// events of the frame and the client (openbox's synthetic ones are a pixel off).
class FrameObserver {
public:
    using Clock = std::chrono::steady_clock;

    static std::unique_ptr<FrameObserver> watch(const std::string& display, xcb_window_t client, std::string& error);
    ~FrameObserver();
    FrameObserver(const FrameObserver&) = delete;
    FrameObserver& operator=(const FrameObserver&) = delete;

    ClientGeometry current() const;
    // From now on, the first ConfigureNotify of the client after which it has
    // `target` is stamped and readyDescriptor() becomes readable.
    void expect(const ClientGeometry& target);
    std::optional<Clock::time_point> reachedAt() const;
    int readyDescriptor() const { return readyFd; }
    Clock::time_point lastEventAt() const;

private:
    FrameObserver() = default;
    void run();
    void handle(const xcb_configure_notify_event_t& event, bool synthetic, Clock::time_point at);
    // With the mutex held.
    ClientGeometry geometry() const;

    xcb_connection_t* conn = nullptr;
    xcb_window_t client = 0;
    xcb_window_t frame = 0;
    int readyFd = -1;
    int stopFd = -1;
    std::thread thread;

    mutable std::mutex mutex;
    // The frame's corner in root coordinates, the client's inside relative to the frame.
    std::int32_t frameX = 0, frameY = 0, frameBorder = 0;
    std::int32_t clientX = 0, clientY = 0, clientBorder = 0;
    std::int32_t width = 0, height = 0;
    std::optional<ClientGeometry> expected;
    std::optional<Clock::time_point> reached;
    Clock::time_point lastEvent = Clock::now();
};

} // namespace movlet::bench
