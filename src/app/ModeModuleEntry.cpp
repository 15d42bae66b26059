/*
 * Hands a launch mode that the program has already chosen to its runner and passes the runner's
 * status back.
 */
#include "ModeModule.h"
#include "Modes.h"

#include <string>
#include <vector>

// C linkage and default visibility let dlsym find this symbol by the text in modeModuleEntryName,
// so both names must change together.
extern "C" __attribute__((visibility("default"))) int movletRunLaunchMode(const movlet::LaunchMode* mode, int argc,
                                                                           char** argv)
{
    const std::vector<std::string> arguments(argv, argv + argc);
    using Kind = movlet::LaunchMode::Kind;
    switch (mode->kind) {
    case Kind::acceptanceSelfTest: return runAcceptanceSelfTest(arguments);
    case Kind::diagnose: return runDiagnose(arguments);
    case Kind::measureResize: return runMeasureResize(mode->appName);
    case Kind::measureOrder: return runMeasureOrder(mode->appName);
    case Kind::interactive: return runInteractive(argc, argv);
    }
    return 0;
}
