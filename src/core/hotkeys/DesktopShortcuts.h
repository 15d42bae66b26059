#pragma once

#include "model/KeyCombo.h"

#include <functional>
#include <string>
#include <vector>

namespace movlet {

// A combo the desktop takes for itself in a way no key grab of ours collides with.
struct DesktopShortcut {
    KeyCombo combo;
    // Names it for the user: "Mutter: switch-to-workspace-left".
    std::string holder;

    bool operator==(const DesktopShortcut&) const = default;
};

// The shortcuts held by the running window manager, given the name it gives itself.
using DesktopShortcutReader = std::function<std::vector<DesktopShortcut>(const std::string& windowManagerName)>;

} // namespace movlet
