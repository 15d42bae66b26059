#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace movlet::test {

// An X client of the test's own, on its own connection: windows carrying
// whatever properties a test needs, including ones no real client would set.
class TestClient {
public:
    // Nothing when the display does not answer.
    static std::unique_ptr<TestClient> connect(const std::string& display);
    ~TestClient();
    TestClient(const TestClient&) = delete;
    TestClient& operator=(const TestClient&) = delete;

    xcb_connection_t* connection() const { return conn; }
    xcb_window_t root() const { return rootWindow; }
    xcb_atom_t atom(const char* name) const;

    struct Geometry {
        std::int16_t x = 0, y = 0;
        std::uint16_t width = 1, height = 1;
    };
    // Unmapped; an override-redirect window is never seen by a window manager.
    xcb_window_t createWindow(const Geometry& geometry, bool overrideRedirect = false);
    void map(xcb_window_t window);
    void unmap(xcb_window_t window);
    void destroy(xcb_window_t window);

    void set32(xcb_window_t window, const char* property, xcb_atom_t type, const std::vector<std::uint32_t>& values);
    // Any format and bytes, for properties of the wrong shape.
    void setRaw(xcb_window_t window, const char* property, xcb_atom_t type, std::uint8_t format,
                const std::string& bytes);
    // WM_NORMAL_HINTS with a minimum and a maximum size.
    void setSizeLimits(xcb_window_t window, std::uint32_t minWidth, std::uint32_t minHeight, std::uint32_t maxWidth,
                       std::uint32_t maxHeight);
    // A dock as panels declare themselves: window type and _NET_WM_STRUT_PARTIAL.
    void makeDock(xcb_window_t window, const std::vector<std::uint32_t>& strutPartial);

    // A round trip: once it returns, the server has applied everything sent before.
    void sync();

private:
    TestClient() = default;

    xcb_connection_t* conn = nullptr;
    xcb_window_t rootWindow = 0;
};

// Claims to be an EWMH window manager (check window, _NET_SUPPORTED,
// SubstructureRedirect on the root) and publishes whatever client list and
// active window the test names, but never reads a single request.
class SilentWindowManager {
public:
    // Nothing when the display does not answer or another manager runs.
    static std::unique_ptr<SilentWindowManager> start(const std::string& display);

    void publish(const std::vector<xcb_window_t>& clients, xcb_window_t active);
    TestClient& client() { return *own; }

private:
    explicit SilentWindowManager(std::unique_ptr<TestClient> client) : own(std::move(client)) {}
    std::unique_ptr<TestClient> own;
};

} // namespace movlet::test
