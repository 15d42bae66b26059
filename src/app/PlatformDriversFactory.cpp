/*
 * Collects drivers from the layers compiled in, X11 before desktop; with neither, the set stays as
 * default-constructed.
 */
#include "PlatformDriversFactory.h"

#if MOVLET_HAVE_X11
#include "X11Drivers.h"
#endif
#if MOVLET_HAVE_DESKTOP
#include "DesktopDrivers.h"
#endif

movlet::PlatformDrivers makePlatformDrivers()
{
    movlet::PlatformDrivers drivers;
#if MOVLET_HAVE_X11
    movlet::addX11Drivers(drivers);
#endif
#if MOVLET_HAVE_DESKTOP
    movlet::addDesktopDrivers(drivers);
#endif
    return drivers;
}
