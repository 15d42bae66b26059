#include "log/Log.h"

#include "app/AppInfo.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <string>
#include <unistd.h>

#include <syslog.h>
#if MOVLET_HAVE_SYSTEMD
#include <systemd/sd-journal.h>
#endif

namespace movlet {

namespace {

void writeJournal(std::string_view category, std::string_view message, int priority)
{
    const std::string text(message);
    const std::string cat(category);
#if MOVLET_HAVE_SYSTEMD
    // Fails quietly when no journal is running.
    sd_journal_send("MESSAGE=%s", text.c_str(), "PRIORITY=%d", priority, "SYSLOG_IDENTIFIER=movlet",
                    "MOVLET_SUBSYSTEM=%s", AppInfo::applicationID, "MOVLET_CATEGORY=%s", cat.c_str(), nullptr);
#else
    syslog(priority, "[%s] %s", cat.c_str(), text.c_str());
#endif
}

// One write, so concurrent writers never interleave inside a line. A reader
// that has gone away (a closed terminal, a log pipe whose collector exited)
// must not end the process: SIGPIPE is held back for this write and the one
// it raised is taken back.
void writeStandardError(const std::string& line)
{
    sigset_t pipeSignal;
    sigset_t previousMask;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previousMask);
    sigset_t pendingBefore;
    sigpending(&pendingBefore);
    const bool alreadyPending = sigismember(&pendingBefore, SIGPIPE) == 1;

    if (::write(STDERR_FILENO, line.data(), line.size()) < 0 && errno == EPIPE && !alreadyPending) {
        const timespec noWait{0, 0};
        sigtimedwait(&pipeSignal, nullptr, &noWait);
    }
    pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
}

} // namespace

void Logger::notice(std::string_view message) const { writeJournal(category, message, LOG_NOTICE); }

namespace Log {

int journalPriority(LogLevel level)
{
    switch (level) {
    case LogLevel::error: return LOG_ERR;
    case LogLevel::warning: return LOG_WARNING;
    case LogLevel::info: break;
    }
    return LOG_INFO;
}

void diag(std::string_view category, std::string_view message, LogLevel level)
{
    writeJournal(category, message, journalPriority(level));

    std::string line;
    line.reserve(10 + category.size() + message.size());
    line.append("[Movlet/").append(category).append("] ").append(message).push_back('\n');
    writeStandardError(line);
}

const Logger& hotkeys()
{
    static const Logger logger("hotkeys");
    return logger;
}

} // namespace Log

} // namespace movlet
