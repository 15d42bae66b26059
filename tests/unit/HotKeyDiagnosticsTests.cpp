/*
 * Drives the diagnostics report and the two measuring modes against in-memory fakes, then checks
 * the printed text, the exit status, the writes sent to windows and the sleeps asked for. The
 * Diagnostics fixture ties one environment to the fakes: a test scripts a fake, calls run, then
 * reads the output stream. Measurement builds on that fixture and calls measure instead, which
 * goes through the same environment. Sleeps and saved reports are only recorded, so nothing waits
 * or touches the disk. Much of the output is compared as exact text, so a change of wording in the
 * report has to be repeated here.
 */
#include "accessibility/InMemoryAccessibility.h"
#include "diagnostics/HotKeyDiagnostics.h"
#include "hotkeys/FakeHotKeyService.h"
#include "model/DefaultShortcuts.h"
#include "settings/InMemoryDefaults.h"
#include "settings/PreferencesStore.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace movlet;
namespace HKD = movlet::HotKeyDiagnostics;

namespace {

// The probe leaves out the process with this pid, so the fake application list needs a second pid
// to have something to test.
constexpr std::int32_t ownPid = 1000;
constexpr std::int32_t xtermPid = 42;
// Both elements share the pid; 0 stands for the application itself here, and a nonzero second
// number for one of its windows.
const AXUIElement xtermApp{xtermPid, 0};
const AXUIElement xtermWindow{xtermPid, 7};

struct Diagnostics : ::testing::Test {
    // Runs before each test, and ProbeLines calls it again by hand to rebuild the same desktop for
    // each of its cases.
    void SetUp() override
    {
        ax.applications = {{ownPid, "movlet", ActivationPolicy::regular}, {xtermPid, "XTerm", ActivationPolicy::regular}};
        ax.setAttribute(xtermApp, AXAttribute::focusedWindow, xtermWindow);
        // The fractions show how coordinates are printed: 12.7 and -3.2 appear as 12 and -3, where
        // rounding would give 13 and rounding down would give -4.
        ax.setAttribute(xtermWindow, AXAttribute::position, CGPoint{12.7, -3.2});
        ax.setAttribute(xtermWindow, AXAttribute::size, CGSize{640, 480});
    }

    // Returns the exit status and leaves the report in the stream. Only the stream is emptied
    // first; saved, sleeps and the call log of ax keep growing over several runs in one test.
    std::int32_t run(std::vector<std::string> arguments = {"--diagnose"})
    {
        out.str("");
        return HKD::run(env, arguments);
    }
    // The report's lines from `first` up to, not including, `last`.
    std::string between(const std::string& first, const std::string& last) const
    {
        const std::string text = out.str();
        const auto from = text.find(first);
        // If `first` was not found, this search starts at npos and fails too, so either miss ends
        // in the marker below.
        const auto to = text.find(last, from);
        // The marker makes a comparison fail with readable text, where substr with npos as its
        // start would throw.
        return from == std::string::npos || to == std::string::npos ? "<missing>" : text.substr(from, to - from);
    }
    // The fake refuses by key combination and not by action, so the action is first turned into
    // its default binding. Call it before run, since registration happens in there.
    void refuse(WindowAction action) { hotKeys->refusedCombos.push_back(DefaultShortcuts::bindings().at(action)); }

