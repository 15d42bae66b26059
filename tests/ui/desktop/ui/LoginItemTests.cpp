/*
 * Checks the desktop entry that starts the program at login, from the quoting of its Exec line up
 * to the setting seen through AppEnvironment. The quoting tests go both ways, from path to file
 * text and back. The fixture then points an AutostartLoginItem at a file in a temporary folder,
 * and the tests switch it on and off or write the file by hand to see what counts as enabled. The
 * last test covers where the entry belongs for a given environment.
 */
#include "AutostartLoginItem.h"
#include "CaseName.h"
#include "DesktopEntry.h"
#include "FakeEnvironment.h"
#include "TemporaryFolder.h"
#include "app/AppInfo.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace movlet {
namespace {

// A file that is missing or cannot be opened reads as empty text, not as an error.
std::string readFile(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Parent folders come first because ofstream creates none. Existing text is replaced.
void writeFile(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

struct ExecCase {
    const char* name;
    std::string path;
    std::string execLine; // as it stands in the file
};

class ExecQuoting : public testing::TestWithParam<ExecCase> {};

TEST_P(ExecQuoting, QuotesEscapesAndReadsBack)
{
    EXPECT_EQ(DesktopEntry::execValue({GetParam().path}), GetParam().execLine);
    // Reading back must give the original path, so an escape that is written but not undone shows
    // up here.
    EXPECT_EQ(DesktopEntry::execArguments(GetParam().execLine), std::vector<std::string>{GetParam().path});
}

// Two layers of escaping add up. A dollar sign first gets one backslash for the quoted argument,
// which the value's own escaping then doubles to two; a backslash in the path ends up as four. A
// percent sign is doubled instead, since a single one starts a field code.
INSTANTIATE_TEST_SUITE_P(
    Paths, ExecQuoting,
    testing::Values(ExecCase{"plain", "/usr/bin/movlet", R"("/usr/bin/movlet")"},
                    ExecCase{"space", "/opt/My Apps/movlet", R"("/opt/My Apps/movlet")"},
                    ExecCase{"doubleQuote", R"(/opt/"quoted"/movlet)", R"("/opt/\\"quoted\\"/movlet")"},
                    ExecCase{"dollar", "/opt/$HOME/movlet", R"("/opt/\\$HOME/movlet")"},
                    ExecCase{"backtick", "/opt/`id`/movlet", R"("/opt/\\`id\\`/movlet")"},
                    ExecCase{"percent", "/opt/100%/%f/movlet", R"("/opt/100%%/%%f/movlet")"},
                    ExecCase{"backslash", R"(/opt/back\slash/movlet)", R"("/opt/back\\\\slash/movlet")"},
                    ExecCase{"tab", "/opt/tab\there/movlet", R"("/opt/tab\there/movlet")"},
                    ExecCase{"everySpecialCharacter", R"(/o p/"$`\%/m)", R"("/o p/\\"\\$\\`\\\\%%/m")"}),
    movlet::test::CaseName());

TEST(DesktopEntry, BrokenQuotingReadsAsNothingAndUnquotedArgumentsSplit)
{
    // The closing quote is missing. The result is no value at all, not a partial list.
    EXPECT_EQ(DesktopEntry::execArguments(R"("/usr/bin/movlet)"), std::nullopt);
    EXPECT_EQ(DesktopEntry::execArguments("movlet --perform  left"),
              (std::vector<std::string>{"movlet", "--perform", "left"}));
    // The same key in another group and the translated Name[de] are both left out, and the blanks
    // around the equals sign are trimmed.
    const auto keys = DesktopEntry::mainGroup("# c\n[Other]\nName=No\n[Desktop Entry]\nName = Movlet\nName[de]=M\n");
    EXPECT_EQ(keys, (std::map<std::string, std::string>{{"Name", "Movlet"}}));
}

class AutostartEntry : public testing::Test {
protected:
    TemporaryFolder home;
    // The blank and the dollar sign make the tests that write the entry go through the quoting as
    // well.
    const std::string program = "/opt/My Apps/$bin/movlet";
    // Built from home, and item below from program and entry. Members are initialised in the order
    // declared, so keep this order.
    std::string entry = home.path + "/config/autostart/" + AppInfo::applicationID + ".desktop";
    AutostartLoginItem item{program, entry};
};

TEST_F(AutostartEntry, EnablingWritesOurEntryAndDisablingRemovesIt)
{
    EXPECT_FALSE(item.isEnabled());
    EXPECT_FALSE(item.requiresApproval());
    item.setEnabled(true);
    EXPECT_TRUE(item.isEnabled());
    const std::string text = readFile(entry);
    EXPECT_NE(text.find("[Desktop Entry]\nType=Application\nVersion=1.5\n"), std::string::npos);
    // In the file two backslashes stand before the dollar sign; the C++ literal doubles each of
    // them.
    EXPECT_NE(text.find("\nExec=\"/opt/My Apps/\\\\$bin/movlet\"\n"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(::stat(entry.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    EXPECT_FALSE(item.requiresApproval());

    item.setEnabled(false);
    EXPECT_FALSE(item.isEnabled());
    EXPECT_FALSE(std::filesystem::exists(entry));
}

TEST_F(AutostartEntry, OnlyOurOwnEntryNotSwitchedOffCountsAsEnabled)
{
    const std::string ours = item.entryText();
    writeFile(entry, ours);
    EXPECT_TRUE(item.isEnabled());
    // A hidden entry counts as switched off, although its Exec line is still ours.
    writeFile(entry, ours + "Hidden=true\n");
    EXPECT_FALSE(item.isEnabled());
    writeFile(entry, "[Desktop Entry]\nType=Application\nExec=/usr/bin/someone-else\n");
    EXPECT_FALSE(item.isEnabled());
    // Here the path is ours but the closing quote is missing, so the Exec line cannot be read and
    // does not match.
    writeFile(entry, "[Desktop Entry]\nType=Application\nExec=\"/opt/My Apps/\\\\$bin/movlet\n");
    EXPECT_FALSE(item.isEnabled());
}

TEST_F(AutostartEntry, EnablingWhenEnabledAndDisablingWhenNotChangeNothing)
{
    // The extra key would vanish if the file were written anew, so it shows that enabling twice
    // leaves the user's edits alone.
    const std::string ours = item.entryText() + "X-Edited-By-User=true\n";
    writeFile(entry, ours);
    item.setEnabled(true);
    EXPECT_EQ(readFile(entry), ours);

    const std::string foreign = "[Desktop Entry]\nType=Application\nExec=/usr/bin/someone-else\n";
    writeFile(entry, foreign);
    item.setEnabled(false);
    EXPECT_EQ(readFile(entry), foreign);

    // The hidden entry counts as off, so enabling writes the entry afresh and the Hidden line goes
    // with the old text.
    writeFile(entry, item.entryText() + "Hidden=true\n");
    item.setEnabled(true);
    EXPECT_TRUE(item.isEnabled());
    EXPECT_EQ(readFile(entry), item.entryText());
}

TEST_F(AutostartEntry, AFolderThatCannotBeWrittenFailsAndTheEnvironmentReportsFalse)
{
    // A plain file where a folder is needed stops even root, whom mere permission bits would not.
    writeFile(home.path + "/config", "a file where the folder should be");
    try {
        item.setEnabled(true);
        FAIL() << "no error";
    } catch (const LoginItemError& error) {
        EXPECT_EQ(error.domain, "AutostartLoginItem");
        EXPECT_NE(error.code, 0);
    }
    EXPECT_FALSE(item.isEnabled());

    PlatformDrivers drivers;
    drivers.defaults = std::make_shared<InMemoryDefaultsDomains>();
    // The lambda holds the fixture by pointer, which works because the environment is local to
    // this test and goes first.
    drivers.loginItem = [this] { return std::make_shared<AutostartLoginItem>(program, entry); };
    auto environment = AppEnvironment::create({"movlet"}, {}, drivers);
    // Through the environment the same failure does not throw. It is reported as false, and the
    // stored preference stays off.
    EXPECT_FALSE(environment->setOpenAtLogin(true));
    EXPECT_FALSE(environment->store().preferences().openAtLogin);
}

TEST(AutostartLocation, ConfigHomeWhenAbsoluteElseHomeConfig)
{
    const std::string name = std::string("/autostart/") + AppInfo::applicationID + ".desktop";
    EXPECT_EQ(AutostartLoginItem::forCurrentUser({{"XDG_CONFIG_HOME", "/c"}, {"HOME", "/h"}})->entryPath(), "/c" + name);
    // A relative XDG_CONFIG_HOME is treated as if it were unset.
    EXPECT_EQ(AutostartLoginItem::forCurrentUser({{"XDG_CONFIG_HOME", "rel"}, {"HOME", "/h"}})->entryPath(),
              "/h/.config" + name);
    EXPECT_EQ(AutostartLoginItem::forCurrentUser({{"HOME", "/h"}})->entryPath(), "/h/.config" + name);
}

} // namespace
} // namespace movlet
