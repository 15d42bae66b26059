/*
 * Runs the built program as a child process and checks its exit status and both output streams,
 * for the command line it handles itself and for modes that can't start. The fixture gives each
 * test a fresh home and a complete environment of its own, so neither the user's settings nor a
 * real display can affect the result. Most tests walk a table of argument lists and name the
 * current row in a trace, so a failure tells which command it belongs to.
 */
#include "RunProgram.h"

#include "app/AppInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Without a newline, find gives npos and substr returns the whole text. Empty output gives an
// empty line, which is how the tables below express a silent stream.
std::string firstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

// A home and a runtime folder of the test's own, and no display.
struct CommandLine : testing::Test {
    fs::path home;

    void SetUp() override
    {
        // mkdtemp replaces the six X's in place, so it needs a writable string that lives through
        // the call.
        std::string pattern = (fs::temp_directory_path() / "movlet-cli-XXXXXX").string();
        home = mkdtemp(pattern.data());
        fs::create_directory(home / "runtime");
        // A runtime folder is meant to be accessible to its owner alone. The config folder is
        // deliberately not created, so that its existence later shows that the program wrote
        // settings.
        fs::permissions(home / "runtime", fs::perms::owner_all);
    }
    void TearDown() override { fs::remove_all(home); }

    std::map<std::string, std::string> environment() const
    {
        // runProgram passes on nothing beyond this map, so a DISPLAY set where the tests run
        // doesn't reach the program.
        return {{"HOME", home.string()},
                {"XDG_CONFIG_HOME", (home / "config").string()},
                {"XDG_RUNTIME_DIR", (home / "runtime").string()},
                {"PATH", "/usr/bin:/bin"}};
    }
    ProgramResult run(const std::vector<std::string>& arguments,
                      const std::map<std::string, std::string>& extra = {})
    {
        auto env = environment();
        // insert keeps keys that are already there: `extra` can add DISPLAY or LD_DEBUG, but a
        // HOME in it would be ignored.
        env.insert(extra.begin(), extra.end());
        return runProgram(MOVLET_EXECUTABLE, arguments, env, 30);
    }
};

// One row of the table below. Only first lines are compared in full, so longer help or usage text
// may change without touching the rows.
struct Answer {
    std::vector<std::string> arguments;
    int status;
    std::string standardOutputFirstLine;
    std::string standardErrorFirstLine;
};

const std::string version = std::string(movlet::AppInfo::applicationName) + " " + movlet::AppInfo::shortVersion +
                            " (" + movlet::AppInfo::buildNumber + ")";

TEST_F(CommandLine, AnswersItsOwnOptionsAndRefusesOthersWithoutStarting)
{
    // Status 0 is an answered option, 2 a command line that is refused, and 1 a well-formed
    // request that can't be carried out or an action name that is missing or unknown.
    const std::vector<Answer> answers{
        {{"--help"}, 0, "Usage: movlet [OPTION]", ""},
        {{"-h"}, 0, "Usage: movlet [OPTION]", ""},
        {{"--version"}, 0, version, ""},
        {{"-V"}, 0, version, ""},
        {{"-v"}, 0, version, ""},
        // Refused before anything starts, whatever else is on the line.
        {{"--bogus"}, 2, "", "movlet: unrecognized option '--bogus'"},
        {{"-x"}, 2, "", "movlet: unrecognized option '-x'"},
        {{"--help=1"}, 2, "", "movlet: unrecognized option '--help=1'"},
        {{"--Diagnose"}, 2, "", "movlet: unrecognized option '--Diagnose'"},
        {{"--acceptance-selftest", "--report"}, 2, "", "movlet: unrecognized option '--report'"},
        {{"--uitest-fake-drivers", "extra"}, 2, "", "movlet: unexpected argument 'extra'"},
        {{"left"}, 2, "", "movlet: unexpected argument 'left'"},
        // A flag's value is whatever follows it, dashes and all.
        {{"--perform", "--bogus"}, 1, "", "movlet: \"--bogus\" is not an action; the actions are: left, right, up, "
                                          "down, upperLeft, upperRight, lowerLeft, lowerRight, previousMonitor, "
                                          "nextMonitor, spacePrevious, spaceNext, spaceAbove, spaceBelow, fullScreen, "
                                          "center, snapBack"},
        {{"--perform"}, 1, "", "movlet: --perform needs an action name (see movlet --help)"},
        {{"--perform", "left"}, 1, "", "movlet: Movlet is not running; start it first"},
    };
    for (const Answer& answer : answers) {
        SCOPED_TRACE(testing::PrintToString(answer.arguments));
        const ProgramResult result = run(answer.arguments);
        EXPECT_EQ(result.status, answer.status) << result.standardError;
        EXPECT_EQ(firstLine(result.standardOutput), answer.standardOutputFirstLine);
        EXPECT_EQ(firstLine(result.standardError), answer.standardErrorFirstLine);
        if (answer.status == 2) {
            // The one line, then the usage.
            EXPECT_NE(result.standardError.find("\nUsage: movlet [OPTION]\n"), std::string::npos);
            EXPECT_NE(result.standardError.find("  -h, --help"), std::string::npos);
        }
    }
    // Checked once after all rows, which share one home, so a start caused by any of them would
    // show here.
    EXPECT_FALSE(fs::exists(home / "config")) << "something started and wrote settings";
}