    InMemoryAccessibility ax;
    std::shared_ptr<FakeHotKeyService> hotKeys = std::make_shared<FakeHotKeyService>();
    std::shared_ptr<InMemoryUserDefaults> defaults = std::make_shared<InMemoryUserDefaults>();
    // Targets come from the second rectangle: half of its 1440 width gives 720, and its top and
    // height give 25 and 875.
    StaticScreenProvider screens{{{1, {0, 0, 1440, 900}, {0, 25, 1440, 875}}}};
    std::vector<std::chrono::milliseconds> sleeps;
    std::ostringstream out;
    std::vector<std::pair<std::string, std::string>> saved;
    // What the save callback returns; the attempt is recorded in saved whichever value this has.
    bool saveSucceeds = true;
    // Stays below the fakes and the stream, because members are built in the order they are
    // declared and this one is handed those above. The two lambdas capture this fixture, so their
    // records land in sleeps and saved.
    HKD::Environment env{ax,
                         hotKeys,
                         defaults,
                         screens,
                         "/opt/movlet",
                         "/opt/movlet/bin/movlet",
                         ownPid,
                         [this](std::chrono::milliseconds d) { sleeps.push_back(d); },
                         out,
                         [this](const std::string& path, const std::string& text) {
                             // Recorded before the result is returned, so a test can also see an
                             // attempt that is reported as failed.
                             saved.emplace_back(path, text);
                             return saveSucceeds;
                         }};
};

TEST_F(Diagnostics, TrustedWithEveryHotkeyAcceptedPrintsTheWholeReport)
{
    // Zero needs both halves to succeed: accessibility is granted and each of the 17 shortcuts
    // registers.
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(out.str(), "=== Movlet Hotkey Diagnostics ===\n"
                         "bundlePath: /opt/movlet\n"
                         "executable: /opt/movlet/bin/movlet\n"
                         "AXIsProcessTrusted (Accessibility granted to THIS binary): true\n"
                         "shortcutsEnabled (persisted): true\n"
                         "configured shortcuts: 17\n"
                         "registered OK: 17 / 17\n"
                         "\u2192 every hotkey was accepted by the OS (no conflicts).\n"
                         "\n"
                         "--- cross-app window control test ---\n"
                         "  XTerm: read=success pos=(12,-3) WRITE=success\n"
                         "  \u2192 cross-app control WORKS.\n"
                         "\n"
                         "DIAGNOSIS: permission + registration look correct.\n");
    // Written back, one pixel to the right, then back where it was; no hotkey stays registered.
    std::vector<AXValue> written;
    // The log holds the writes in the order they were made, so the list below checks the sequence
    // as well as the values.
    for (const auto& call : ax.sets()) {
        written.push_back(*call.value);
    }
    // The fraction survives the round trip, 12.7 to 13.7 and back to 12.7, although the report
    // prints 12. Going back to a truncated number would leave the user's window shifted.
    EXPECT_EQ(written, (std::vector<AXValue>{CGPoint(12.7, -3.2), CGPoint(13.7, -3.2), CGPoint(12.7, -3.2)}));
    EXPECT_EQ(ax.attribute(xtermWindow, AXAttribute::position), AXValue{CGPoint(12.7, -3.2)});
    // The registrations are made only to see whether they are accepted; one left behind would keep
    // its combination occupied.
    EXPECT_TRUE(hotKeys->registrations().empty());
}

TEST_F(Diagnostics, UntrustedEndsWithThreeLinesOfAdviceForTheSessionAndStatusTwo)
{
    // The wayland flag selects the advice at the end, while the reason is printed word for word
    // under the trust line.
    struct Case {
        bool wayland;
        std::string reason;
        std::string ending;
    };
    const Case cases[] = {
        {true, "this is a Wayland session: Wayland windows cannot be moved through X11",
         "\n\nDIAGNOSIS: This is a Wayland session: Movlet cannot move windows here, and its hotkeys\n"
         "fire only while an X11 (Xwayland) window has focus. Log in to an X11 session and relaunch:\n"
         "  choose \"GNOME on Xorg\", Xfce, MATE, Cinnamon or another X11 session at the login screen\n"},
        {false, "no EWMH window manager is running on :5",
         "\n\nDIAGNOSIS: No EWMH window manager controls this display, so hotkeys\n"
         "fire but every action no-ops. Start one, or log in to a desktop session, and relaunch:\n"
         "  openbox --replace &   (or xfwm4, marco, kwin_x11, fluxbox, i3; mutter --x11)\n"},
    };
    // Both cases use one fixture; each sets the trust, the reason and the session flag anew, so
    // neither depends on the other.
    for (const Case& c : cases) {
        ax.trusted = false;
        ax.reason = c.reason;
        env.waylandSession = c.wayland;
        // Missing permission alone gives status 2: registration still runs and reports 17 of 17.
        EXPECT_EQ(run(), 2);
        EXPECT_NE(out.str().find("AXIsProcessTrusted (Accessibility granted to THIS binary): false\n"
                                 "  reason: " + c.reason + "\n"
                                 "shortcutsEnabled (persisted): true\n"),
                  std::string::npos)
            << out.str();
        EXPECT_NE(out.str().find("registered OK: 17 / 17\n"), std::string::npos);
        // Only the ending is compared, which leaves the window test in between to ProbeLines.
        EXPECT_TRUE(out.str().ends_with(c.ending)) << out.str();
    }
}

TEST_F(Diagnostics, ARunningMovletLendsItsHotkeysForTheRegistrationOnly)
{
    // Each callback notes how many hotkeys the fake holds at that moment, which ties the callbacks
    // to the registrations without a log of their own.
    std::vector<std::string> order;
    bool instanceAnswers = true;
    // The returned value says whether a running instance answered, and it decides whether restore
    // is called later.
    env.releaseRunningInstanceHotKeys = [&] {
        order.push_back("release, live: " + std::to_string(hotKeys->registrations().size()));
        return instanceAnswers;
    };
    env.restoreRunningInstanceHotKeys = [&] {
        order.push_back("restore, live: " + std::to_string(hotKeys->registrations().size()));
    };
    EXPECT_EQ(run(), 0);
    // Release has to come before the first registration and restore after the last one is dropped.
    // Restoring too early would read "live: 17", with the test still holding the combinations the
    // other instance wants back.
    EXPECT_EQ(order, (std::vector<std::string>{"release, live: 0", "restore, live: 0"}));
    EXPECT_NE(out.str().find("configured shortcuts: 17\n"
                             "(the running Movlet let go of its hotkeys for this test and takes them back after it)\n"
                             "registered OK: 17 / 17\n"),
              std::string::npos)
        << out.str();

    // No instance: nothing to give back, and the report is as without one.
    order.clear();
    instanceAnswers = false;
    run();
    // Release is still attempted, since its answer is how the absence of an instance is learned;
    // restore is then left out.
    EXPECT_EQ(order, std::vector<std::string>{"release, live: 0"});
    EXPECT_EQ(out.str().find("running Movlet"), std::string::npos);
}

TEST_F(Diagnostics, RefusedCombosAreListedByRawValueWithNoDiagnosisLine)
{
    // Refused in the opposite order to the one expected below, so the list cannot simply follow
    // the order of refusal. It is sorted by text: "Send Window Center" comes before "SnapBack
    // Window".
    refuse(WindowAction::snapBack);
    refuse(WindowAction::center);
    // Two refusals out of 17 leave 15, and anything short of the full count gives status 2 even
    // with permission granted.
    EXPECT_EQ(run(), 2);
    // The blank line after the list ends the cut, so an extra refused entry would show up here.
    EXPECT_EQ(between("registered OK", "\n\n"),
              "registered OK: 15 / 17\n"
              "\u2192 registration FAILED for these (taken by another app / already registered):\n"
              "   - Send Window Center: \u2303\u2325\u2318C\n"
              "   - SnapBack Window: \u2303\u2325\u2318/");
    EXPECT_EQ(out.str().find("DIAGNOSIS"), std::string::npos);
    // With no diagnosis to print, the report ends on the blank line that follows the window test.
    EXPECT_TRUE(out.str().ends_with("cross-app control WORKS.\n\n")) << out.str();
    // A partly failed registration still has to drop the 15 combinations that were accepted.
    EXPECT_TRUE(hotKeys->registrations().empty());
}

TEST_F(Diagnostics, StoredMasterSwitchOffStillRegistersEveryCombo)
{
    // The temporary store writes into the same defaults object that the environment holds, so run
    // reads the switch as off.
    PreferencesStore(defaults).setShortcutsEnabled(false);
    // The switch is reported but does not gate the test: the 17 combinations are registered and
    // the status stays 0.
    EXPECT_EQ(run(), 0);
    EXPECT_NE(out.str().find("shortcutsEnabled (persisted): false\nconfigured shortcuts: 17\nregistered OK: 17 / 17\n"),
              std::string::npos)
        << out.str();
}

TEST_F(Diagnostics, MissingExecutablePathPrintsAQuestionMark)
{
    env.executablePath.reset();
    run();
    EXPECT_NE(out.str().find("\nexecutable: ?\n"), std::string::npos);
}

// Each case scripts one desktop and compares the whole window test section. An application counts
// as controllable only if its window really moved. The probe goes on to the next application after
// a failure, except for apiDisabled, which ends it. A focused-window value that is not an element
// prints success for the read and still yields no window.
TEST_F(Diagnostics, ProbeLines)
{
    const AXUIElement other{43, 0};
    const AXUIElement otherWindow{43, 9};
    // The script runs after the standard desktop is set up, so it only has to state what differs.
    struct Case {
        const char* what;
        std::function<void(InMemoryAccessibility&)> script;
        std::string block;
    };
    // Shared by the cases in which applications were tried and none moved; having no application
    // to try prints its own line instead.
    const std::string failed = "  \u2192 cross-app control FAILED: no other application's window could be moved.\n";
    const Case cases[] = {
        {"no other regular application",
         [](InMemoryAccessibility& a) {
             // Neither entry qualifies: the first is the process itself and the second is not a
             // regular application.
             a.applications = {{ownPid, "movlet", ActivationPolicy::regular}, {7, "panel", ActivationPolicy::accessory}};
         },
         "  no other GUI apps running to test against\n"},
        {"the first answers apiDisabled: nothing else is tried",
         [&](InMemoryAccessibility& a) {
             // A second candidate is needed to show that the probe stops; the check after the
             // comparison looks for its pid in the calls.
             a.applications.push_back({43, "Other", ActivationPolicy::regular});
             a.failCopy(xtermApp, AXAttribute::focusedWindow, AXErrorCode::apiDisabled);
         },
         "  XTerm: read focused window -> apiDisabled(NO ACCESSIBILITY PERMISSION)\n"
         "  (could not obtain a focused window from any other app)\n"
             + failed},
        {"no window, a nameless application, then a refused write",
         [&](InMemoryAccessibility& a) {
             // Replaces the list, so XTerm is not probed. Application 44 has neither a name nor a
             // focused window, which prints "?" and noValue, and the probe moves on to 43.
             a.applications = {{ownPid, "movlet", ActivationPolicy::regular},
                               {44, std::nullopt, ActivationPolicy::regular},
                               {43, "Other", ActivationPolicy::regular}};
             a.setAttribute(other, AXAttribute::focusedWindow, otherWindow);
             // After the failed read the position is printed as (0,0), and the write is still
             // attempted so that the line can carry both results.
             a.failCopy(otherWindow, AXAttribute::position, AXErrorCode::cannotComplete);
             a.failSet(otherWindow, AXAttribute::position, AXErrorCode::cannotComplete);
         },
         "  ?: read focused window -> noValue\n"
         "  Other: read=cannotComplete pos=(0,0) WRITE=cannotComplete\n"
             + failed},
        {"a manager that takes the write and ignores the move; the next application moves",
         [&](InMemoryAccessibility& a) {
             a.applications.push_back({43, "Other", ActivationPolicy::regular});
             a.setAttribute(other, AXAttribute::focusedWindow, otherWindow);
             a.setAttribute(otherWindow, AXAttribute::position, CGPoint{5, 6});
             // The write is answered with success while the position stays put. Only reading it
             // back after the one pixel move reveals that, so WRITE=success alone does not prove
             // control.
             a.setWriteBehaviour(xtermWindow, AXAttribute::position, InMemoryAccessibility::WriteBehaviour::ignore);
         },
         "  XTerm: read=success pos=(12,-3) WRITE=success\n"
         "  XTerm: did not move when asked to move 1 px right (the window manager ignored it)\n"
         "  Other: read=success pos=(5,6) WRITE=success\n"
         "  \u2192 cross-app control WORKS.\n"},
        {"a manager that ignores every move",
         [&](InMemoryAccessibility& a) {
             // With no second application to fall back on, the ignored move makes the verdict
             // FAILED despite the successful write.
             a.setWriteBehaviour(xtermWindow, AXAttribute::position, InMemoryAccessibility::WriteBehaviour::ignore);
         },
         "  XTerm: read=success pos=(12,-3) WRITE=success\n"
         "  XTerm: did not move when asked to move 1 px right (the window manager ignored it)\n"
             + failed},
        {"a focused-window value of the wrong type reads success",
         [&](InMemoryAccessibility& a) { a.setAttribute(xtermApp, AXAttribute::focusedWindow, true); },
         "  XTerm: read focused window -> success\n"
         "  (could not obtain a focused window from any other app)\n"
             + failed},
    };
    for (const Case& c : cases) {
        // Assigning to ax drops the failures, attributes and calls of the previous case. The
        // object itself stays the same, so the environment goes on using it.
        ax = InMemoryAccessibility();
        SetUp();
        c.script(ax);
        run();
        // The cut ends at the diagnosis, which therefore has to be printed even when no window
        // could be moved; otherwise the marker is compared.
        EXPECT_EQ(between("--- cross-app", "DIAGNOSIS"), "--- cross-app window control test ---\n" + c.block + "\n")
            << c.what;
        // The case is picked by the start of its label, so the label and this condition have to
        // change together.
        if (std::string(c.what).starts_with("the first")) {
            for (const auto& call : ax.calls()) {
                EXPECT_NE(call.element.pid, 43) << c.what;
            }
        }
    }
}

TEST_F(Diagnostics, ProbeTriesAtMostSixApplications)
{
    // Adds pids 50 to 57, which together with XTerm makes nine candidates, three more than the
    // limit.
    for (std::int32_t pid = 50; pid < 58; ++pid) {
        ax.applications.push_back({pid, "App" + std::to_string(pid), ActivationPolicy::regular});
    }
    // Without this the probe would succeed on XTerm and stop there. The added applications have no
    // focused window either, so each one tried prints a noValue line.
    ax.removeAttribute(xtermApp, AXAttribute::focusedWindow);
    run();
    const std::string block = between("--- cross-app", "  (could not");
    EXPECT_EQ(std::count(block.begin(), block.end(), '\n'), 7) << block; // the title and six applications
    // XTerm is the first, so App50 to App54 fill places two to six and App55 would be the seventh.
    EXPECT_NE(block.find("  App54: read focused window -> noValue\n"), std::string::npos) << block;
    EXPECT_EQ(block.find("App55"), std::string::npos) << block;
}

TEST_F(Diagnostics, ReportSavedWithoutTheFinalLineFeedAndFailuresChangeNothing)
{
    EXPECT_EQ(run({"--diagnose", "--diagnose-out", "/tmp/report.txt"}), 0);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].first, "/tmp/report.txt");
    // The stream ends with one more line feed than the saved text; adding it back makes the two
    // equal.
    EXPECT_EQ(saved[0].second + "\n", out.str());

    saveSucceeds = false;
    // A failed save changes neither the status nor the printed report.
    EXPECT_EQ(run({"--diagnose", "--diagnose-out", "/nowhere/report.txt"}), 0);
    EXPECT_TRUE(out.str().ends_with("look correct.\n"));

    // The failed attempt above was recorded as well, so it has to go before the next check can
    // mean anything.
    saved.clear();
    // The flag comes last and has no path after it, so no save is attempted and the run carries
    // on.
    run({"--diagnose", "--diagnose-out"});
    EXPECT_TRUE(saved.empty());
}

