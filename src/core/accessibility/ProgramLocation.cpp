/*
 * Finds the running program by resolving the Linux /proc/self/exe link, and gives "?" as its
 * location when the link cannot be read.
 */
#include "accessibility/ProgramLocation.h"

#include <filesystem>

namespace movlet::ProgramLocation {

std::optional<std::string> executablePath()
{
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || path.empty()) {
        return std::nullopt;
    }
    return path.string();
}

std::string bundlePath() { return executablePath().value_or("?"); }

} // namespace movlet::ProgramLocation
