#pragma once

#include <optional>
#include <string>

namespace movlet::ProgramLocation {

// The running executable's path; nothing when the system does not say.
std::optional<std::string> executablePath();
// The installed program's location, the path a user grants control to.
std::string bundlePath();

} // namespace movlet::ProgramLocation
