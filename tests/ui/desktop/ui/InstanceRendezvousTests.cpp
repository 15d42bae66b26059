/*
 * Checks how processes of one user find each other: which folder they agree on, and how a caller
 * fares with the socket inside it. The folder tests go from the candidates derived from the
 * environment to the first one that is private. The client tests play the running instance
 * themselves with raw Unix sockets, so that a full queue, a late answer and a socket file left
 * behind can each be produced on purpose.
 */
#include "InstanceClient.h"
#include "InstanceProtocol.h"
#include "InstanceSocket.h"
#include "RuntimeFolder.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace movlet {
namespace {

namespace fs = std::filesystem;

// Uses lstat, so a link would show its own mode and not its target's. A missing path leaves the
// zeroed struct and gives 0, which fails the comparisons with 0700.
mode_t modeOf(const std::string& path)
{
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_mode & 0777;
}

TEST(RuntimeFolder, TheSessionsRuntimeFolderElseTmpThenTheCacheFolder)
{
    const std::string tmp = "/tmp/movlet-" + std::to_string(::getuid());
    // An absolute XDG_RUNTIME_DIR is the single candidate. A relative one counts as unset and
    // leads to the folder in /tmp, then the cache.
    EXPECT_EQ(runtimeFolderCandidates({{"XDG_RUNTIME_DIR", "/run/user/5"}, {"HOME", "/home/u"}}),
              std::vector<std::string>{"/run/user/5/movlet"});
    EXPECT_EQ(runtimeFolderCandidates({{"XDG_RUNTIME_DIR", "relative"}, {"HOME", "/home/u"}}),
              (std::vector<std::string>{tmp, "/home/u/.cache/movlet"}));
    EXPECT_EQ(runtimeFolderCandidates({{"XDG_CACHE_HOME", "/c"}, {"HOME", "/home/u"}}),
              (std::vector<std::string>{tmp, "/c/movlet"}));
}

TEST(RuntimeFolder, ANameAnotherUserTookFallsBackToAPrivateFolderOfOurOwn)
{
    if (::getuid() != 0) {
        GTEST_SKIP() << "needs root to give a folder to another user";
    }
    TemporaryFolder folder;
    const std::string taken = folder.path + "/movlet-0";
    const std::string fallback = folder.path + "/home/.cache/movlet";
    fs::create_directory(taken);
    // Owned by someone else yet open to everybody: being able to write there must not be enough
    // for the folder to be chosen.
    ASSERT_EQ(::chown(taken.c_str(), 65534, 65534), 0);
    ::chmod(taken.c_str(), 0777);

    EXPECT_EQ(firstPrivateFolder({taken, fallback}), fallback);
    EXPECT_EQ(modeOf(fallback), 0700u);
    // Parent folders created on the way are private too, not just the last one.
    EXPECT_EQ(modeOf(folder.path + "/home/.cache"), 0700u);

    // Once it exists every later process picks it, whatever the other user does to theirs.
    fs::remove(taken);
    EXPECT_EQ(firstPrivateFolder({taken, fallback}), fallback);
    // Looking for the existing fallback must not create the earlier candidate as a side effect, or
    // later callers would find two folders.
    EXPECT_FALSE(fs::exists(taken));
}

TEST(RuntimeFolder, NeverALinkOrAFileAndOursIsMadePrivate)
{
    TemporaryFolder folder;
    const std::string ours = folder.path + "/ours";
    fs::create_directory(ours);
    ::chmod(ours.c_str(), 0755);
    // The link leads to a folder that is accepted under its own name, so the link alone is the
    // reason for refusing it.
    fs::create_directory_symlink(ours, folder.path + "/link");
    std::ofstream(folder.path + "/file") << "x";

    EXPECT_EQ(firstPrivateFolder({folder.path + "/link", ours}), ours);
    EXPECT_EQ(modeOf(ours), 0700u);

    std::string problem;
    // When no candidate fits, the reasons are collected in candidate order and joined with a
    // semicolon.
    EXPECT_EQ(firstPrivateFolder({folder.path + "/link", folder.path + "/file"}, &problem), std::nullopt);
    EXPECT_EQ(problem, folder.path + "/link: not a folder owned by this user; " + folder.path
                           + "/file: not a folder owned by this user");
}

// A listening socket at the instance's address that answers only when told to.
class SilentInstance {
public:
    // Non-blocking, so that accept4 in answerAll() returns on an empty queue and does not hang the
    // test.
    explicit SilentInstance(const std::string& folder, int backlog)
        : listening(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0))
    {
        const auto address = InstanceSocket::address(folder);
        // The steps run in this order and stop at the first failure, leaving bound false. Tests
        // assert bound, since a constructor returns nothing.
        bound = address && ::bind(listening.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0
                && ::listen(listening.get(), backlog) == 0;
    }

    // Accepts everything queued and answers whoever sends a line; a caller that hung up reads as end of file.
    void answerAll()
    {
        while (true) {
            const InstanceSocket::Descriptor peer(::accept4(listening.get(), nullptr, nullptr, SOCK_CLOEXEC));
            if (peer.get() < 0) {
                return;
            }
            char line[64];
            if (::recv(peer.get(), line, sizeof line, 0) > 0) {
                // The 12 bytes are "ok answered" and its line break. MSG_NOSIGNAL turns a caller
                // that has already gone into an error return, where SIGPIPE would end the test
                // program.
                [[maybe_unused]] const auto sent = ::send(peer.get(), "ok answered\n", 12, MSG_NOSIGNAL);
            }
        }
    }

    bool bound = false;

private:
    InstanceSocket::Descriptor listening;
};

// Non-blocking, so connecting to a full queue returns at once. A caller that got in keeps its
// place for as long as the returned descriptor lives.
InstanceSocket::Descriptor waitingCaller(const std::string& folder)
{
    InstanceSocket::Descriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    const auto address = InstanceSocket::address(folder);
    ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address);
    return fd;
}

