/*
 * Runs the settings domains against real files in a temporary folder, and ends with the in-memory
 * variant. The usual path is to set values through one domain object, then open the same domain
 * again so that the answer has to come from disk. The standard domain lives in defaults.json under
 * the root, and a suite in suites/NAME.json, so tests can place files, folders or links at those
 * paths themselves. Ownership and broken links are judged when a domain is opened, so that setup
 * has to come before the call to suite() or standard().
 */
#include "TemporaryFolder.h"

#include "settings/FileDefaults.h"
#include "settings/InMemoryDefaults.h"
#include "settings/SuiteName.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace movlet;
namespace fs = std::filesystem;

namespace {

// Reads in binary so that comparisons are byte for byte. A path that cannot be opened gives an
// empty string, not an error, so comparing with non-empty text also proves that the file is there.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Missing parent folders are created first, so a test can lay out files before a domain exists.
// The stream is a temporary that closes at the end of its statement, so the contents are out of
// its buffer when this returns.
void writeFile(const std::string& path, const std::string& contents)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << contents;
}

// Follows symbolic links and keeps only the permission bits, without the file type. If stat fails
// the zeroed struct gives mode 0, which matches none of the modes expected here.
mode_t modeOf(const std::string& path)
{
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

TEST(SuiteNames, RefuseAnythingThatCouldLeaveOrHideInTheFolder)
{
    for (const std::string name : {"acceptance.42", "io.github.movlet.Movlet", "my suite", "a-b_c"}) {
        EXPECT_TRUE(isValidSuiteName(name)) << name;
    }
    // The explicit length 5 keeps the NUL and the x after it; without it the string would end at
    // "nul" and be a valid name. The 201 characters sit just past the limit.
    for (const std::string& name : {std::string(), std::string("a/b"), std::string(".."), std::string("../x"),
                                   std::string("a..b"), std::string(".hidden"), std::string("tab\tname"),
                                   std::string("nul\0x", 5), std::string("back\\slash"), std::string(201, 'x')}) {
        EXPECT_FALSE(isValidSuiteName(name)) << name;
    }
    // The limit is inclusive: 200 characters pass, 201 do not.
    EXPECT_TRUE(isValidSuiteName(std::string(200, 'x')));
}

TEST(FileDefaults, TypedValuesSurviveANewDomainObject)
{
    TemporaryFolder folder;
    FileDefaultsDomains domains(folder.path + "/movlet");
    const auto suite = domains.suite("scratch");
    ASSERT_TRUE(suite);
    EXPECT_TRUE(suite->set("data", DefaultsData{"{\"a\":1}"}));
    // The length is given because the bytes contain a NUL. 0xff is not valid UTF-8 either, so raw
    // bytes put straight into a JSON string would not come back intact.
    EXPECT_TRUE(suite->set("binary", DefaultsData{std::string("\xff\x00\x01", 3)}));
    EXPECT_TRUE(suite->set("text", std::string("{\"a\":1}")));
    EXPECT_TRUE(suite->set("flag", true));
    EXPECT_TRUE(suite->set("count", std::int64_t{-7}));
    // 0.25 has an exact binary form, so the equality check below needs no tolerance.
    EXPECT_TRUE(suite->set("ratio", 0.25));

    // Asks for the suite again, so the values below show what was stored and not just what the
    // first object remembers.
    const auto reread = domains.suite("scratch");
    EXPECT_EQ(reread->data("data"), "{\"a\":1}");
    EXPECT_EQ(reread->data("binary"), std::string("\xff\x00\x01", 3));
    // Text is never mistaken for data.
    EXPECT_EQ(reread->data("text"), std::nullopt);
    // The same characters were stored once as data and once as text. Each must come back under its
    // own type, so the file has to record the type next to the value.
    EXPECT_EQ(reread->object("text"), DefaultsValue(std::string("{\"a\":1}")));
    EXPECT_EQ(reread->object("flag"), DefaultsValue(true));
    EXPECT_EQ(reread->object("count"), DefaultsValue(std::int64_t{-7}));
    EXPECT_EQ(reread->object("ratio"), DefaultsValue(0.25));
}

// Neither folder exists at the start, so the modes checked here are the ones the first save gives:
// 0700 for the root and 0600 for both files.
TEST(FileDefaults, FilesArePrivateAndRemovingADomainRemovesItsFile)
{
    TemporaryFolder folder;
    FileDefaultsDomains domains(folder.path + "/config/movlet");
    ASSERT_TRUE(domains.standard()->set("k", true));
    ASSERT_TRUE(domains.suite("s")->set("k", true));
    EXPECT_EQ(modeOf(folder.path + "/config/movlet"), 0700u);
    EXPECT_EQ(modeOf(folder.path + "/config/movlet/defaults.json"), 0600u);
    EXPECT_EQ(modeOf(domains.suitePath("s")), 0600u);

    domains.removePersistentDomain("s");
    EXPECT_FALSE(fs::exists(domains.suitePath("s")));
    // Opening the suite again after the removal must find nothing, while the standard domain,
    // which shares the root folder, keeps its file.
    EXPECT_EQ(domains.suite("s")->object("k"), std::nullopt);
    EXPECT_TRUE(fs::exists(folder.path + "/config/movlet/defaults.json"));
}

TEST(FileDefaults, InvalidSuiteNamesYieldNoDomainAndTouchNothing)
{
    TemporaryFolder folder;
    writeFile(folder.path + "/victim.json", "keep");
    FileDefaultsDomains domains(folder.path + "/movlet");
    // Joined to the suites folder, this name would give movlet/suites/../../victim.json, which is
    // exactly the file written above. If the name check were skipped, the removal below would hit
    // it.
    EXPECT_EQ(domains.suite("../../victim"), nullptr);
    domains.removePersistentDomain("../../victim");
    EXPECT_EQ(readFile(folder.path + "/victim.json"), "keep");
}

TEST(FileDefaults, DamagedFileReadsAsEmptyAndStaysUntilTheNextChange)
{
    // Four kinds of damage: JSON cut off in the middle, text that is not JSON, valid JSON whose
    // root is not an object, and an entry whose data is a number instead of a string.
    for (const std::string damaged : {"{\"preferences.v1\": {\"data\": \"tru", "not json", "[1,2]",
                                      "{\"preferences.v1\": {\"data\": 5}}"}) {
        TemporaryFolder folder;
        FileDefaultsDomains domains(folder.path);
        writeFile(domains.suitePath("s"), damaged);

        const auto suite = domains.suite("s");
        EXPECT_EQ(suite->object("preferences.v1"), std::nullopt) << damaged;
        // Opening and reading must not rewrite the file, so the damaged bytes can still be rescued
        // by hand until something is set.
        EXPECT_EQ(readFile(domains.suitePath("s")), damaged);

        ASSERT_TRUE(suite->set("preferences.v1", DefaultsData{"{}"}));
        EXPECT_EQ(domains.suite("s")->data("preferences.v1"), "{}");
    }
}

TEST(FileDefaults, AFailingSaveLeavesThePreviousFileWhole)
{
    TemporaryFolder folder;
    FileDefaultsDomains domains(folder.path);
    const auto suite = domains.suite("s");
    ASSERT_TRUE(suite->set("k", DefaultsData{"old"}));
    const std::string before = readFile(domains.suitePath("s"));

    // The domain's file replaced by a folder: reads fail, the rename fails.
    fs::remove(domains.suitePath("s"));
    // A folder at the file's own path cannot be replaced by renaming a file over it, so the save
    // has to report false.
    fs::create_directory(domains.suitePath("s"));
    EXPECT_FALSE(domains.suite("s")->set("k", DefaultsData{"new"}));
    EXPECT_TRUE(fs::is_directory(domains.suitePath("s")));
    // The folder must still be empty for this to work, and it has to go before the old bytes can
    // be written back to the same path.
    fs::remove(domains.suitePath("s"));

    // The suites folder is a file: nothing can be created.
    writeFile(domains.suitePath("s"), before);
    FileDefaultsDomains blocked(folder.path + "/plain");
    // Creates the root "plain" as a side effect, with a regular file where the suites folder would
    // have to be.
    writeFile(folder.path + "/plain/suites", "a file, not a folder");
    EXPECT_FALSE(blocked.suite("s")->set("k", DefaultsData{"new"}));
    EXPECT_EQ(readFile(folder.path + "/plain/suites"), "a file, not a folder");
    EXPECT_EQ(readFile(domains.suitePath("s")), before);
    // What failed to save is not pretended to be stored.
    EXPECT_EQ(suite->data("k"), "old");
}

TEST(FileDefaults, AWriteKilledAtAnyPointLeavesTheOldOrTheNewDocument)
{
    TemporaryFolder folder;
    FileDefaultsDomains domains(folder.path);
    // The values are large so that a write takes long enough to be interrupted, and each is one
    // repeated letter, so a mix of the two would match neither.
    const std::string oldValue(64 * 1024, 'o');
    const std::string newValue(64 * 1024, 'n');
    // Stores a whole document first. A writer killed before its first save then still leaves
    // something to find.
    ASSERT_TRUE(domains.suite("s")->set("k", DefaultsData{oldValue}));

    for (int round = 0; round < 40; ++round) {
        const pid_t writer = fork();
        ASSERT_GE(writer, 0);
        // The child never leaves this loop, so it cannot run the rest of the test or the test
        // runner's own exit code. Only the signal ends it.
        if (writer == 0) {
            const auto suite = domains.suite("s");
            for (int i = 0;; ++i) {
                // Even turns store the new value and odd turns the old one, so the content changes
                // with each save.
                suite->set("k", DefaultsData{i % 2 == 0 ? newValue : oldValue});
            }
        }
        // Spreads the kill over different moments of a save. Round 0 waits 200 microseconds, round
        // 30 waits 200 + 2910 = 3110, and round 31 wraps round to 207.
        usleep(static_cast<useconds_t>(200 + round * 97 % 3000));
        kill(writer, SIGKILL);
        // Waits until the child is really gone. Without this it might still be saving while the
        // parent reads, and it would stay behind as a zombie.
        waitpid(writer, nullptr, 0);

        const auto stored = domains.suite("s")->data("k");
        ASSERT_TRUE(stored) << "round " << round << ": the document was damaged";
        // Compares inside EXPECT_TRUE so that a failure does not print two strings of 64 KiB each.
        EXPECT_TRUE(*stored == oldValue || *stored == newValue) << "round " << round;
    }
    // Each opening above cleared what the killed writer left.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder.path + "/suites")) {
        left.push_back(entry.path().filename().string());
    }
    // A single name in the list means that no temporary file has survived the forty kills.
    EXPECT_EQ(left, std::vector<std::string>{"s.json"});
}

