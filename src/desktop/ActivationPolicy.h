#pragma once

namespace movlet::ActivationPolicy {

// regular: Movlet's windows are listed by the taskbar and the task switcher;
// accessory: Movlet lives in the tray only.
enum class Policy { regular, accessory };

constexpr Policy desired(bool showInDock, bool settingsWindowVisible)
{
    return showInDock || settingsWindowVisible ? Policy::regular : Policy::accessory;
}

} // namespace movlet::ActivationPolicy
