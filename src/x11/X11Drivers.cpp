/*
 * Builds the X11 drivers on one shared connection and installs them as factories. The factories
 * hold shared pointers, so the connection outlives addX11Drivers(). Screens and hotkeys return the
 * same object on each call, while windows and spaces build a new one over the shared accessibility
 * object.
 */
#include "X11Drivers.h"

#include "X11Accessibility.h"
#include "X11Connection.h"
#include "X11HotKeyService.h"
#include "X11ScreenProvider.h"
#include "X11SpaceMover.h"
#include "accessibility/AccessibilityWindowProvider.h"
#include "accessibility/ProgramLocation.h"
#include "app/ProcessEnvironment.h"

#include <cstdio>

#if MOVLET_HAVE_GSETTINGS
#include "GSettingsKeybindings.h"
#endif

namespace movlet {

std::optional<X11Backend> openX11Backend(std::string& error)
{
    // A null name makes XCB use DISPLAY.
    std::shared_ptr<X11Connection> connection = X11Connection::open(nullptr, &error);
    if (!connection) {
        return std::nullopt;
    }
    X11Backend backend;
    backend.accessibility = std::make_shared<X11Accessibility>(connection, processEnvironment());
    backend.screens = std::make_shared<X11ScreenProvider>(connection);
#if MOVLET_HAVE_GSETTINGS
    backend.hotKeys = std::make_shared<X11HotKeyService>(connection, &GSettingsKeybindings::heldBy);
#else
    backend.hotKeys = std::make_shared<X11HotKeyService>(connection);
#endif
    // Moved last, because the constructors above still need the pointer.
    backend.connection = std::move(connection);
    return backend;
}

void addX11Drivers(PlatformDrivers& drivers)
{
    std::string error;
    const auto backend = openX11Backend(error);
    if (!backend) {
        std::fprintf(stderr, "movlet: %s\n", error.c_str());
        return;
    }
    // Captures a copy of the backend, as the local one is gone when the factory runs.
    const auto windowProvider = [backend = *backend] {
        return std::make_shared<AccessibilityWindowProvider>(backend.accessibility, backend.screens,
                                                             ProgramLocation::bundlePath());
    };
    drivers.screens = [screens = backend->screens] { return screens; };
    drivers.windows = windowProvider;
    // It finds the focused window the way every other action does.
    drivers.spaces = [windowProvider, connection = backend->connection](std::function<bool()> viewFollows) {
        // Each mover gets a window provider of its own, built at the time of the call.
        return std::make_unique<X11SpaceMover>(connection, windowProvider(), std::move(viewFollows));
    };
    drivers.hotKeys = [hotKeys = backend->hotKeys] { return hotKeys; };
}

} // namespace movlet
