// The login item's Exec line: arguments (NUL-separated in the input) are
// quoted so that reading the line back gives exactly them, and any line read
// from a file is parsed or refused.
#include "DesktopEntry.h"
#include "FuzzCheck.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace movlet;
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    std::vector<std::string> arguments;
    for (std::size_t start = 0; start < input.size();) {
        const std::size_t end = std::min(input.find('\0', start), input.size());
        arguments.emplace_back(input.substr(start, end - start));
        start = end + 1;
    }
    const std::string exec = DesktopEntry::execValue(arguments);
    fuzz::require(exec.find('\n') == std::string::npos, "an Exec value stays on its line");
    fuzz::require(DesktopEntry::execArguments(exec) == arguments, "an Exec value reads back as its arguments");
    // The value as a file holds it: one line of a [Desktop Entry] group.
    const auto group = DesktopEntry::mainGroup("[Desktop Entry]\nExec=" + exec + "\n");
    fuzz::require(group.contains("Exec") && DesktopEntry::execArguments(group.at("Exec")) == arguments,
                  "an Exec line in a file reads back as its arguments");

    // The input itself as a hand-edited line and a whole file.
    (void)DesktopEntry::execArguments(input);
    (void)DesktopEntry::mainGroup(input);
    return 0;
}
