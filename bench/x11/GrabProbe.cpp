/*
 * Finds out whether shortcuts are held elsewhere by trying to grab each one and counting the
 * refusals; a grab that succeeds is given back at once. connect opens a connection and stores the
 * keys, and awaitHeld repeats the count until it reaches all or none, or time runs out.
 */
#include "GrabProbe.h"

#include "KeyGrab.h"

#include <poll.h>

namespace movlet::bench {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto lookInterval = std::chrono::milliseconds(20);
constexpr auto giveUpAfter = std::chrono::seconds(2);

} // namespace

std::unique_ptr<GrabProbe> GrabProbe::connect(const std::string& display, std::vector<HotKeyPress> keys,
                                              std::string& error)
{
    std::unique_ptr<GrabProbe> probe(new GrabProbe());
    probe->conn = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(probe->conn)) {
        error = "the grab probe cannot connect to " + display;
        return nullptr;
    }
    probe->root = xcb_setup_roots_iterator(xcb_get_setup(probe->conn)).data->root;
    probe->keys = std::move(keys);
    return probe;
}

GrabProbe::~GrabProbe()
{
    if (conn) {
        xcb_disconnect(conn);
    }
}

std::size_t GrabProbe::heldCount()
{
    std::size_t count = 0;
    for (const HotKeyPress& key : keys) {
        if (grabHotKey(conn, root, key)) {
            ungrabHotKey(conn, root, key);
        } else {
            ++count;
        }
    }
    return count;
}

bool GrabProbe::awaitHeld(bool wantHeld, std::chrono::milliseconds firstLook)
{
    // The deadline is set before the first wait, so firstLook counts against the two seconds; one
    // count is taken even if it uses them up.
    const auto deadline = Clock::now() + giveUpAfter;
    ::poll(nullptr, 0, static_cast<int>(firstLook.count()));
    // With two keys, a count of one meets neither wish, so a half-done change keeps the loop
    // going.
    const std::size_t wanted = wantHeld ? keys.size() : 0;
    while (heldCount() != wanted) {
        if (Clock::now() >= deadline) {
            return false;
        }
        ::poll(nullptr, 0, static_cast<int>(lookInterval.count()));
    }
    return true;
}

} // namespace movlet::bench
