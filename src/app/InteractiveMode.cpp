#include "Modes.h"

#include <cstdio>

int runInteractive(int, char**)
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
