/*
 * Checks what Log::diag writes to standard error and, in builds with systemd, to the journal's
 * socket. The line tests point standard error at a StandardErrorCapture, call the logger, then let
 * writes() put the descriptor back and hand over the messages. The capture must exist before the
 * logging call, and ready() tells whether its setup worked. The broken-pipe test swaps the
 * descriptor by hand, and the journal test forks so that its mounts stay out of the test process.
 */
#include "CaseName.h"

#include "log/Log.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include <csignal>
#include <string>
#include <vector>

using namespace movlet;

namespace {

// Puts one end of a datagram socket pair on standard error, so that every
// write(2) to it arrives as one separate message that can be counted.
class StandardErrorCapture {
public:
    StandardErrorCapture()
    {
        int pair[2];
        // On failure both descriptors stay at -1, so ready() is false and the destructor has
        // nothing to undo.
        if (::socketpair(AF_UNIX, SOCK_DGRAM, 0, pair) != 0) {
            return;
        }
        reader = pair[0];
        // The duplicate has to be taken before dup2 replaces descriptor 2, or there would be
        // nothing to go back to.
        savedStderr = ::dup(STDERR_FILENO);
        ::dup2(pair[1], STDERR_FILENO);
        ::close(pair[1]);
    }

    ~StandardErrorCapture()
    {
        restore();
        if (reader >= 0) {
            ::close(reader);
        }
    }

    bool ready() const { return reader >= 0 && savedStderr >= 0; }

    // Every write made so far, one element each.
    std::vector<std::string> writes()
    {
        // Standard error is put back before draining, so ready() is false from here on and later
        // log calls are no longer captured.
        restore();
        std::vector<std::string> messages;
        // A datagram longer than the buffer would be cut off; the longest line here is 8000 + 18 =
        // 8018 bytes.
        std::vector<char> buffer(1 << 16);
        for (;;) {
            const ssize_t n = ::recv(reader, buffer.data(), buffer.size(), MSG_DONTWAIT);
            // An empty queue gives -1 because of MSG_DONTWAIT. A result of 0 is an empty datagram
            // and still counts as a write.
            if (n < 0) {
                break;
            }
            messages.emplace_back(buffer.data(), static_cast<std::size_t>(n));
        }
        return messages;
    }

private:
    void restore()
    {
        // Resetting savedStderr makes a second call harmless, which matters because both writes()
        // and the destructor come through here.
        if (savedStderr >= 0) {
            ::dup2(savedStderr, STDERR_FILENO);
            ::close(savedStderr);
            savedStderr = -1;
        }
    }

    int reader = -1;
    int savedStderr = -1;
};

struct LineCase {
    const char* name;
    // std::string rather than a C string, so that a case can hold a NUL byte by giving its length.
    std::string category;
    std::string message;
    std::string line;
};

class DiagLine : public testing::TestWithParam<LineCase> {};

TEST_P(DiagLine, IsOneWriteOfTheExactLine)
{
    StandardErrorCapture capture;
    ASSERT_TRUE(capture.ready());
    Log::diag(GetParam().category, GetParam().message);
    const auto writes = capture.writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0], GetParam().line);
}

// The line feed is added even when the message already ends in one, so "second\n" ends in two. In
// the NUL case the length is 17 for the prefix, 3 for the message and 1 for the line feed, 21 in
// all.
INSTANTIATE_TEST_SUITE_P(
    Cases, DiagLine,
    testing::Values(
        LineCase{"emptyActions", "actions", "", "[Movlet/actions] \n"},
        LineCase{"perform", "actions", "perform left trusted=true -> applied((0.0, 25.0, 720.0, 875.0))",
                 "[Movlet/actions] perform left trusted=true -> applied((0.0, 25.0, 720.0, 875.0))\n"},
        LineCase{"hotkeys", "hotkeys", "hotkey fired: center", "[Movlet/hotkeys] hotkey fired: center\n"},
        LineCase{"lineFeedsKept", "ax", "first\nsecond\n", "[Movlet/ax] first\nsecond\n\n"},
        LineCase{"formatCharactersAreText", "ax", "%s %n %d", "[Movlet/ax] %s %n %d\n"},
        LineCase{"utf8", "hotkeys", "\u2303\u2325\u2318\u2190", "[Movlet/hotkeys] \u2303\u2325\u2318\u2190\n"},
        LineCase{"embeddedNul", "actions", std::string("a\0b", 3), std::string("[Movlet/actions] a\0b\n", 21)}),
    movlet::test::CaseName());

