/*
 * Prints the option summary and turns a wrong command line into an error message followed by that
 * summary. The stream is a parameter so that requested help can go to standard output and a
 * rejection to standard error.
 */
#include "Usage.h"

#include "model/WindowAction.h"

void printUsage(std::FILE* stream)
{
    std::fputs("Usage: movlet [OPTION]\n"
               "Moves and resizes the focused window from global hotkeys and a tray menu.\n"
               "With no option, starts Movlet in the tray (or shows the settings of the one running).\n"
               "\n"
               "  --perform ACTION                                  have the running Movlet perform ACTION\n"
               "  --acceptance-selftest [--acceptance-report PATH]  check the window logic\n"
               "  --diagnose [--diagnose-out PATH]                  diagnose window control and hotkeys\n"
               "  --measure-resize NAME                             measure how NAME's window takes frames\n"
               "  --measure-order NAME                              measure NAME's size/position write orders\n"
               "  -h, --help                                        show this help\n"
               "  -V, -v, --version                                 show the version\n"
               "\n"
               "Actions:",
               stream);
    // The names come from the action table, so an action added there is listed without touching
    // the text above.
    for (const movlet::WindowAction action : movlet::allWindowActions) {
        std::fprintf(stream, " %s", std::string(movlet::rawValue(action)).c_str());
    }
    std::fputc('\n', stream);
}

int rejectArgument(const std::string& argument)
{
    // A leading dash only selects the wording: "--foo" is an unrecognized option, while "foo" or
    // an empty argument is an unexpected one.
    if (argument.starts_with('-')) {
        std::fprintf(stderr, "movlet: unrecognized option '%s'\n", argument.c_str());
    } else {
        std::fprintf(stderr, "movlet: unexpected argument '%s'\n", argument.c_str());
    }
    printUsage(stderr);
    return 2;
}