TEST(DiagnosticsTexts, DescribeAndFormat)
{
    // Codes with a known name print that name; the others, such as -25201 and 7, fall back to the
    // number in brackets.
    const std::pair<AXError, const char*> statuses[] = {
        {0, "success"},
        {-25212, "noValue"},
        {-25211, "apiDisabled(NO ACCESSIBILITY PERMISSION)"},
        {-25208, "notImplemented"},
        {-25205, "attributeUnsupported"},
        {-25204, "cannotComplete"},
        {-25202, "invalidUIElement"},
        {-25200, "failure"},
        {-25201, "error(-25201)"},
        {7, "error(7)"},
    };
    for (const auto& [status, text] : statuses) {
        EXPECT_EQ(HKD::describe(status), text);
    }
    // Each number is cut toward zero, not rounded: 640.9 prints as 640 and -3.2 as -3.
    EXPECT_EQ(HKD::fmt({12.7, -3.2, 640.9, 480.0}), "(12,-3 640\u00d7480)");
    EXPECT_EQ(HKD::fmt({0, 25, 720, 875}), "(0,25 720\u00d7875)");
    // A value between -1 and 0 prints as plain 0, without a minus sign.
    EXPECT_EQ(HKD::fmt({-0.9, 0.9, 1.99, 0}), "(0,0 1\u00d70)");
    EXPECT_EQ(HKD::describe(std::optional<bool>(true)), "Optional(true)");
    EXPECT_EQ(HKD::describe(std::optional<bool>(false)), "Optional(false)");
    // An absent value has its own text, so a missing attribute can be told from one that is false.
    EXPECT_EQ(HKD::describe(std::optional<bool>()), "nil");
}

