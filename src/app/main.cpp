/*
 * Checks the command line, answers the simple commands in this process and leaves the rest to the
 * mode module. An unknown argument ends the run before a mode is chosen. Help, version and
 * --perform are looked for only when the chosen mode is interactive; if none of them is present,
 * the module is loaded with the original argc and argv.
 */
#include "ModeModule.h"
#include "Usage.h"

#include "app/AppInfo.h"
#include "app/CommandLine.h"
#include "app/KnownOptions.h"
#include "app/LaunchMode.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#if MOVLET_HAVE_INSTANCE_CLIENT
#include "PerformCommand.h"
#include "app/ProcessEnvironment.h"
#else
#include "NotYetAvailable.h"
#endif

namespace {

// The commands this program answers itself, without loading its modes.
std::optional<int> runCommand(const std::vector<std::string>& arguments)
{
    using movlet::CommandLine::contains;
    // The order of the checks sets the precedence: "--version --help" prints the help, and either
    // one wins over --perform.
    if (contains(arguments, "--help") || contains(arguments, "-h")) {
        printUsage(stdout);
        return 0;
    }
    if (contains(arguments, "--version") || contains(arguments, "-V") || contains(arguments, "-v")) {
        std::printf("%s %s (%s)\n", movlet::AppInfo::applicationName, movlet::AppInfo::shortVersion,
                    movlet::AppInfo::buildNumber);
        return 0;
    }
    // Nothing here means that no command was given, which is different from a status of 0, so the
    // caller goes on to the module.
    if (!contains(arguments, "--perform")) {
        return std::nullopt;
    }
#if MOVLET_HAVE_INSTANCE_CLIENT
    const auto action = movlet::CommandLine::value("--perform", arguments);
    if (!action) {
        std::fputs("movlet: --perform needs an action name (see movlet --help)\n", stderr);
        return 1;
    }
    return movlet::performInRunningInstance(*action, movlet::processEnvironment());
#else
    return modeNotAvailable("--perform");
#endif
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv, argv + argc);
    if (const auto unknown = movlet::CommandLine::firstUnknownArgument(arguments)) {
        return rejectArgument(*unknown);
    }
    const movlet::LaunchMode mode = movlet::chooseLaunchMode(arguments);
    if (mode.kind == movlet::LaunchMode::Kind::interactive) {
        if (const auto status = runCommand(arguments)) {
            return *status;
        }
    }
    return runInModeModule(mode, argc, argv);
}
