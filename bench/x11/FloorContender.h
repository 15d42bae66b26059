#pragma once

#include "Contender.h"

#include <xcb/xcb.h>

#include <memory>
#include <vector>

namespace movlet::bench {

// The least any tool can do: a resident client that already knows the
// window and where it goes sends the one request when the key comes.
class FloorContender final : public Contender {
public:
    static std::unique_ptr<FloorContender> connect(const std::string& display, xcb_window_t window,
                                                   std::vector<Binding> bindings, std::string& error);
    ~FloorContender() override;

    std::string_view name() const override { return "floor (bare request)"; }
    bool arm(std::string& error) override;
    bool disarm(std::string& error) override;
    int eventDescriptor() const override { return xcb_get_file_descriptor(conn); }
    void dispatch() override;

private:
    FloorContender() = default;

    xcb_connection_t* conn = nullptr;
    xcb_window_t root = 0;
    xcb_window_t window = 0;
    xcb_atom_t moveResize = 0;
    std::vector<Binding> bindings;
};

} // namespace movlet::bench