TEST_F(CommandLine, TheHelpListsEveryOptionAndAction)
{
    const ProgramResult result = run({"--help"});
    // The texts are searched for as fragments, leaving layout and descriptions free. The newline
    // before "Actions" requires that list to start a line.
    for (const char* text : {"--perform ACTION", "--acceptance-selftest [--acceptance-report PATH]",
                             "--diagnose [--diagnose-out PATH]", "--measure-resize NAME", "--measure-order NAME",
                             "-h, --help", "-V, -v, --version", "\nActions: left right up down"}) {
        EXPECT_NE(result.standardOutput.find(text), std::string::npos) << text;
    }
    EXPECT_EQ(result.standardOutput.back(), '\n');
}

// The commands scripts and key bindings call load no toolkit: only the C and C++ runtimes.
TEST_F(CommandLine, CommandsThatNeedNoDisplayLoadNeitherQtNorIcuNorX)
{
    const std::vector<std::vector<std::string>> commands{{"--version"}, {"-h"}, {"--perform", "left"}, {"--bogus"}};
    for (const auto& arguments : commands) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        // LD_DEBUG=libs makes the dynamic loader write the libraries it searches for and
        // initialises to standard error, mixed with the program's own messages.
        const ProgramResult result = run(arguments, {{"LD_DEBUG", "libs"}});
        // The checks below look for absence and would all pass on an empty trace, so a trace has
        // to be proven first.
        ASSERT_NE(result.standardError.find("calling init: "), std::string::npos) << "no loader trace";
        // These are name prefixes: "libQt6" also catches libQt6Core and "libicu" catches libicuuc.
        for (const char* library : {"libQt6", "libicu", "libxcb", "libmovlet_modes"}) {
            EXPECT_EQ(result.standardError.find(library), std::string::npos) << library;
        }
    }
}

// A program copied away from its modes still answers what it answers itself,
// and the modes fail with their own status, saying why.
TEST_F(CommandLine, WithoutItsModesTheProgramStillAnswersItsOwnCommands)
{
    // Only the executable is copied, so nothing that normally lies beside it can be found from
    // there.
    const fs::path alone = home / "bin" / "movlet";
    fs::create_directory(alone.parent_path());
    fs::copy_file(MOVLET_EXECUTABLE, alone);
    const auto runAlone = [&](const std::vector<std::string>& arguments) {
        return runProgram(alone.string(), arguments, environment(), 30);
    };
    EXPECT_EQ(runAlone({"--version"}).standardOutput, version + "\n");
    EXPECT_EQ(runAlone({"--bogus"}).status, 2);
    // The empty argument list is a plain start. --diagnose fails with 2 where the others fail with
    // 1, so the statuses can't be folded into one.
    for (const auto& [arguments, status] : std::vector<std::pair<std::vector<std::string>, int>>{
             {{}, 1}, {{"--acceptance-selftest"}, 1}, {{"--diagnose"}, 2}, {{"--measure-order", "XTerm"}, 1}}) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        const ProgramResult result = runAlone(arguments);
        EXPECT_EQ(result.status, status);
        // rfind with position 0 matches only at the start of the line. The reason that follows the
        // prefix is left open.
        EXPECT_EQ(firstLine(result.standardError).rfind("movlet: cannot load its modes: ", 0), 0u) << result.standardError;
    }
}

// Every mode that needs a display says so in one line and fails with its own
// status, with no display at all and with one that does not answer.
TEST_F(CommandLine, ModesThatNeedADisplayFailPlainlyWithoutOne)
{
    // The window name is just a required value here; no window has to exist, because the display
    // is missing first.
    const std::vector<std::pair<std::vector<std::string>, int>> modes{
        {{}, 1},
        {{"--uitest-fake-drivers"}, 1},
        {{"--diagnose"}, 2},
        {{"--measure-resize", "XTerm"}, 1},
        {{"--measure-order", "XTerm"}, 1},
    };
    // Display 99999 is a socket name nothing listens on.
    for (const std::map<std::string, std::string>& display : {std::map<std::string, std::string>{},
                                                              std::map<std::string, std::string>{{"DISPLAY", ":99999"}}}) {
        for (const auto& [arguments, status] : modes) {
            SCOPED_TRACE(testing::PrintToString(arguments) + " " + testing::PrintToString(display));
            // `display` is either empty or adds DISPLAY to an environment that has none, so both
            // cases run every mode: ten runs in all.
            const ProgramResult result = run(arguments, display);
            EXPECT_EQ(result.status, status) << result.standardError;
            // Only the word is required, since the two causes may be worded differently.
            EXPECT_NE(result.standardError.find("display"), std::string::npos) << result.standardError;
        }
    }
}

} // namespace
