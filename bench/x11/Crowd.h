#pragma once

#include "XSession.h"

#include <xcb/xcb.h>

#include <memory>
#include <string>
#include <vector>

namespace movlet::bench {

// A busy desktop: ordinary windows, each from a client of its own as
// separate applications would be, and docks along all four edges whose
// struts leave the usable area a whole number of xterm cells on each side.
class Crowd {
public:
    static constexpr int dockCount = 10;

    // Returns once the window manager manages them all and has shrunk the work area.
    static std::unique_ptr<Crowd> populate(test::XSession& session, int windows, std::string& error);
    ~Crowd();
    Crowd(const Crowd&) = delete;
    Crowd& operator=(const Crowd&) = delete;

    // Another application opens `windows` windows in the background and
    // closes them again; returns once the window manager has let them go.
    bool churn(test::XSession& session, int windows, std::string& error);

    // The work area the docks leave: x, y, width, height.
    static std::vector<std::uint32_t> expectedWorkArea(int screenWidth, int screenHeight);

private:
    Crowd() = default;
    xcb_connection_t* connect(const test::XSession& session);

    std::vector<xcb_connection_t*> clients;
};

} // namespace movlet::bench
