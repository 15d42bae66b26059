/*
 * Runs the diagnosis and the two measurements against the X11 back end. Each entry point passes a
 * small callable to one shared helper, which opens the back end, gathers settings, screens,
 * program paths and output into a single environment, and then calls it. The callable's result
 * becomes the exit status. A build without X11 keeps the same three entry points, which only
 * report that the mode is not available.
 */
#include "Modes.h"

#include "NotYetAvailable.h"

#if MOVLET_HAVE_X11
#include "X11Drivers.h"
#include "accessibility/ProgramLocation.h"
#include "app/ProcessEnvironment.h"
#include "diagnostics/HotKeyDiagnostics.h"
#include "io/AtomicFile.h"
#include "settings/FileDefaults.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <thread>
#include <unistd.h>

#if MOVLET_HAVE_DESKTOP
#include "RunningInstanceHotKeys.h"
#endif

namespace {

using namespace movlet;

// The settings folder depends on these two only.
std::map<std::string, std::string> settingsEnvironment()
{
    // An unset variable is left out of the map, while one set to an empty string is kept as empty.
    std::map<std::string, std::string> env;
    for (const char* name : {"XDG_CONFIG_HOME", "HOME"}) {
        if (const char* value = std::getenv(name)) {
            env.emplace(name, value);
        }
    }
    return env;
}

// Runs a mode against the X11 back end, or prints why there is none and returns `failure`.
template <typename Mode>
int withX11(int failure, Mode mode)
{
    // The back end, the settings domains and the variables are locals of this function, and the
    // environment refers to them. The mode must therefore finish its work before it returns and
    // keep no reference to the environment.
    std::string error;
    const auto backend = openX11Backend(error);
    if (!backend) {
        std::fprintf(stderr, "movlet: %s\n", error.c_str());
        return failure;
    }
    FileDefaultsDomains domains(FileDefaultsDomains::defaultFolder(settingsEnvironment()));
    HotKeyDiagnostics::Environment env{
        *backend->accessibility,
        backend->hotKeys,
        domains.standard(),
        *backend->screens,
        ProgramLocation::bundlePath(),
        ProgramLocation::executablePath(),
        static_cast<std::int32_t>(::getpid()),
        [](std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); },
        std::cout,
        // Written as a file only, never interpreted; a failure changes nothing.
        [](const std::string& path, const std::string& text) { return writeFileAtomically(path, text, 0644); },
    };
    const EnvironmentVariables variables = processEnvironment();
    env.waylandSession = isWaylandSession(variables);
#if MOVLET_HAVE_DESKTOP
    // Both callbacks hold the variables by reference, so they may be called only while the mode
    // runs.
    env.releaseRunningInstanceHotKeys = [&variables] { return RunningInstanceHotKeys::release(variables); };
    env.restoreRunningInstanceHotKeys = [&variables] { RunningInstanceHotKeys::restore(variables); };
#endif
    return mode(env);
}

} // namespace

int runDiagnose(const std::vector<std::string>& arguments)
{
    // A back end that does not open gives status 2 here, but 1 for the measurements.
    return withX11(2, [&](HotKeyDiagnostics::Environment& env) { return HotKeyDiagnostics::run(env, arguments); });
}

int runMeasureResize(const std::string& appName)
{
    return withX11(1, [&](HotKeyDiagnostics::Environment& env) { return HotKeyDiagnostics::measureResize(env, appName); });
}

int runMeasureOrder(const std::string& appName)
{
    return withX11(1, [&](HotKeyDiagnostics::Environment& env) { return HotKeyDiagnostics::measureOrder(env, appName); });
}

#else

int runDiagnose(const std::vector<std::string>&) { return modeNotAvailable("the diagnosis"); }
int runMeasureResize(const std::string&) { return modeNotAvailable("the resize measurement"); }
int runMeasureOrder(const std::string&) { return modeNotAvailable("the write-order measurement"); }

#endif
