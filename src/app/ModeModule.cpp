#include "ModeModule.h"

#include <climits>
#include <cstdio>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace {

// The program's own folder, read from /proc: "$ORIGIN" in dlopen's path means
// the caller's folder, and under an interposed dlopen (the sanitizers') that
// is the interposer's. "$ORIGIN" stays the fallback without /proc.
std::string programFolder()
{
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0 || std::size_t(length) == sizeof path) {
        return "$ORIGIN";
    }
    const std::string program(path, std::size_t(length));
    return program.substr(0, program.find_last_of('/'));
}

int failureStatus(movlet::LaunchMode::Kind kind)
{
    return kind == movlet::LaunchMode::Kind::diagnose ? 2 : 1;
}

} // namespace

int runInModeModule(const movlet::LaunchMode& mode, int argc, char** argv)
{
    // The module sits beside the program in the build tree and in the library
    // folder of an installed tree.
    const std::string folder = programFolder();
    const std::string locations[] = {
        folder + "/" MOVLET_MODE_MODULE_NAME,
        folder + "/" MOVLET_MODULE_DIR_FROM_PROGRAM "/" MOVLET_MODE_MODULE_NAME,
    };
    std::string problems;
    for (const std::string& location : locations) {
        // Kept loaded until the process ends.
        void* module = ::dlopen(location.c_str(), RTLD_LAZY | RTLD_LOCAL);
        if (!module) {
            problems += std::string(problems.empty() ? "" : "; ") + ::dlerror();
            continue;
        }
        if (const auto entry = reinterpret_cast<ModeModuleEntry>(::dlsym(module, modeModuleEntryName))) {
            return entry(&mode, argc, argv);
        }
        problems += std::string(problems.empty() ? "" : "; ") + location + " has no " + modeModuleEntryName;
    }
    std::fprintf(stderr, "movlet: cannot load its modes: %s\n", problems.c_str());
    return failureStatus(mode.kind);
}
