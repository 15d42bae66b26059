#pragma once

#include "StrutTable.h"
#include "X11Connection.h"
#include "geometry/DisplayInfo.h"

#include <memory>
#include <optional>

namespace movlet {

// Displays from RandR 1.5 monitors (the root window when RandR has none),
// usable areas from the struts of docks and panels. Monitors are read again
// when RandR, the root's size or its properties change; struts only for the
// windows that events name, since a full scan reads every top-level window.
class X11ScreenProvider final : public ScreenProviding {
public:
    explicit X11ScreenProvider(std::shared_ptr<X11Connection> connection);

    std::vector<DisplayInfo> displays() const override;

private:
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
