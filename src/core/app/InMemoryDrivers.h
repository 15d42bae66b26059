#pragma once

#include "app/PlatformDrivers.h"

namespace movlet {

// The in-memory drivers of the interface-test configuration: one trusted,
// focused window at (100, 100, 800, 600) on one 1440 x 900 display with a
// 20-point bar, a Space mover that moves nothing, a login item with every
// flag off, an updater with automatic checks off, and an in-memory hotkey
// service. `defaults` is left empty.
PlatformDrivers inMemoryDrivers();

} // namespace movlet
