#pragma once

#include <string_view>

namespace movlet {

// How much an entry matters, as the journal ranks it.
enum class LogLevel { error, warning, info };

// A logger for one category: entries go to the system journal only.
class Logger {
public:
    explicit Logger(std::string_view category) : category(category) {}
    void notice(std::string_view message) const;

private:
    std::string_view category;
};

namespace Log {

// One journal entry at the level's priority and one line
// "[Movlet/<category>] <message>" on standard error.
void diag(std::string_view category, std::string_view message, LogLevel level = LogLevel::info);
// The syslog priority of a level: LOG_ERR, LOG_WARNING or LOG_INFO.
int journalPriority(LogLevel level);

const Logger& hotkeys();

} // namespace Log

} // namespace movlet
