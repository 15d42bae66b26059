#pragma once

#include "geometry/Geometry.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace movlet {

struct DisplayInfo {
    std::intptr_t id = 0;
    CGRect frame;        // whole display, top-left space
    CGRect visibleFrame; // the part windows may use

    bool operator==(const DisplayInfo&) const = default;
};

// The display a window with frame `rect` belongs to: largest overlap with a
// display's full frame, else the display whose centre is nearest.
std::optional<DisplayInfo> displayContaining(std::span<const DisplayInfo> displays, const CGRect& rect);

// `frame` itself when some of it lies on a display. Otherwise it is moved, the
// least distance, into the usable area of the display nearest it (the full
// frame where that area is empty), keeping its size where it fits and shrunk
// to the area where it does not. Unchanged when there are no displays.
CGRect broughtOntoADisplay(const CGRect& frame, std::span<const DisplayInfo> displays);

class ScreenProviding {
public:
    virtual ~ScreenProviding() = default;
    virtual std::vector<DisplayInfo> displays() const = 0;

    // Left to right, then top to bottom; stable for equal keys.
    std::vector<DisplayInfo> orderedDisplays() const;
};

class StaticScreenProvider final : public ScreenProviding {
public:
    explicit StaticScreenProvider(std::vector<DisplayInfo> displays = {}) : list(std::move(displays)) {}

    std::vector<DisplayInfo> displays() const override { return list; }
    void setDisplays(std::vector<DisplayInfo> displays) { list = std::move(displays); }

private:
    std::vector<DisplayInfo> list;
};

} // namespace movlet
