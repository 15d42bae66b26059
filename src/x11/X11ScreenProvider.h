#pragma once

#include "X11Connection.h"
#include "geometry/DisplayInfo.h"

#include <chrono>
#include <memory>
#include <optional>

namespace movlet {

// Displays from RandR 1.5 monitors (the root window when RandR has none),
// usable areas from the struts of docks and panels. Reading them means a scan
// of every top-level window, so one reading serves the calls of one action:
// it is kept until an event says the layout changed, and never longer than
// `maximumAge`, which bounds how late a strut set on a mapped window is seen.
class X11ScreenProvider final : public ScreenProviding {
public:
    static constexpr std::chrono::milliseconds maximumAge{500};

    explicit X11ScreenProvider(std::shared_ptr<X11Connection> connection);

    std::vector<DisplayInfo> displays() const override;

private:
    std::vector<DisplayInfo> readDisplays() const;

    std::shared_ptr<X11Connection> x;
    struct Reading {
        std::vector<DisplayInfo> displays;
        std::uint64_t generation = 0;
        X11Connection::Clock::time_point readAt;
    };
    mutable std::optional<Reading> last;
};

} // namespace movlet
