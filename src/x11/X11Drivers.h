#pragma once

#include "app/PlatformDrivers.h"
#include "accessibility/Accessibility.h"

#include <memory>
#include <optional>
#include <string>

namespace movlet {

class X11Connection;

// The X11 drivers over one shared connection.
struct X11Backend {
    std::shared_ptr<X11Connection> connection;
    std::shared_ptr<Accessibility> accessibility;
    std::shared_ptr<ScreenProviding> screens;
    std::shared_ptr<HotKeyService> hotKeys;
};

// Nothing when no X display answers; `error` then says so in one sentence.
std::optional<X11Backend> openX11Backend(std::string& error);

// Fills the window, screen, workspace and hotkey drivers with the X11 ones. Leaves them
// empty, after one line on standard error, when no X display answers.
void addX11Drivers(PlatformDrivers& drivers);

} // namespace movlet
