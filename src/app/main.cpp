#include "Modes.h"

#include "app/LaunchMode.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv, argv + argc);
    const movlet::LaunchMode mode = movlet::chooseLaunchMode(arguments);
    using Kind = movlet::LaunchMode::Kind;
    switch (mode.kind) {
    case Kind::acceptanceSelfTest: return runAcceptanceSelfTest(arguments);
    case Kind::diagnose: return runDiagnose(arguments);
    case Kind::measureResize: return runMeasureResize(mode.appName);
    case Kind::measureOrder: return runMeasureOrder(mode.appName);
    case Kind::interactive: return runInteractive(argc, argv);
    }
    return 0;
}