struct Measurement : Diagnostics {
    // True selects the comparison of write orders, false the resize attempts. Output and sleeps
    // start afresh on each call, but the write log of ax does not, so writes() covers the whole
    // test.
    std::int32_t measure(bool order, const std::string& name = "XTerm")
    {
        out.str("");
        sleeps.clear();
        return order ? HKD::measureOrder(env, name) : HKD::measureResize(env, name);
    }
    // What was written to the application and the window, as "attribute=value" in order.
    std::vector<std::string> writes() const
    {
        std::vector<std::string> result;
        for (const auto& call : ax.sets()) {
            // Remains for a value that is neither a flag, a point nor a size, so an unexpected
            // write shows up in the comparison.
            std::string value = "?";
            // Taking the address of the dereferenced value gives get_if the plain pointer it
            // requires.
            if (const auto* flag = std::get_if<bool>(&*call.value)) {
                value = *flag ? "true" : "false";
            } else if (const auto* point = std::get_if<CGPoint>(&*call.value)) {
                // The formatter wants a whole rectangle, so a point is given a zero size and a
                // size a zero origin. The position (0,25) thus reads "(0,25 0×0)", and those zeros
                // were not part of the write.
                value = HKD::fmt({*point, CGSize{}});
            } else if (const auto* size = std::get_if<CGSize>(&*call.value)) {
                value = HKD::fmt({CGPoint{}, *size});
            }
            result.push_back(call.attribute + "=" + value);
        }
        return result;
    }
};

