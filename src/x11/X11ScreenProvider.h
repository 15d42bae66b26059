#pragma once

#include "StrutTable.h"
#include "X11Connection.h"
#include "geometry/DisplayInfo.h"

#include <memory>
#include <optional>

namespace movlet {

// Displays from RandR 1.5 monitors (the root window when RandR has none),
// usable areas from the struts of docks and panels. Monitors are read again
// when RandR or the root's size change; struts only for the windows that
// events name, since a full scan reads every top-level window, and that as
// the events come, so that an action finds the reading ready.
class X11ScreenProvider final : public ScreenProviding {
public:
    explicit X11ScreenProvider(std::shared_ptr<X11Connection> connection);
    ~X11ScreenProvider() override;
    X11ScreenProvider(const X11ScreenProvider&) = delete;
    X11ScreenProvider& operator=(const X11ScreenProvider&) = delete;

    std::vector<DisplayInfo> displays() const override;

private:
    // Brings the reading up to date with the events read so far.
    void follow() const;
    // The displays from the monitors, struts and work area read.
    void reckonDisplays() const;

    std::shared_ptr<X11Connection> x;
    struct Reading {
        CGSize root;
        std::vector<DisplayInfo> monitors;
        std::optional<CGRect> workArea;
        StrutTable struts;
        std::vector<DisplayInfo> displays;
    };
    mutable std::optional<Reading> last;
};

} // namespace movlet