// The modes are set with chmod because the mode of a new folder depends on the umask. Storing in
// the standard domain narrows the root, and storing in a suite narrows the suites folder.
TEST(FileDefaults, FoldersOfOursThatOthersCanEnterAreMadePrivate)
{
    TemporaryFolder folder;
    const std::string root = folder.path + "/movlet";
    fs::create_directories(root + "/suites");
    ::chmod(root.c_str(), 0777);
    ::chmod((root + "/suites").c_str(), 0755);
    FileDefaultsDomains domains(root);
    ASSERT_TRUE(domains.standard()->set("k", true));
    EXPECT_EQ(modeOf(root), 0700u);
    ASSERT_TRUE(domains.suite("s")->set("k", true));
    EXPECT_EQ(modeOf(root + "/suites"), 0700u);
}

// The part of a domain's place that belongs to another user.
struct ForeignPart {
    // Becomes part of the test's name, so it may hold only letters and digits.
    const char* name;
    const char* owned; // relative to the test folder
    // Selects the suite "s" instead of the standard domain, and has to agree with the path in
    // `owned`.
    bool suite;
};

class FileDefaultsOfAnotherUser : public ::testing::TestWithParam<ForeignPart> {};

// Hands exactly one part of the path to another user, then opens the domain. Root could read and
// write that part anyway, so the refusal has to come from a check of the owner and not from a
// failed open.
TEST_P(FileDefaultsOfAnotherUser, AreRefusedWithALogLineAndKeptInMemory)
{
    if (::getuid() != 0) {
        GTEST_SKIP() << "needs root to give a file to another user";
    }
    const ForeignPart& part = GetParam();
    TemporaryFolder folder;
    FileDefaultsDomains domains(folder.path + "/movlet");
    const std::string file = part.suite ? domains.suitePath("s") : folder.path + "/movlet/defaults.json";
    writeFile(file, "{\"k\": {\"string\": \"theirs\"}}");
    fs::create_directories(folder.path + "/dotfiles");
    writeFile(folder.path + "/dotfiles/target.json", "{}");
    // For the two link cases the file becomes a link into dotfiles, so the foreign part is reached
    // only by following it.
    if (std::string(part.owned) == "dotfiles" || std::string(part.owned) == "dotfiles/target.json") {
        fs::remove(file);
        fs::create_symlink(folder.path + "/dotfiles/target.json", file);
    }
    const std::string owned = folder.path + "/" + part.owned;
    ::chmod(owned.c_str(), 0755);
    ASSERT_EQ(::chown(owned.c_str(), 65534, 65534), 0);
    // Taken after the link is in place, so in the link cases this is the content of the target.
    const std::string before = readFile(file);

    // Captures only the opening: the warning has to appear there, before a value is read or set.
    testing::internal::CaptureStderr();
    const auto domain = part.suite ? domains.suite("s") : domains.standard();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find(owned + ": owned by user 65534, not by this user; settings are kept in memory"),
              std::string::npos) << log;
    EXPECT_EQ(domain->object("k"), std::nullopt) << "nothing of theirs is read";
    // The save reports success although nothing reaches the disk, so callers need no special case
    // for a domain kept in memory.
    EXPECT_TRUE(domain->set("k", std::string("mine")));
    EXPECT_EQ(domain->object("k"), DefaultsValue(std::string("mine")));
    EXPECT_EQ(readFile(file), before);
    EXPECT_EQ(modeOf(owned), 0755u) << "another user's mode is theirs";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileDefaultsOfAnotherUser,
    ::testing::Values(ForeignPart{"SettingsFolder", "movlet", false}, ForeignPart{"SuitesFolder", "movlet/suites", true},
                      ForeignPart{"StandardFile", "movlet/defaults.json", false},
                      ForeignPart{"SuiteFile", "movlet/suites/s.json", true},
                      ForeignPart{"LinkTargetFolder", "dotfiles", false},
                      ForeignPart{"LinkTarget", "dotfiles/target.json", false}),
    [](const auto& info) { return std::string(info.param.name); });

