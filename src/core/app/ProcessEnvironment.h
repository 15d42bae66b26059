#pragma once

#include "app/AppEnvironment.h"

namespace movlet {

// This process's environment variables.
EnvironmentVariables processEnvironment();

} // namespace movlet
