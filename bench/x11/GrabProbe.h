#pragma once

#include "HotKeyPress.h"

#include <xcb/xcb.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace movlet::bench {

// A client of its own that tells whether another process holds the
// shortcuts: its own grab of a key fails while someone else has it.
class GrabProbe {
public:
    static std::unique_ptr<GrabProbe> connect(const std::string& display, std::vector<HotKeyPress> keys,
                                              std::string& error);
    ~GrabProbe();
    GrabProbe(const GrabProbe&) = delete;
    GrabProbe& operator=(const GrabProbe&) = delete;

    // How many of the keys another client holds.
    std::size_t heldCount();
    // After `firstLook`, looks again until all keys (or none) are held; bounded.
    bool awaitHeld(bool held, std::chrono::milliseconds firstLook);

private:
    GrabProbe() = default;

    xcb_connection_t* conn = nullptr;
    xcb_window_t root = 0;
    std::vector<HotKeyPress> keys;
};

} // namespace movlet::bench
