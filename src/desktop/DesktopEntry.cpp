/*
 * Converts between program arguments and desktop entry text, which has two layers of escaping.
 * execValue() quotes each argument and then escapes the whole as a string; execArguments() undoes
 * the layers in the opposite order. mainGroup() splits a file into keys but leaves the values
 * escaped, so an Exec value can go straight to execArguments().
 */
#include "DesktopEntry.h"

#include <sstream>
#include <utility>

namespace movlet::DesktopEntry {

namespace {

// Characters that take a backslash inside quotes. execValue() and execArguments() share the set so
// that one undoes the other.
constexpr std::string_view quotedReserved = "\"`$\\";

std::string unescapeString(std::string_view value)
{
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept.
        if (value[i] != '\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        switch (value[++i]) {
        case 's': text += ' '; break;
        case 'n': text += '\n'; break;
        case 't': text += '\t'; break;
        case 'r': text += '\r'; break;
        case '\\': text += '\\'; break;
        // An unknown escape keeps its backslash, so \" passes through whole for the quoting layer
        // to read.
        default: text += '\\'; text += value[i]; break;
        }
    }
    return text;
}

std::string trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t\r");
    return first == std::string_view::npos ? std::string() : std::string(text.substr(first, last - first + 1));
}

} // namespace

std::string escapeString(std::string_view text)
{
    std::string value;
    for (const char c : text) {
        switch (c) {
        case '\\': value += "\\\\"; break;
        case '\n': value += "\\n"; break;
        case '\t': value += "\\t"; break;
        case '\r': value += "\\r"; break;
        default: value += c; break;
        }
    }
    // Written plainly, a leading space would be lost when trimmed() strips the value on reading.
    if (!value.empty() && value.front() == ' ') {
        value.replace(0, 1, "\\s");
    }
    return value;
}

std::string execValue(const std::vector<std::string>& arguments)
{
    std::string command;
    for (const std::string& argument : arguments) {
        if (!command.empty()) {
            command += ' ';
        }
        command += '"';
        for (const char c : argument) {
            // The argument a$b 5% becomes "a\$b 5%%" here, and escapeString() then doubles the
            // backslash to give "a\\$b 5%%".
            if (quotedReserved.find(c) != std::string_view::npos) {
                command += '\\';
            } else if (c == '%') {
                command += '%';
            }
            command += c;
        }
        command += '"';
    }
    return escapeString(command);
}

std::optional<std::vector<std::string>> execArguments(std::string_view value)
{
    const std::string command = unescapeString(value);
    std::vector<std::string> arguments;
    std::string current;
    // Tells an empty quoted argument from none at all: the opening quote sets this although
    // `current` stays empty.
    bool inArgument = false;
    bool quoted = false;
    for (std::size_t i = 0; i < command.size(); ++i) {
        const char c = command[i];
        if (quoted) {
            if (c == '"') {
                // A closing quote does not end the argument; only a blank or the end of the text
                // does, so "a"b reads as ab.
                quoted = false;
            } else if (c == '\\' && i + 1 < command.size() &&
                       quotedReserved.find(command[i + 1]) != std::string_view::npos) {
                current += command[++i];
            } else {
                current += c;
            }
        } else if (c == ' ' || c == '\t') {
            if (inArgument) {
                arguments.push_back(std::exchange(current, {}));
                inArgument = false;
            }
            continue;
        } else if (c == '"') {
            quoted = true;
        } else {
            current += c;
        }
        inArgument = true;
        // A single percent sign is kept, so a field code such as %f comes out as ordinary text.
        if (c == '%' && i + 1 < command.size() && command[i + 1] == '%') {
            ++i; // "%%" is one literal percent sign
        }
    }
    if (quoted) {
        return std::nullopt;
    }
    if (inArgument) {
        arguments.push_back(current);
    }
    return arguments;
}

std::map<std::string, std::string> mainGroup(std::string_view fileText)
{
    std::map<std::string, std::string> keys;
    std::istringstream lines{std::string(fileText)};
    std::string line;
    bool inMain = false;
    while (std::getline(lines, line)) {
        const std::string entry = trimmed(line);
        if (entry.empty() || entry.front() == '#') {
            continue;
        }
        if (entry.front() == '[') {
            // Another group's header stops the collecting, so the Exec of an action group cannot
            // be taken for the main one.
            inMain = entry == "[Desktop Entry]";
            continue;
        }
        const auto equals = entry.find('=');
        if (!inMain || equals == std::string::npos) {
            continue;
        }
        const std::string key = trimmed(std::string_view(entry).substr(0, equals));
        if (key.find('[') == std::string::npos) {
            // emplace keeps the first value of a repeated key. The split is at the first equals
            // sign, so Exec=env A=1 gives env A=1.
            keys.emplace(key, trimmed(std::string_view(entry).substr(equals + 1)));
        }
    }
    return keys;
}

} // namespace movlet::DesktopEntry
