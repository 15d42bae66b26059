#pragma once

#include <span>
#include <string>

namespace movlet {

struct LaunchMode {
    enum class Kind { acceptanceSelfTest, diagnose, measureResize, measureOrder, interactive };

    Kind kind = Kind::interactive;
    std::string appName; // for the two measurement modes

    bool operator==(const LaunchMode&) const = default;
};

// The first matching test decides, in a fixed order, whatever the argument order.
LaunchMode chooseLaunchMode(std::span<const std::string> arguments);

} // namespace movlet
