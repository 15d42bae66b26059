#pragma once

#include "app/LaunchMode.h"

// The launch modes that need more than the command line (the tray application,
// the self-test, the diagnosis and the measurements) live in a module of their
// own, so that `--perform`, `--help` and `--version` start without Qt.
extern "C" {
using ModeModuleEntry = int (*)(const movlet::LaunchMode* mode, int argc, char** argv);
}
inline constexpr const char* modeModuleEntryName = "movletRunLaunchMode";

// Loads the module and runs `mode` in it; its status, or `mode`'s failure status
// when the module cannot be loaded.
int runInModeModule(const movlet::LaunchMode& mode, int argc, char** argv);
