#pragma once

#include "app/PlatformDrivers.h"

namespace movlet {

// Fills the window, screen and hotkey drivers with the X11 ones, sharing one
// connection. Leaves them empty, after one line on standard error, when no X
// display answers.
void addX11Drivers(PlatformDrivers& drivers);

} // namespace movlet
