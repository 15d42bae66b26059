/*
 * Runs the built executable in its diagnosing and measuring modes and compares exit status and
 * printed text. The first three tests start an X session with the window manager setup they need,
 * open an xterm as the foreign window and let runMovlet put the program's output into `out`; the
 * last one runs without a display. The expected strings repeat the report's wording and spacing
 * exactly, so a change to the report has to be made here too.
 */
#include "X11TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/wait.h>

using namespace movlet::test;

// openbox's default configuration holds Ctrl+Alt+Left/Right for desktop
// switching: exactly the two display actions are refused.
TEST(DiagnoseMode, ListsTheCombosOpenboxHoldsAndProvesControlOnAnXterm)
{
    std::string error;
    auto session = XSession::start({}, &error);
    ASSERT_TRUE(session) << error;
    ASSERT_TRUE(session->spawnXterm());
    const std::string reportPath = session->homeDirectory() + "/report.txt";

    std::string out;
    // Status 2 goes with the two refused shortcuts, which leave 15 of 17 registered, and not with
    // the window probe, which succeeds here.
    EXPECT_EQ(runMovlet(*session, {"--diagnose", "--diagnose-out", reportPath}, out), 2);
    EXPECT_NE(out.find("AXIsProcessTrusted (Accessibility granted to THIS binary): true\n"), std::string::npos);
    EXPECT_NE(out.find("registered OK: 15 / 17\n"
                       "\u2192 registration FAILED for these (taken by another app / already registered):\n"
                       "   - Send Window Next Monitor: \u2303\u2325\u2192\n"
                       "   - Send Window Prev. Monitor: \u2303\u2325\u2190\n\n"
                       "--- cross-app window control test ---\n"
                       "  XTerm: read=success pos=("),
              std::string::npos)
        << out;
    // The position and size printed before this text vary with where the xterm was placed, so the
    // search resumes after them.
    EXPECT_NE(out.find("WRITE=success\n  \u2192 cross-app control WORKS.\n\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("DIAGNOSIS"), std::string::npos);

    std::ifstream file(reportPath);
    std::stringstream saved;
    saved << file.rdbuf();
    // The printed text ends with one newline more than the saved file, which is added here before
    // comparing.
    EXPECT_EQ(saved.str() + "\n", out);
}

// awesome takes the probe's writes and, in a tiled layout, never moves the window: the probe
// must notice that rather than report control as working.
TEST(DiagnoseMode, TheProbeFailsOnAManagerThatIgnoresMoves)
{
    const std::string config = ::testing::TempDir() + "movlet-awesome-tiled.lua";
    // The unnamed stream is destroyed at the end of this statement, which writes out and closes
    // the file before awesome is started with it.
    std::ofstream(config) << R"(local awful = require("awful")
require("awful.autofocus")
awful.rules.rules = {{ rule = {}, properties = { focus = awful.client.focus.filter, raise = true } }}
awful.screen.connect_for_each_screen(function(s) awful.tag({ "1" }, s, awful.layout.suit.tile) end)
)";
    XSession::Options options;
    options.windowManager = "awesome";
    options.windowManagerArguments = {"-c", config};
    std::string error;
    auto session = XSession::start(options, &error);
    ASSERT_TRUE(session) << error;
    const auto xterm = session->spawnXterm();
    ASSERT_TRUE(xterm);

    std::string out;
    // The status is 0 although the probe fails below: no shortcut was refused, and a failed probe
    // alone does not change the exit status.
    EXPECT_EQ(runMovlet(*session, {"--diagnose"}, out), 0) << out;
    EXPECT_NE(out.find("--- cross-app window control test ---\n"
                       "  XTerm: read=success pos=("),
              std::string::npos)
        << out;
    // The write is still logged as a success, since the request itself went through; the verdict
    // comes from the window not having moved.
    EXPECT_NE(out.find(") WRITE=success\n"
                       "  XTerm: did not move when asked to move 1 px right (the window manager ignored it)\n"
                       "  \u2192 cross-app control FAILED: no other application's window could be moved.\n\n"),
              std::string::npos)
        << out;
}

TEST(DiagnoseMode, MeasurementModesOnAnXterm)
{
    std::string error;
    XSession::Options options;
    options.openboxConfig = XSession::openboxConfigWithoutKeyBindings();
    auto session = XSession::start(options, &error);
    ASSERT_TRUE(session) << error;
    ASSERT_TRUE(session->spawnXterm());

    std::string out;
    EXPECT_EQ(runMovlet(*session, {"--measure-resize", "XTerm"}, out), 0);
    EXPECT_NE(out.find("app: XTerm\nenhancedUI: nil\nstart:  ("), std::string::npos) << out;
    // The target is the left half of the 1440 x 900 screen, 1440 / 2 = 720 wide. The order
    // measurement below uses the right half, which therefore starts at x = 720.
    EXPECT_NE(out.find("target: (0,0 720\u00d7900)\nattempt 1: posErr=success sizeErr=success\n"), std::string::npos)
        << out;
    EXPECT_NE(out.find("   after 120ms:             (0,0 720\u00d7900)   \u2705 ON TARGET\n"), std::string::npos) << out;

    EXPECT_EQ(runMovlet(*session, {"--measure-order", "XTerm"}, out), 0);
    EXPECT_NE(out.find("app: XTerm  enhancedUI: nil\ntarget (right half): (720,0 720\u00d7900)\n"
                       "  reset to: (0,0 1440\u00d7900)\n  position-first: (720,0 720\u00d7900)  \u2705 ON TARGET\n"),
              std::string::npos)
        << out;

    // Application names are matched with case, so "xterm" does not find "XTerm". Comparing the
    // whole text also relies on runMovlet replacing what the previous run left in `out`.
    EXPECT_EQ(runMovlet(*session, {"--measure-resize", "xterm"}, out), 1);
    EXPECT_EQ(out, "app not running: xterm\n");
}

TEST(DiagnoseMode, WithoutAnXDisplayEachModeSaysSoAndFails)
{
    // DISPLAY is removed for the child only, so the test process keeps its own environment.
    const std::string command = std::string("env -u DISPLAY ") + MOVLET_EXECUTABLE;
    // std::system returns a wait status, from which WEXITSTATUS takes the exit code. The two modes
    // fail with different codes, 2 for diagnosing and 1 for measuring.
    EXPECT_EQ(WEXITSTATUS(std::system((command + " --diagnose 2>/dev/null").c_str())), 2);
    EXPECT_EQ(WEXITSTATUS(std::system((command + " --measure-resize XTerm 2>/dev/null").c_str())), 1);
}
