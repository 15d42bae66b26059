#pragma once

#include "app/PlatformDrivers.h"

// The real drivers of every platform layer built into this program.
movlet::PlatformDrivers makePlatformDrivers();
