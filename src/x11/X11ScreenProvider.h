#pragma once

#include "X11Connection.h"
#include "geometry/DisplayInfo.h"

#include <memory>

namespace movlet {

// Displays from RandR 1.5 monitors (the root window when RandR has none),
// usable areas from the struts of docks and panels. Read afresh every time.
class X11ScreenProvider final : public ScreenProviding {
public:
    explicit X11ScreenProvider(std::shared_ptr<X11Connection> connection) : x(std::move(connection)) {}

    std::vector<DisplayInfo> displays() const override;

private:
    std::shared_ptr<X11Connection> x;
};

} // namespace movlet
