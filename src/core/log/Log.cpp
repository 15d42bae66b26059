#include "log/Log.h"

#include "app/AppInfo.h"

#include <string>
#include <unistd.h>

#if MOVLET_HAVE_SYSTEMD
#include <systemd/sd-journal.h>
#else
#include <syslog.h>
#endif

namespace movlet {

namespace {

void writeJournal(std::string_view category, std::string_view message)
{
    const std::string text(message);
    const std::string cat(category);
#if MOVLET_HAVE_SYSTEMD
    // Fails quietly when no journal is running.
    sd_journal_send("MESSAGE=%s", text.c_str(), "PRIORITY=%d", LOG_NOTICE, "SYSLOG_IDENTIFIER=movlet",
                    "MOVLET_SUBSYSTEM=%s", AppInfo::applicationID, "MOVLET_CATEGORY=%s", cat.c_str(), nullptr);
#else
    syslog(LOG_NOTICE, "[%s] %s", cat.c_str(), text.c_str());
#endif
}

} // namespace

void Logger::notice(std::string_view message) const { writeJournal(category, message); }

namespace Log {

void diag(std::string_view category, std::string_view message)
{
    writeJournal(category, message);

    std::string line;
    line.reserve(10 + category.size() + message.size());
    line.append("[Movlet/").append(category).append("] ").append(message).push_back('\n');
    // One write so concurrent writers never interleave inside a line.
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
}

const Logger& hotkeys()
{
    static const Logger logger("hotkeys");
    return logger;
}

} // namespace Log

} // namespace movlet
