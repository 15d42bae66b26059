/*
 * Builds the application object, the signal bridge and the delegate in that order, then lets the
 * launch result decide whether the event loop runs at all. A handed-off launch exits with 0 and an
 * unanswering instance gives 1, both before exec().
 */
#include "TrayApplication.h"

#include "AppDelegate.h"
#include "SavesFinishedOnExit.h"
#include "TerminationSignals.h"
#include "app/AppInfo.h"
#include "app/ProcessEnvironment.h"

#include <QApplication>

#include <cstdio>

namespace movlet {

int runTrayApplication(int argc, char** argv, PlatformDrivers drivers)
{
    // Taken before Qt removes its own options from argv.
    std::vector<std::string> arguments(argv, argv + argc);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(AppInfo::applicationName));
    QApplication::setApplicationVersion(QString::fromLatin1(AppInfo::shortVersion));
    QApplication::setDesktopFileName(QString::fromLatin1(AppInfo::applicationID));
    // Closing the settings window must not end a tray application.
    QApplication::setQuitOnLastWindowClosed(false);

    TerminationSignals termination;
    // A signal caught during launch waits as a byte in the pipe until an event loop runs, so it is
    // not lost.
    QObject::connect(&termination, &TerminationSignals::received, &application, &QCoreApplication::quit);

    AppDelegate delegate(std::move(arguments), processEnvironment(), std::move(drivers));
    switch (delegate.applicationDidFinishLaunching()) {
    case AppDelegate::Launch::handedOff:
        return 0;
    case AppDelegate::Launch::otherInstanceNotAnswering:
        std::fputs("movlet: another Movlet instance holds the lock but does not answer\n", stderr);
        return 1;
    case AppDelegate::Launch::running:
    case AppDelegate::Launch::unitTestHost:
        break;
    }
    // Declared after the delegate and therefore destroyed before it, while the delegate's
    // environment still exists.
    const SavesFinishedOnExit savesFinished(delegate.environment().store());
    QApplication::exec();
    return 0;
}

} // namespace movlet
