#pragma once

#include "HotKeyPress.h"

#include <xcb/xcb.h>

#include <chrono>
#include <memory>
#include <string>

namespace movlet::bench {

// Presses shortcuts through XTest from a connection of its own.
class Keyboard {
public:
    using Clock = std::chrono::steady_clock;

    static std::unique_ptr<Keyboard> open(const std::string& display, std::string& error);
    ~Keyboard();
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    // Holds the modifiers, and once the server has them presses the key;
    // returns the moment the key press was sent.
    Clock::time_point press(const HotKeyPress& hotKey);
    void release(const HotKeyPress& hotKey);

private:
    Keyboard() = default;
    void roundTrip();

    xcb_connection_t* conn = nullptr;
};

} // namespace movlet::bench
