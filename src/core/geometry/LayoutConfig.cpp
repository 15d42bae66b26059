#include "geometry/LayoutConfig.h"

#include <cmath>

namespace movlet {

const EdgeMargins EdgeMargins::disabled{};
const PartitionMargins PartitionMargins::disabled{};
const SplitRatio SplitRatio::centered{0.5, 0.5};

CGFloat SplitRatio::clamp(CGFloat value)
{
    if (value < 0.05) {
        return 0.05;
    }
    if (value > 0.95) {
        return 0.95;
    }
    return value; // NaN passes through; the calculator copes with it
}

} // namespace movlet
