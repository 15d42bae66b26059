#include "ProgramPath.h"

#include <climits>
#include <string_view>
#include <unistd.h>

namespace movlet {

std::string currentProgramPath()
{
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    if (length <= 0 || length == ssize_t(sizeof buffer)) {
        return {};
    }
    std::string path(buffer, std::size_t(length));
    // A package upgrade replaces the file under a running program; the new one
    // at the same path is the one to name.
    constexpr std::string_view replaced = " (deleted)";
    if (path.ends_with(replaced)) {
        path.resize(path.size() - replaced.size());
        if (::access(path.c_str(), X_OK) != 0) {
            return {};
        }
    }
    return path;
}

} // namespace movlet
