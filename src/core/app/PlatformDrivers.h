#pragma once

#include "geometry/DisplayInfo.h"
#include "hotkeys/HotKeyService.h"
#include "platform/LoginItemManaging.h"
#include "platform/OverlayShowing.h"
#include "platform/UpdaterManaging.h"
#include "settings/UserDefaults.h"
#include "window/SpaceMoving.h"
#include "window/WindowProviding.h"

#include <functional>
#include <memory>

namespace movlet {

// What the platform layers contribute to the composition root. Each factory
// that is left empty is stood in for by its in-memory implementation.
struct PlatformDrivers {
    std::function<std::shared_ptr<WindowProviding>()> windows;
    std::function<std::shared_ptr<ScreenProviding>()> screens;
    // Workspace moves; `viewFollows`, asked at each move, says whether the view goes along.
    std::function<std::unique_ptr<SpaceMoving>(std::function<bool()> viewFollows)> spaces;
    std::function<std::shared_ptr<HotKeyService>()> hotKeys;
    std::function<std::shared_ptr<LoginItemManaging>()> loginItem;
    std::function<std::shared_ptr<UpdaterManaging>()> updater;
    // Called on first use only.
    std::function<std::unique_ptr<OverlayShowing>()> overlay;
    // The settings domains; empty means files under $XDG_CONFIG_HOME/movlet.
    std::shared_ptr<DefaultsDomains> defaults;
};

} // namespace movlet
