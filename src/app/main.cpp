#include "app/LaunchMode.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

int notAvailable(const char* mode)
{
    std::fprintf(stderr, "movlet: %s is not available yet\n", mode);
    return 1;
}

int usage()
{
    std::puts("Movlet moves and resizes the focused window from global hotkeys.\n"
              "\n"
              "Usage: movlet [MODE]\n"
              "  --acceptance-selftest [--acceptance-report PATH]  check the window logic\n"
              "  --diagnose [--diagnose-out PATH]                  diagnose window control and hotkeys\n"
              "  --measure-resize NAME                             measure how NAME's window takes frames\n"
              "  --measure-order NAME                              measure NAME's size/position write orders");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv, argv + argc);
    const movlet::LaunchMode mode = movlet::chooseLaunchMode(arguments);
    using Kind = movlet::LaunchMode::Kind;
    switch (mode.kind) {
    case Kind::acceptanceSelfTest: return notAvailable("the acceptance self-test");
    case Kind::diagnose: return notAvailable("the diagnosis");
    case Kind::measureResize: return notAvailable("the resize measurement");
    case Kind::measureOrder: return notAvailable("the write-order measurement");
    case Kind::interactive: return usage();
    }
    return 0;
}
