#pragma once

#include <string>

namespace movlet {

// The absolute path of the running program; empty when it cannot be told.
std::string currentProgramPath();

} // namespace movlet
