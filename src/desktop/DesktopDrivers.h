#pragma once

#include "app/PlatformDrivers.h"

namespace movlet {

// The tray application's drivers: the autostart login item, the feed update
// checker (not under a test host) and the overlay.
void addDesktopDrivers(PlatformDrivers& drivers);

} // namespace movlet
