#pragma once

#include "app/AppEnvironment.h"

#include <string>

namespace movlet {

// `movlet --perform <action>`: asks the running instance to perform the
// action and prints the outcome. 0 when it was performed, 1 when the name is
// no action or no instance answers (running but busy, or not running).
int performInRunningInstance(const std::string& actionName, const EnvironmentVariables& environment);

} // namespace movlet