// Each obstacle is put in place alone and then removed, so the next message cannot be caused by
// the one before it.
TEST_F(Measurement, CannotStart)
{
    // The name has to match exactly, including its case.
    EXPECT_EQ(measure(false, "xterm"), 1);
    EXPECT_EQ(out.str(), "app not running: xterm\n");
    EXPECT_EQ(measure(true, "Nothing"), 1);
    EXPECT_EQ(out.str(), "app not running: Nothing\n");

    // Index 1 is XTerm, the second entry made by SetUp. An application that is not regular is
    // treated as not running.
    ax.applications[1].activationPolicy = ActivationPolicy::accessory;
    EXPECT_EQ(measure(false), 1);
    EXPECT_EQ(out.str(), "app not running: XTerm\n");
    ax.applications[1].activationPolicy = ActivationPolicy::regular;

    ax.removeAttribute(xtermApp, AXAttribute::focusedWindow);
    EXPECT_EQ(measure(false), 1);
    EXPECT_EQ(out.str(), "XTerm: cannot get focused window\n");
    ax.setAttribute(xtermApp, AXAttribute::focusedWindow, xtermWindow);

    // The usable area has no width, so there is nothing to take half of.
    screens.setDisplays({{1, {0, 0, 1440, 900}, {0, 25, 0, 875}}});
    EXPECT_EQ(measure(false), 1);
    EXPECT_EQ(out.str(), "cannot compute target\n");
    screens.setDisplays({});
    EXPECT_EQ(measure(true), 1);
    EXPECT_EQ(out.str(), "cannot compute frames\n");
    // The log spans the whole test, so this one line shows that none of the failed starts touched
    // a window.
    EXPECT_TRUE(ax.sets().empty());
}

