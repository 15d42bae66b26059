/*
 * Looks HOME up in the map it is given, not in the process's own environment, before trying the
 * other sources.
 */
#include "io/HomeFolder.h"

#include <pwd.h>
#include <unistd.h>

namespace movlet {

std::string homeFolder(const std::map<std::string, std::string>& environment)
{
    // An empty HOME counts as unset.
    if (const auto it = environment.find("HOME"); it != environment.end() && !it->second.empty()) {
        return it->second;
    }
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    return "/tmp";
}

} // namespace movlet
