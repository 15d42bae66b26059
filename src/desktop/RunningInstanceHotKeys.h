#pragma once

#include "app/AppEnvironment.h"

namespace movlet::RunningInstanceHotKeys {

// Asks a running Movlet to let go of its hotkeys; true when one did.
bool release(const EnvironmentVariables& environment);
// Gives them back to it.
void restore(const EnvironmentVariables& environment);

} // namespace movlet::RunningInstanceHotKeys
