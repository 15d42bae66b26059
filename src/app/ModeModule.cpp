#include "ModeModule.h"

#include <cstdio>
#include <dlfcn.h>
#include <string>

namespace {

// $ORIGIN is the program's own folder: the module sits beside the program in
// the build tree and in the library folder of an installed tree.
constexpr const char* moduleLocations[] = {
    "$ORIGIN/" MOVLET_MODE_MODULE_NAME,
    "$ORIGIN/" MOVLET_MODULE_DIR_FROM_PROGRAM "/" MOVLET_MODE_MODULE_NAME,
};

int failureStatus(movlet::LaunchMode::Kind kind)
{
    return kind == movlet::LaunchMode::Kind::diagnose ? 2 : 1;
}

} // namespace

int runInModeModule(const movlet::LaunchMode& mode, int argc, char** argv)
{
    std::string problems;
    for (const char* location : moduleLocations) {
        // Kept loaded until the process ends.
        void* module = ::dlopen(location, RTLD_LAZY | RTLD_LOCAL);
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