// symlink_status looks at the link itself, so this is also true for a link whose target is
// missing.
bool isLink(const std::string& path) { return fs::is_symlink(fs::symlink_status(path)); }

TEST(FileDefaults, ALinkedFileStaysALinkAndWhatItLeadsToIsReplaced)
{
    TemporaryFolder folder;
    const std::string dotfiles = folder.path + "/dotfiles/movlet";
    writeFile(dotfiles + "/defaults.json", "{\"k\": {\"string\": \"old\"}}");
    ::chmod(dotfiles.c_str(), 0755);
    FileDefaultsDomains domains(folder.path + "/config/movlet");
    const std::string link = folder.path + "/config/movlet/defaults.json";
    fs::create_directories(domains.root());
    // A relative target counts from the link's own folder: two steps up from config/movlet is the
    // test folder, and from there it leads to dotfiles/movlet/defaults.json.
    fs::create_symlink("../../dotfiles/movlet/defaults.json", link);

    const auto domain = domains.standard();
    EXPECT_EQ(domain->object("k"), DefaultsValue(std::string("old")));
    ASSERT_TRUE(domain->set("k", std::string("new")));
    // The second save shows that the link is still followed after the first one has replaced the
    // target.
    ASSERT_TRUE(domain->set("other", true));

    EXPECT_TRUE(isLink(link));
    EXPECT_EQ(fs::read_symlink(link), "../../dotfiles/movlet/defaults.json");
    EXPECT_EQ(FileDefaultsDomains(domains.root()).standard()->object("k"), DefaultsValue(std::string("new")));
    EXPECT_EQ(FileUserDefaults(dotfiles + "/defaults.json").object("other"), DefaultsValue(true));
    EXPECT_EQ(modeOf(dotfiles), 0755u) << "the link's folder is the user's own business";
    // One entry in each folder: the target here and the link below. A temporary file left in
    // either would make it two.
    EXPECT_EQ(std::distance(fs::directory_iterator(dotfiles), fs::directory_iterator()), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(domains.root()), fs::directory_iterator()), 1);
}

