#include "X11Drivers.h"

#include "X11Accessibility.h"
#include "X11Connection.h"
#include "X11HotKeyService.h"
#include "X11ScreenProvider.h"
#include "accessibility/AccessibilityWindowProvider.h"
#include "accessibility/ProgramLocation.h"

#include <cstdio>

extern char** environ;

namespace movlet {

namespace {

std::map<std::string, std::string> processEnvironment()
{
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        if (const auto eq = entry.find('='); eq != std::string::npos) {
            env.emplace(entry.substr(0, eq), entry.substr(eq + 1));
        }
    }
    return env;
}

} // namespace

void addX11Drivers(PlatformDrivers& drivers)
{
    std::string error;
    const std::shared_ptr<X11Connection> connection = X11Connection::open(nullptr, &error);
    if (!connection) {
        std::fprintf(stderr, "movlet: %s\n", error.c_str());
        return;
    }
    const auto screens = std::make_shared<X11ScreenProvider>(connection);
    drivers.screens = [screens] { return screens; };
    drivers.windows = [connection, screens] {
        return std::make_shared<AccessibilityWindowProvider>(
            std::make_shared<X11Accessibility>(connection, processEnvironment()), screens,
            ProgramLocation::bundlePath());
    };
    drivers.hotKeys = [connection] { return std::make_shared<X11HotKeyService>(connection); };
}

} // namespace movlet
