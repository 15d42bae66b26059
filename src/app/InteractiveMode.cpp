#include "Modes.h"
#include "NotYetAvailable.h"
#include "PlatformDriversFactory.h"

#include "app/AppInfo.h"
#include "app/CommandLine.h"
#include "model/WindowAction.h"

#include <cstdio>
#include <string>
#include <vector>

#if MOVLET_HAVE_DESKTOP
#include "PerformCommand.h"
#include "TrayApplication.h"
#include "app/ProcessEnvironment.h"
#endif

namespace {

void printHelp()
{
    std::printf("Usage: movlet [OPTION]\n"
                "Moves and resizes the focused window from global hotkeys and a tray menu.\n"
                "With no option, starts Movlet in the tray (or shows the settings of the one running).\n"
                "\n"
                "  --perform ACTION                                  have the running Movlet perform ACTION\n"
                "  --acceptance-selftest [--acceptance-report PATH]  check the window logic\n"
                "  --diagnose [--diagnose-out PATH]                  diagnose window control and hotkeys\n"
                "  --measure-resize NAME                             measure how NAME's window takes frames\n"
                "  --measure-order NAME                              measure NAME's size/position write orders\n"
                "  --help                                            show this help\n"
                "  --version                                         show the version\n"
                "\n"
                "Actions:");
    for (const movlet::WindowAction action : movlet::allWindowActions) {
        std::printf(" %s", std::string(movlet::rawValue(action)).c_str());
    }
    std::printf("\n");
}

} // namespace

int runInteractive(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv, argv + argc);
    using movlet::CommandLine::contains;
    if (contains(arguments, "--help")) {
        printHelp();
        return 0;
    }
    if (contains(arguments, "--version")) {
        std::printf("%s %s (%s)\n", movlet::AppInfo::applicationName, movlet::AppInfo::shortVersion,
                    movlet::AppInfo::buildNumber);
        return 0;
    }
#if MOVLET_HAVE_DESKTOP
    if (contains(arguments, "--perform")) {
        const auto action = movlet::CommandLine::value("--perform", arguments);
        if (!action) {
            std::fputs("movlet: --perform needs an action name (see movlet --help)\n", stderr);
            return 1;
        }
        return movlet::performInRunningInstance(*action, movlet::processEnvironment());
    }
    return movlet::runTrayApplication(argc, argv, makePlatformDrivers());
#else
    return modeNotAvailable("the tray application");
#endif
}