TEST_F(Measurement, ResizeReachingTheTargetAtOnce)
{
    // The first attempt lands on the target, which ends the loop with status 0 and a single wait.
    EXPECT_EQ(measure(false), 0);
    EXPECT_EQ(out.str(), "app: XTerm\n"
                         "enhancedUI: nil\n"
                         "start:  (12,-3 640\u00d7480)\n"
                         "target: (0,25 720\u00d7875)\n"
                         "attempt 1: posErr=success sizeErr=success\n"
                         "   immediately after write: (0,25 720\u00d7875)\n"
                         "   after 120ms:             (0,25 720\u00d7875)   \u2705 ON TARGET\n");
    EXPECT_EQ(sleeps, std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(120)});
    // The position is written before the size.
    EXPECT_EQ(writes(), (std::vector<std::string>{"AXPosition=(0,25 0\u00d70)", "AXSize=(0,0 720\u00d7875)"}));
}

TEST_F(Measurement, ResizeNeverReachingTheTarget)
{
    ax.setAttribute(xtermApp, AXAttribute::enhancedUserInterface, true);
    // The size write reports success without any effect, while the position write below reports an
    // error. The window stays at its start both ways, and the printed frames show it.
    ax.setWriteBehaviour(xtermWindow, AXAttribute::size, InMemoryAccessibility::WriteBehaviour::ignore);
    ax.failSet(xtermWindow, AXAttribute::position, AXErrorCode::cannotComplete);
    // Three attempts are made before the mode gives up with status 2.
    EXPECT_EQ(measure(false), 2);
    // The N at index 8, right after "attempt ", is replaced by the attempt number in the loop
    // below.
    const std::string block = "attempt N: posErr=cannotComplete sizeErr=success\n"
                              "   immediately after write: (12,-3 640\u00d7480)\n"
                              "   after 120ms:             (12,-3 640\u00d7480)   \u274c off\n";
    std::string expected = "app: XTerm\nenhancedUI: Optional(true)\nstart:  (12,-3 640\u00d7480)\n"
                           "target: (0,25 720\u00d7875)\n";
    for (const char n : {'1', '2', '3'}) {
        std::string b = block;
        b[8] = n;
        expected += b;
    }
    EXPECT_EQ(out.str(), expected);
    // The third attempt waits as well, because its result is read after the delay like the others.
    EXPECT_EQ(sleeps.size(), 3u);
    // This mode leaves the enhanced interface alone.
    for (const auto& w : writes()) {
        EXPECT_FALSE(w.starts_with("AXEnhancedUserInterface")) << w;
    }
}

