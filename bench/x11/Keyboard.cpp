/*
 * Feeds fake key events to the X server over a private connection, which open gives out only if
 * the server has XTest. press puts the modifiers down, waits for the server, then takes the time
 * and sends the key; release lifts the key first and the modifiers in reverse order.
 */
#include "Keyboard.h"

#include <xcb/xtest.h>

#include <cstdlib>

namespace movlet::bench {

std::unique_ptr<Keyboard> Keyboard::open(const std::string& display, std::string& error)
{
    std::unique_ptr<Keyboard> keyboard(new Keyboard());
    keyboard->conn = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(keyboard->conn)) {
        error = "the keyboard cannot connect to " + display;
        return nullptr;
    }
    const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(keyboard->conn, &xcb_test_id);
    if (!xtest || !xtest->present) {
        error = "the X server has no XTest";
        return nullptr;
    }
    return keyboard;
}

Keyboard::~Keyboard()
{
    if (conn) {
        xcb_disconnect(conn);
    }
}

// The focus itself is not used: the server handles one connection's requests in order, so this
// reply proves the earlier ones were processed.
void Keyboard::roundTrip() { std::free(xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr)); }

Keyboard::Clock::time_point Keyboard::press(const HotKeyPress& hotKey)
{
    for (const xcb_keycode_t modifier : HotKeyPress::modifierKeys) {
        xcb_test_fake_input(conn, XCB_KEY_PRESS, modifier, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    roundTrip();
    const auto sent = Clock::now();
    xcb_test_fake_input(conn, XCB_KEY_PRESS, hotKey.key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    // Unflushed, the key press could sit in xcb's buffer and the wait would count as latency.
    xcb_flush(conn);
    return sent;
}

void Keyboard::release(const HotKeyPress& hotKey)
{
    xcb_test_fake_input(conn, XCB_KEY_RELEASE, hotKey.key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    for (auto it = HotKeyPress::modifierKeys.rbegin(); it != HotKeyPress::modifierKeys.rend(); ++it) {
        xcb_test_fake_input(conn, XCB_KEY_RELEASE, *it, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    roundTrip();
}

} // namespace movlet::bench
