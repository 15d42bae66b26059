#pragma once

#include "app/PlatformDrivers.h"

namespace movlet {

// Runs the tray application until the user quits; the process's exit status.
int runTrayApplication(int argc, char** argv, PlatformDrivers drivers);

} // namespace movlet