TEST(FileDefaults, ALinkThatLeadsNowhereIsLeftAsItIsAndTheSettingsStayInMemory)
{
    TemporaryFolder folder;
    FileDefaultsDomains domains(folder.path + "/movlet");
    const std::string link = folder.path + "/movlet/defaults.json";
    fs::create_directories(domains.root());
    // Three ways to lead nowhere: a target in a folder that does not exist, a link to itself, and
    // two links that point at each other.
    const std::vector<std::pair<std::string, std::string>> links{
        {"dangling", folder.path + "/missing/defaults.json"}, {"self", "defaults.json"}, {"loop", "other.json"}};
    for (const auto& [name, target] : links) {
        // Removes the link, not its target, and does nothing when the path is not there, as in the
        // first round.
        fs::remove(link);
        fs::remove(folder.path + "/movlet/other.json");
        fs::create_symlink(target, link);
        if (name == "loop") {
            fs::create_symlink("defaults.json", folder.path + "/movlet/other.json");
        }
        testing::internal::CaptureStderr();
        const auto domain = domains.standard();
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find(link + ": a symbolic link that leads nowhere"), std::string::npos) << name << ": " << log;
        EXPECT_TRUE(domain->set("k", true)) << name;
        EXPECT_EQ(domain->object("k"), DefaultsValue(true)) << name;
        EXPECT_TRUE(isLink(link)) << name;
        EXPECT_EQ(fs::read_symlink(link), target) << name;
    }
    EXPECT_FALSE(fs::exists(folder.path + "/missing"));

    // A link broken while the domain is open fails the save and stays.
    fs::remove(link);
    writeFile(folder.path + "/dotfiles/defaults.json", "{}");
    fs::create_symlink(folder.path + "/dotfiles/defaults.json", link);
    const auto domain = domains.standard();
    fs::remove(folder.path + "/dotfiles/defaults.json");
    // Unlike the cases above, this domain was opened with a working link and is backed by a file,
    // so the lost target is a failed save and not a switch to memory.
    EXPECT_FALSE(domain->set("k", true));
    EXPECT_TRUE(isLink(link));
    EXPECT_FALSE(fs::exists(folder.path + "/dotfiles/defaults.json"));
}

