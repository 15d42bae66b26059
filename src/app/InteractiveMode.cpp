#include "Modes.h"
#include "NotYetAvailable.h"

#if MOVLET_HAVE_DESKTOP
#include "PlatformDriversFactory.h"
#include "TrayApplication.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

namespace {

QtMessageHandler qtMessageHandler = nullptr;

// Without a display no Qt platform plugin starts, and Qt then ends the process
// with abort(): say why in one line and fail with the tray's status instead.
void failPlainlyWithoutDisplay(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        const char* display = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        std::fprintf(stderr,
                     "movlet: cannot open a display (DISPLAY=%s, WAYLAND_DISPLAY=%s); the tray needs a desktop session\n",
                     display && *display ? display : "unset", wayland && *wayland ? wayland : "unset");
        std::_Exit(1);
    }
    qtMessageHandler(type, context, message);
}

// Called once the application object has its platform: later fatal errors are not about the display.
void endDisplayGuard()
{
    qInstallMessageHandler(qtMessageHandler);
}

} // namespace

int runInteractive(int argc, char** argv)
{
    qtMessageHandler = qInstallMessageHandler(failPlainlyWithoutDisplay);
    qAddPreRoutine(endDisplayGuard);
    return movlet::runTrayApplication(argc, argv, makePlatformDrivers());
}

#else

int runInteractive(int, char**) { return modeNotAvailable("the tray application"); }

#endif