// Three trials are run, each from the same full-width frame, so a window left on target by one
// trial cannot make the next one look successful.
TEST_F(Measurement, OrderWithTheEnhancedInterfaceOn)
{
    ax.setAttribute(xtermApp, AXAttribute::enhancedUserInterface, true);
    EXPECT_EQ(measure(true), 0);
    EXPECT_EQ(out.str(), "app: XTerm  enhancedUI: Optional(true)\n"
                         "target (right half): (720,25 720\u00d7875)\n"
                         "  reset to: (0,25 1440\u00d7875)\n"
                         "  position-first: (720,25 720\u00d7875)  \u2705 ON TARGET\n"
                         "  reset to: (0,25 1440\u00d7875)\n"
                         "  size-first: (720,25 720\u00d7875)  \u2705 ON TARGET\n"
                         "  reset to: (0,25 1440\u00d7875)\n"
                         "  position-first + enhancedUI DISABLED: (720,25 720\u00d7875)  \u2705 ON TARGET\n");
    const std::string resetPosition = "AXPosition=(0,25 0\u00d70)", resetSize = "AXSize=(0,0 1440\u00d7875)";
    const std::string position = "AXPosition=(720,25 0\u00d70)", size = "AXSize=(0,0 720\u00d7875)";
    // In the third trial the enhanced interface is switched off after the reset and back on after
    // the size write, so the application ends with the setting it started with.
    EXPECT_EQ(writes(), (std::vector<std::string>{resetPosition, resetSize, position, size,      //
                                                  resetPosition, resetSize, size, position,      //
                                                  resetPosition, resetSize, "AXEnhancedUserInterface=false", position,
                                                  size, "AXEnhancedUserInterface=true"}));
    using std::chrono::milliseconds;
    // Each trial asks for two waits, 250 ms and 200 ms, which makes six in all.
    EXPECT_EQ(sleeps, (std::vector<milliseconds>{milliseconds(250), milliseconds(200), milliseconds(250),
                                                 milliseconds(200), milliseconds(250), milliseconds(200)}));
}

TEST_F(Measurement, OrderWithTheEnhancedInterfaceOffNeverWritesIt)
{
    ax.setAttribute(xtermApp, AXAttribute::enhancedUserInterface, false);
    ax.setWriteBehaviour(xtermWindow, AXAttribute::position, InMemoryAccessibility::WriteBehaviour::ignore);
    // Missing the target does not change the status here, unlike in the resize mode: this mode
    // only reports what each order achieved.
    EXPECT_EQ(measure(true), 0);
    EXPECT_NE(out.str().find("app: XTerm  enhancedUI: Optional(false)\n"), std::string::npos);
    // The size takes effect and the position does not, so the frame mixes the new 720×875 with the
    // old (12,-3).
    EXPECT_NE(out.str().find("  size-first: (12,-3 720\u00d7875)  \u274c off\n"), std::string::npos) << out.str();
    // The interface is already off, so the third trial has nothing to switch and nothing to
    // restore.
    for (const auto& w : writes()) {
        EXPECT_FALSE(w.starts_with("AXEnhancedUserInterface")) << w;
    }
}

} // namespace