// A change another process makes between two of ours, and what the file must hold after our next one.
struct OutsideChange {
    const char* name;
    // Runs between two saves of an object that is already open, and gets no access to that object.
    void (*apply)(const std::string& path, FileDefaultsDomains& domains);
    // The text expected under "mine" afterwards, or nullopt when the key must be gone.
    std::optional<std::string> mine;
    bool theirs;
};

// Rewrites the file where it is, keeping its inode, with a modification time of its own.
void rewriteInPlace(const std::string& path, const std::string& contents)
{
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
    // Moves the modification time ten seconds back. A rewrite right after the first save could
    // otherwise get the same timestamp on a file system with coarse times, and the change could
    // not be seen that way.
    const timespec times[2] = {before.st_atim, {before.st_mtim.tv_sec - 10, before.st_mtim.tv_nsec}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

class FileDefaultsOutsideChange : public ::testing::TestWithParam<OutsideChange> {};

// The open object still remembers "mine" as "a" when the file changes under it. Its next save must
// start from the file's current content and add "later"; writing out its own memory would undo the
// outside change.
TEST_P(FileDefaultsOutsideChange, IsReadBeforeOurNextChangeIsWritten)
{
    const OutsideChange& c = GetParam();
    TemporaryFolder folder;
    FileDefaultsDomains domains(folder.path);
    const auto ours = domains.suite("s");
    ASSERT_TRUE(ours->set("mine", std::string("a")));

    c.apply(domains.suitePath("s"), domains);
    ASSERT_TRUE(ours->set("later", true));

    const auto reread = domains.suite("s");
    EXPECT_EQ(reread->object("later"), DefaultsValue(true));
    const auto mine = c.mine ? std::optional<DefaultsValue>(*c.mine) : std::nullopt;
    EXPECT_EQ(reread->object("mine"), mine);
    EXPECT_EQ(ours->object("mine"), mine) << "and this object now reads what the file holds";
    EXPECT_EQ(reread->object("theirs"), c.theirs ? std::optional<DefaultsValue>(true) : std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileDefaultsOutsideChange,
    ::testing::Values(
        OutsideChange{"ReplacedByAnotherWriter",
                      [](const std::string&, FileDefaultsDomains& domains) {
                          const auto theirs = domains.suite("s");
                          theirs->set("theirs", true);
                          theirs->set("mine", std::string("b"));
                      },
                      "b", true},
        OutsideChange{"RewrittenInPlace",
                      [](const std::string& path, FileDefaultsDomains&) {
                          rewriteInPlace(path, "{\"mine\": {\"string\": \"b\"}, \"theirs\": {\"bool\": true}}");
                      },
                      "b", true},
        OutsideChange{"RewrittenInPlaceToTheSameSize",
                      [](const std::string& path, FileDefaultsDomains&) {
                          std::string contents = readFile(path);
                          // Swaps three characters for three, so the size stays the same. The
                          // inode is kept too, which leaves the file's times as the sign of a
                          // change.
                          contents.replace(contents.find("\"a\""), 3, "\"b\"");
                          rewriteInPlace(path, contents);
                      },
                      "b", false},
        OutsideChange{"Removed", [](const std::string& path, FileDefaultsDomains&) { fs::remove(path); },
                      std::nullopt, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Asking twice for the same name reaches the same values, although there is no file behind them.
// Names are refused by the same kind of rule as on disk, here for the slash.
TEST(InMemoryDefaults, SuitesAreSharedByNameAndCanBeEmptied)
{
    InMemoryDefaultsDomains domains;
    ASSERT_TRUE(domains.suite("a")->set("k", DefaultsData{"x"}));
    EXPECT_EQ(domains.suite("a")->data("k"), "x");
    EXPECT_EQ(domains.suite("b")->data("k"), std::nullopt);
    EXPECT_EQ(domains.suite("a/b"), nullptr);
    domains.removePersistentDomain("a");
    EXPECT_EQ(domains.suite("a")->data("k"), std::nullopt);
}

} // namespace
