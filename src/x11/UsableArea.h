#pragma once

#include "geometry/Geometry.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace movlet {

// Space a dock or panel reserves, measured from the root window's edges as
// _NET_WM_STRUT_PARTIAL gives it (ends inclusive).
struct Strut {
    std::uint32_t left = 0, right = 0, top = 0, bottom = 0;
    std::uint32_t leftStartY = 0, leftEndY = 0, rightStartY = 0, rightEndY = 0;
    std::uint32_t topStartX = 0, topEndX = 0, bottomStartX = 0, bottomEndX = 0;

    // From _NET_WM_STRUT_PARTIAL (12 values) or _NET_WM_STRUT (4 values, whole edges).
    static std::optional<Strut> fromValues(std::span<const std::uint32_t> values, std::uint32_t rootWidth,
                                           std::uint32_t rootHeight);
};

// The monitor minus every strut that reaches into it. A strut that would
// swallow the monitor is ignored as bogus.
CGRect usableArea(const CGRect& monitor, std::span<const Strut> struts, std::uint32_t rootWidth,
                  std::uint32_t rootHeight);

} // namespace movlet