TEST(InstanceClient, AFullQueueIsWaitedOutAndReportedBusyWhenTimeRunsOut)
{
    TemporaryFolder folder;
    SilentInstance instance(folder.path, 0);
    ASSERT_TRUE(instance.bound);
    // Queue full: a backlog of 0 still takes one caller.
    std::vector<InstanceSocket::Descriptor> queued;
    for (int i = 0; i < 3; ++i) {
        queued.push_back(waitingCaller(folder.path));
    }

    const InstanceClient::Reply unanswered = InstanceClient::ask(folder.path, "perform center", 200);
    EXPECT_EQ(unanswered.line, std::nullopt);
    // Busy sets this apart from no instance at all: somebody listens, but the 200 ms ran out.
    EXPECT_TRUE(unanswered.busy);

    std::atomic<bool> asking = false;
    // The reply itself needs no atomic: the thread writes it, and it is read only after join().
    std::atomic<bool> answered = false;
    InstanceClient::Reply reply;
    std::thread caller([&] {
        asking = true;
        reply = InstanceClient::ask(folder.path, "perform center", 10000);
        answered = true;
    });
    while (!asking) {
        std::this_thread::yield();
    }
    // The queue empties; the caller, most likely turned away meanwhile, gets in on a later try.
    queued.clear();
    // Repeated because the caller may arrive at any moment, and one pass over an empty queue
    // returns at once.
    while (!answered) {
        instance.answerAll();
    }
    caller.join();
    EXPECT_EQ(reply.line, "ok answered");
}

TEST(InstanceClient, NoSocketOrOneNobodyListensOnIsNotRunning)
{
    TemporaryFolder folder;
    const InstanceClient::Reply none = InstanceClient::ask(folder.path, "perform center", 5000);
    EXPECT_EQ(none.line, std::nullopt);
    EXPECT_FALSE(none.busy);

    // What an instance killed outright leaves: the socket file, and nobody behind it.
    {
        // This socket is bound but never listens. Closing it does not remove its file, so the path
        // exists while connecting to it is refused.
        const InstanceSocket::Descriptor left(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        const auto address = InstanceSocket::address(folder.path);
        ASSERT_EQ(::bind(left.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address), 0);
    }
    const InstanceClient::Reply stale = InstanceClient::ask(folder.path, "perform center", 200);
    EXPECT_EQ(stale.line, std::nullopt);
    EXPECT_FALSE(stale.busy);
}

} // namespace
} // namespace movlet
