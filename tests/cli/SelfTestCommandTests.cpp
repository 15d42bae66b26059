/*
 * Runs the movlet executable as a child process with its acceptance self-test flags and checks the
 * exit status, the printed lines, the report file and the settings left on disk. The fixture makes
 * a new temporary home folder per test, passes HOME and XDG_CONFIG_HOME inside it to the program,
 * and removes the folder afterwards. The tests compare a run's standard output with its report,
 * which differ by a final newline.
 */
#include "RunProgram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, so a missing report shows up as a content
// mismatch.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

struct SelfTestCommand : testing::Test {
    fs::path home;

    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so the pattern has to be a writable string of its
        // own.
        std::string pattern = (fs::temp_directory_path() / "movlet-cli-XXXXXX").string();
        home = mkdtemp(pattern.data());
    }
    void TearDown() override { fs::remove_all(home); }

    ProgramResult run(const std::vector<std::string>& arguments)
    {
        return runProgram(MOVLET_EXECUTABLE, arguments,
                          {{"HOME", home.string()}, {"XDG_CONFIG_HOME", (home / "config").string()}, {"PATH", "/usr/bin:/bin"}});
    }
};

TEST_F(SelfTestCommand, PrintsSeventeenLinesAndWritesTheSameReport)
{
    const fs::path report = home / "report.txt";
    const ProgramResult result = run({"--acceptance-selftest", "--acceptance-report", report.string()});
    EXPECT_EQ(result.status, 0) << result.standardOutput << result.standardError;

    std::vector<std::string> lines;
    std::stringstream stream(result.standardOutput);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    // One headline and sixteen checks. A wrong count ends the test here, since lines[16] below
    // could otherwise be out of range.
    ASSERT_EQ(lines.size(), 17u) << result.standardOutput;
    EXPECT_EQ(lines[0], "Movlet acceptance self-test: 16/16 passed");
    EXPECT_EQ(lines[1], "  [PASS] geometry.left \u2014 (0.0, 20.0, 720.0, 880.0)");
    EXPECT_EQ(lines[16], "  [PASS] shortcuts.masterDisable \u2014 no hotkeys mapped");
    ASSERT_EQ(result.standardOutput.back(), '\n');
    EXPECT_EQ(readFile(report), result.standardOutput.substr(0, result.standardOutput.size() - 1));

    // The log lines go to standard error, never into the report.
    EXPECT_NE(result.standardError.find("[Movlet/actions] perform left trusted=true"), std::string::npos);

    // The run's own suite keeps its record; the scratch suite is gone; the user's settings are untouched.
    const fs::path suites = home / "config" / "movlet" / "suites";
    int runSuites = 0;
    for (const auto& entry : fs::directory_iterator(suites)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name.starts_with("acceptance.")) << name;
        EXPECT_FALSE(name.starts_with("acceptance.persist.")) << name;
        // The search text has a backslash before each quote, so it matches JSON held as a string
        // inside other JSON, not a plain key.
        EXPECT_NE(readFile(entry.path()).find("\\\"openAtLogin\\\":true"), std::string::npos);
        ++runSuites;
    }
    EXPECT_EQ(runSuites, 1);
    EXPECT_FALSE(fs::exists(home / "config" / "movlet" / "defaults.json"));
}

TEST_F(SelfTestCommand, ReportPathsThatCannotBeWrittenChangeNothing)
{
    const ProgramResult plain = run({"--acceptance-selftest"});
    ASSERT_EQ(plain.status, 0);

    // No value after the flag, a folder that does not exist, a folder in place of the file,
    // and shell syntax that must be taken as a plain name.
    fs::create_directory(home / "a-folder");
    const std::vector<std::vector<std::string>> cases{
        {"--acceptance-selftest", "--acceptance-report"},
        {"--acceptance-selftest", "--acceptance-report", (home / "missing" / "r.txt").string()},
        {"--acceptance-selftest", "--acceptance-report", (home / "a-folder").string()},
    };
    for (const auto& arguments : cases) {
        const ProgramResult result = run(arguments);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.standardOutput, plain.standardOutput);
    }
    EXPECT_TRUE(fs::is_directory(home / "a-folder"));
    EXPECT_FALSE(fs::exists(home / "missing"));

    const fs::path odd = home / "$(touch pwned); *.txt";
    EXPECT_EQ(run({"--acceptance-selftest", "--acceptance-report", odd.string()}).status, 0);
    EXPECT_EQ(readFile(odd) + "\n", plain.standardOutput);
    EXPECT_FALSE(fs::exists(home / "pwned"));
    // A relative path, so this looks in the test's own working directory, besides the home folder
    // checked above.
    EXPECT_FALSE(fs::exists("pwned"));
}

TEST_F(SelfTestCommand, TheSelfTestWinsOverTheDiagnosisWhateverTheOrder)
{
    const ProgramResult result = run({"--diagnose", "--acceptance-selftest"});
    EXPECT_EQ(result.status, 0);
    // rfind from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(result.standardOutput.rfind("Movlet acceptance self-test: 16/16 passed\n", 0), 0u);
}

} // namespace
