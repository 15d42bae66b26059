/*
 * Copies the process's environment block into a map, and tells from such a map whether the session
 * is a Wayland one.
 */
#include "app/ProcessEnvironment.h"

#include <unistd.h>

extern char** environ;

namespace movlet {

EnvironmentVariables processEnvironment()
{
    EnvironmentVariables variables;
    // The block ends with a null entry, and environ itself may be null, as after clearenv().
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        const auto equals = text.find('=');
        // Splits at the first '=', so "A=b=c" gives A the value "b=c". An entry without '=' is
        // skipped, and emplace keeps the first of two equal names.
        if (equals != std::string_view::npos) {
            variables.emplace(std::string(text.substr(0, equals)), std::string(text.substr(equals + 1)));
        }
    }
    return variables;
}

bool isWaylandSession(const EnvironmentVariables& environment)
{
    // Either sign is enough; an empty WAYLAND_DISPLAY counts as unset.
    const auto type = environment.find("XDG_SESSION_TYPE");
    const auto display = environment.find("WAYLAND_DISPLAY");
    return (type != environment.end() && type->second == "wayland")
        || (display != environment.end() && !display->second.empty());
}

} // namespace movlet
