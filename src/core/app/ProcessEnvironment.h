#pragma once

#include "app/AppEnvironment.h"

namespace movlet {

// This process's environment variables.
EnvironmentVariables processEnvironment();

// A Wayland session, whose own windows no X11 client can move.
bool isWaylandSession(const EnvironmentVariables& environment);

} // namespace movlet
