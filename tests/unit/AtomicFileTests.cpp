/*
 * Checks file replacement that either succeeds completely or reports failure, and the removal of
 * temporaries left behind by interrupted writers. Real files in a temporary folder are used, since
 * the rules depend on names, file types, owners and locks in the file system. The last test runs
 * writer and cleaner side by side to show that they do not disturb each other.
 */
#include "TemporaryFolder.h"

#include "io/AtomicFile.h"
#include "io/FileIdentity.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

using namespace movlet;
namespace fs = std::filesystem;

namespace {

TEST(AtomicFile, ReportsTheIdentityOfTheFileItLeavesAtThePath)
{
    TemporaryFolder folder;
    const std::string path = folder.path + "/file.json";
    FileIdentity first;
    ASSERT_TRUE(writeFileAtomically(path, "one", 0600, &first));
    EXPECT_EQ(fileIdentity(path), first);
    // The identity includes the size in bytes, 3 for "one". It also tells apart two files of equal
    // content, as the second write shows.
    EXPECT_EQ(first.size, 3);

    // The same bytes again are still another file.
    FileIdentity second;
    ASSERT_TRUE(writeFileAtomically(path, "one", 0600, &second));
    EXPECT_EQ(fileIdentity(path), second);
    EXPECT_NE(second, first);
}

TEST(AtomicFile, AFailedWriteReportsNothing)
{
    TemporaryFolder folder;
    FileIdentity untouched;
    // A mark to recognise: if a failed write touched the output, the 42 would be gone. The write
    // fails because the parent folder does not exist.
    untouched.size = 42;
    EXPECT_FALSE(writeFileAtomically(folder.path + "/missing/file.json", "x", 0600, &untouched));
    EXPECT_EQ(untouched.size, 42);
    EXPECT_EQ(fileIdentity(folder.path + "/missing/file.json"), std::nullopt);
}

std::set<std::string> entriesOf(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

TEST(AtomicFile, OnlyTemporariesOfItsOwnNamingThatNoWriterHoldsAreRemoved)
{
    TemporaryFolder folder;
    const std::string path = folder.path + "/defaults.json";
    ASSERT_TRUE(writeFileAtomically(path, "{}"));
    // The suffix has to be exactly six letters or digits. The names kept below break this in one
    // way each: too short, followed by more text, with a dash inside, or belonging to another base
    // name.
    const std::set<std::string> stale{"defaults.json.tmp-Ab3xZ9", "defaults.json.tmp-000000"};
    std::set<std::string> kept{"defaults.json", "defaults.json.tmp-abc", "defaults.json.tmp-ABCDEF.bak",
                               "defaults.json.tmp-AB-DEF", "other.json.tmp-ABCDEF", "xdefaults.json.tmp-ABCDEF"};
    for (const std::string& name : stale) {
        std::ofstream(folder.path + "/" + name) << "{\"torn";
    }
    for (const std::string& name : kept) {
        if (name != "defaults.json") {
            std::ofstream(folder.path + "/" + name) << "not ours";
        }
    }
    // Named like ours, but a folder, a link to another file, one a writer still holds, and one of another user.
    fs::create_directory(folder.path + "/defaults.json.tmp-FOLDER");
    std::ofstream(folder.path + "/elsewhere") << "keep";
    fs::create_symlink(folder.path + "/elsewhere", folder.path + "/defaults.json.tmp-LINKED");
    const std::string live = folder.path + "/defaults.json.tmp-LIVE01";
    const int held = ::open(live.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // The lock marks the writer as alive. It belongs to this open descriptor, so an attempt
    // through another descriptor is refused even within the same process.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    kept.insert({"defaults.json.tmp-FOLDER", "elsewhere", "defaults.json.tmp-LINKED", "defaults.json.tmp-LIVE01"});
    // Giving a file away needs root. Root could also delete it, so in that case only a check of
    // the owner keeps it.
    if (::getuid() == 0) {
        std::ofstream(folder.path + "/defaults.json.tmp-NOBODY") << "theirs";
        ASSERT_EQ(::chown((folder.path + "/defaults.json.tmp-NOBODY").c_str(), 65534, 65534), 0);
        kept.insert("defaults.json.tmp-NOBODY");
    }

    removeStaleTemporaries(path);
    EXPECT_EQ(entriesOf(folder.path), kept);

    // Once its writer is gone it is a leftover like the others.
    ::close(held);
    removeStaleTemporaries(path);
    kept.erase("defaults.json.tmp-LIVE01");
    EXPECT_EQ(entriesOf(folder.path), kept);
}

TEST(AtomicFile, ACleanerRunningBesideAWriterNeverCostsItASave)
{
    TemporaryFolder folder;
    const std::string path = folder.path + "/defaults.json";
    std::atomic<bool> writing = true;
    // Cleans without pause, so that it often meets a temporary between its creation and its
    // renaming.
    std::thread cleaner([&] {
        while (writing) {
            removeStaleTemporaries(path);
        }
    });
    int failed = 0;
    for (int i = 0; i < 300; ++i) {
        // Failures are counted rather than asserted, because leaving the test early would destroy
        // a thread that is still joinable and end the process.
        failed += writeFileAtomically(path, std::to_string(i)) ? 0 : 1;
    }
    // Must come before the join, which would otherwise wait forever. The folder is read once the
    // cleaner has stopped.
    writing = false;
    cleaner.join();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(entriesOf(folder.path), std::set<std::string>{"defaults.json"});
}

} // namespace