TEST(DiagLineSize, EmptyActionsMessageIsEighteenBytes)
{
    StandardErrorCapture capture;
    ASSERT_TRUE(capture.ready());
    Log::diag("actions", "");
    const auto writes = capture.writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].size(), 18u);
}

TEST(DiagLongMessage, StaysOneWrite)
{
    StandardErrorCapture capture;
    ASSERT_TRUE(capture.ready());
    const std::string message(8000, 'x');
    Log::diag("actions", message);
    const auto writes = capture.writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0], "[Movlet/actions] " + message + "\n");
}

TEST(DiagBrokenPipe, NeitherFailsNorEndsTheProcess)
{
    // Standard error is a pipe whose reader has gone, as when the terminal
    // or log collector that started us exits first.
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    ::close(pipeEnds[0]);
    const int saved = ::dup(STDERR_FILENO);
    ASSERT_GE(saved, 0);
    ::dup2(pipeEnds[1], STDERR_FILENO);
    ::close(pipeEnds[1]);
    // Writing to a pipe without a reader raises SIGPIPE, whose default action ends the process, so
    // getting past this call is half of the test.
    Log::diag("actions", "nobody listens");
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);

    // A logger that merely blocked the signal around its write would leave it pending, to strike
    // once it is unblocked.
    sigset_t pending;
    sigemptyset(&pending);
    ASSERT_EQ(::sigpending(&pending), 0);
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0) << "no SIGPIPE left behind";
}

TEST(DiagLevels, MapToTheJournalsPriorities)
{
    EXPECT_EQ(Log::journalPriority(LogLevel::error), 3);
    EXPECT_EQ(Log::journalPriority(LogLevel::warning), 4);
    EXPECT_EQ(Log::journalPriority(LogLevel::info), 6);
}

#if MOVLET_HAVE_SYSTEMD
// The journal's socket, in a mount namespace of a child of its own: what the
// entries carry, without a journal daemon and without touching the machine's.
TEST(DiagLevels, ReachTheJournalWithTheirPriority)
{
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        // _exit keeps the child from running the exit handlers and flushing the stdio buffers it
        // inherited from the test process.
        const auto answer = [&](const std::string& text) {
            (void)!::write(pipeFds[1], text.data(), text.size());
            ::_exit(0);
        };
        // The mounts are made private before the tmpfs goes over /run, otherwise that mount could
        // propagate to the parent's namespace.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount("none", "/run", "tmpfs", 0, nullptr) != 0 || ::mkdir("/run/systemd", 0755) != 0
            || ::mkdir("/run/systemd/journal", 0755) != 0) {
            answer("skip");
        }
        // The socket is bound before the first log call, so each entry has a receiver and waits in
        // its queue for the recv below.
        const int journal = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, "/run/systemd/journal/socket");
        if (::bind(journal, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            answer("skip");
        }
        std::string entries;
        for (const LogLevel level : {LogLevel::error, LogLevel::warning, LogLevel::info}) {
            Log::diag("settings", "level check", level);
            char buffer[4096];
            const ssize_t n = ::recv(journal, buffer, sizeof buffer, MSG_DONTWAIT);
            const std::string entry(buffer, n > 0 ? std::size_t(n) : 0);
            // "PRIORITY=" is 9 characters, so at + 9 is the digit. An entry that is absent or
            // lacks the field adds "?" and spoils the final comparison.
            const auto at = entry.find("PRIORITY=");
            entries += at == std::string::npos ? "?" : entry.substr(at + 9, 1);
        }
        answer(entries);
    }
    ::close(pipeFds[1]);
    char buffer[16] = {};
    // With the parent's write end closed, this returns 0 if the child dies without answering, and
    // the empty answer then fails the test.
    const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer - 1);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    const std::string answer(buffer, n > 0 ? std::size_t(n) : 0);
    if (answer == "skip") {
        GTEST_SKIP() << "needs a mount namespace (root)";
    }
    // One digit per level in the order of the child's loop: error 3, warning 4, info 6.
    EXPECT_EQ(answer, "346");
}
#endif

TEST(HotkeysLogger, IsCreatedOnce)
{
    EXPECT_EQ(&Log::hotkeys(), &Log::hotkeys());
    Log::hotkeys().notice("journal only");
}

} // namespace
