#pragma once

#include <string_view>

namespace movlet {

// A logger for one category: entries go to the system journal only.
class Logger {
public:
    explicit Logger(std::string_view category) : category(category) {}
    void notice(std::string_view message) const;

private:
    std::string_view category;
};

namespace Log {

// One journal entry and one line "[Movlet/<category>] <message>" on standard error.
void diag(std::string_view category, std::string_view message);

const Logger& hotkeys();

} // namespace Log

} // namespace movlet
