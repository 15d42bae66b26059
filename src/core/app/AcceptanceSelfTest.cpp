/*
 * Runs the program's main behaviours against in-memory drivers and scratch settings, and turns
 * each result into a named Check. runChecks() builds one environment and drives it through the
 * actions, while the display move and the settings reload use objects of their own. Because the
 * other checks share that environment, their order matters: the window is reset between them, the
 * split ratio is put back after use, and shortcuts are turned off at the end. run() prints the
 * report and turns the checks into an exit code.
 */
#include "app/AcceptanceSelfTest.h"

#include "geometry/NumberText.h"
#include "io/AtomicFile.h"
#include "settings/FileDefaults.h"
#include "window/FakeWindowProvider.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace movlet::AcceptanceSelfTest {

namespace {

// Differs from the expected frame of each geometry row, so a window left where it started cannot
// match one.
const CGRect resetFrame{100, 100, 800, 600};

struct GeometryRow {
    WindowAction action;
    CGRect expected;
};

// The rows divide the area of the fullScreen row, 1440 by 880 starting at y 20. Halves are 720
// wide or 440 high, and the lower ones start at 20 + 440 = 460.
constexpr GeometryRow geometryRows[] = {
    {WindowAction::left, {0, 20, 720, 880}},        {WindowAction::right, {720, 20, 720, 880}},
    {WindowAction::up, {0, 20, 1440, 440}},         {WindowAction::down, {0, 460, 1440, 440}},
    {WindowAction::upperLeft, {0, 20, 720, 440}},   {WindowAction::upperRight, {720, 20, 720, 440}},
    {WindowAction::lowerLeft, {0, 460, 720, 440}},  {WindowAction::lowerRight, {720, 460, 720, 440}},
    {WindowAction::fullScreen, {0, 20, 1440, 880}},
};

Check expectApplied(const std::string& name, const ActionOutcome& outcome, const CGRect& expected,
                    const std::string& passedDetail)
{
    if (outcome == ActionOutcome::applied(expected)) {
        return {name, true, passedDetail};
    }
    return {name, false, "got " + outcome.text()};
}

// Builds its own controller because it needs two displays. The window sits 100,100 from the first
// display's corner and must keep that offset on the second, which starts at x 1440: 1440 + 100 =
// 1540.
Check monitorNext()
{
    auto screens = std::make_shared<StaticScreenProvider>(std::vector<DisplayInfo>{
        {1, {0, 0, 1440, 900}, {0, 0, 1440, 900}},
        {2, {1440, 0, 1000, 800}, {1440, 0, 1000, 800}},
    });
    auto windows = std::make_shared<FakeWindowProvider>(CGRect{100, 100, 400, 300}, true, true);
    Preferences record;
    // With proportional resizing off, the window is expected to keep its 400 by 300 size on the
    // smaller display.
    record.resizeProportionally = false;
    WindowController controller(windows, screens, FrameCalculator(true), std::make_unique<SnapBackStore>(200),
                                std::make_unique<UnsupportedSpaceMover>(), [record] { return record; });
    const ActionOutcome outcome = controller.perform(WindowAction::nextMonitor);
    if (outcome == ActionOutcome::movedToDisplay({1540, 100, 400, 300}, 2)) {
        return {"monitor.next", true, "moved to display 2"};
    }
    return {"monitor.next", false, "got " + outcome.text()};
}

// Writes settings through one store and reads them through another, so a pass means that they went
// through the scratch suite and not just through memory.
Check preferencesPersist(DefaultsDomains& domains, long processID)
{
    const std::string name = "acceptance.persist." + std::to_string(processID);
    Check check{"preferences.persist", false, "settings lost"};
    if (!domains.suite(name)) {
        check.detail = "settings lost: the scratch settings suite could not be opened";
        return check;
    }
    // Clears what an earlier run with the same process id may have left; otherwise old values
    // could make the check pass.
    domains.removePersistentDomain(name);
    {
        // The inner block ends this store's life before the second one opens, so whatever it does
        // on destruction is finished by then.
        PreferencesStore first(domains.suite(name));
        first.update([](Preferences& p) { p.edgeMargins = {true, 17, 9, 4, 2}; });
        first.update([](Preferences& p) { p.splitScreenRatio = SplitRatio(0.6, 0.4); });
    }
    PreferencesStore second(domains.suite(name));
    const Preferences& loaded = second.preferences();
    // The ratios are compared exactly, so 0.6 and 0.4 must come back from storage without any
    // rounding.
    if (loaded.edgeMargins == EdgeMargins{true, 17, 9, 4, 2} && loaded.splitScreenRatio.horizontal == 0.6
        && loaded.splitScreenRatio.vertical == 0.4) {
        check = {"preferences.persist", true, "margins + split ratio survived reload"};
    }
    domains.removePersistentDomain(name);
    return check;
}

} // namespace

std::vector<Check> runChecks(const EnvironmentVariables& environment, std::shared_ptr<DefaultsDomains> domains,
                             long processID)
{
    PlatformDrivers drivers;
    drivers.defaults = domains;
    const std::string suite = "acceptance." + std::to_string(processID);
    // Process ids repeat (in containers above all): an earlier run's records must not be inherited.
    domains->removePersistentDomain(suite);
    // The flags choose the in-memory drivers and send settings to the scratch suite, which keeps
    // the user's own windows and settings out of the checks.
    const auto env = AppEnvironment::create({"app", "--uitest-fake-drivers", "--uitest-defaults-suite", suite},
                                            environment, drivers);
    // The cast gives null for a provider of another type, and reset() then does nothing.
    auto* window = dynamic_cast<FakeWindowProvider*>(env->windowProviderPointer().get());
    const auto reset = [window] {
        if (window != nullptr) {
            window->currentFrame = resetFrame;
        }
    };

    std::vector<Check> checks;
    for (const GeometryRow& row : geometryRows) {
        // Without this, an action would start from the frame the previous row left behind.
        reset();
        const ActionOutcome outcome = env->perform(row.action);
        const std::string name = "geometry." + std::string(rawValue(row.action));
        if (outcome == ActionOutcome::applied(row.expected)) {
            checks.push_back({name, true, rectText(row.expected)});
        } else {
            checks.push_back(
                {name, false, "got " + outcome.text() + ", expected applied(" + rectText(row.expected) + ")"});
        }
    }

    reset();
    // 80% of 1440 is 1152 and 85% of 880 is 748. Centring leaves (1440 - 1152) / 2 = 144 at the
    // left and 20 + (880 - 748) / 2 = 86 at the top.
    const CGRect centre{144, 86, 1152, 748};
    checks.push_back(
        expectApplied("geometry.center.relative80x85", env->perform(WindowAction::center), centre, rectText(centre)));

    reset();
    // The left half takes the horizontal share: 0.6 of 1440 is 864, with the full height of 880.
    env->store().update([](Preferences& p) { p.splitScreenRatio = SplitRatio(0.6, 0.5); });
    const CGRect wideLeft{0, 20, 864, 880};
    checks.push_back(
        expectApplied("partitions.splitRatio60", env->perform(WindowAction::left), wideLeft, rectText(wideLeft)));
    // Restores the even split so that the checks below do not run with the 60% ratio.
    env->store().update([](Preferences& p) { p.splitScreenRatio = SplitRatio::centered; });

    reset();
    // Moves the window away from the reset frame so that snapping back has something to undo; its
    // own outcome is not judged.
    env->perform(WindowAction::left);
    const ActionOutcome back = env->perform(WindowAction::snapBack);
    if (back == ActionOutcome::snappedBack(resetFrame)) {
        checks.push_back({"snapback.restores", true, "restored " + rectText(resetFrame)});
    } else {
        checks.push_back({"snapback.restores", false, "got " + back.text()});
    }

    checks.push_back(monitorNext());
    checks.push_back(preferencesPersist(*domains, processID));

    const bool wasEnabled = env->store().preferences().openAtLogin;
    const bool succeeded = env->setOpenAtLogin(true);
    // Passes just for a change from off to on. A setting that was on beforehand would prove
    // nothing about the toggle.
    const bool enabled = succeeded && env->store().preferences().openAtLogin && !wasEnabled;
    checks.push_back({"openAtLogin.toggle", enabled, enabled ? "enabled" : "failed to enable"});

    // The stored flag does not touch existing registrations by itself; reloadShortcuts() has to
    // run before the lookup below means anything.
    env->store().update([](Preferences& p) { p.shortcutsEnabled = false; });
    env->reloadShortcuts();
    bool mapped = false;
    // Tries ids 1 to 200 and stops at the first that still maps to an action; the check passes
    // when none does.
    for (std::uint32_t id = 1; id <= 200 && !mapped; ++id) {
        mapped = env->hotKeys().action(id).has_value();
    }
    checks.push_back({"shortcuts.masterDisable", !mapped, mapped ? "hotkeys still mapped" : "no hotkeys mapped"});
    return checks;
}

// The heading gives passed over total, so 16 checks with 2 failures read "14/16 passed". Each
// check then adds a line of its own.
std::string report(const std::vector<Check>& checks)
{
    const auto failed = std::count_if(checks.begin(), checks.end(), [](const Check& c) { return !c.passed; });
    const auto total = static_cast<long>(checks.size());
    std::string text = "Movlet acceptance self-test: " + std::to_string(total - failed) + "/" + std::to_string(total)
        + " passed";
    for (const Check& check : checks) {
        text += "\n  [" + std::string(check.passed ? "PASS" : "FAIL") + "] " + check.name + " \u2014 " + check.detail;
    }
    return text;
}

int run(std::span<const std::string> arguments, const EnvironmentVariables& environment)
{
    auto domains = std::make_shared<FileDefaultsDomains>(FileDefaultsDomains::defaultFolder(environment));
    // The process id goes into the scratch suite names, which keeps two runs at the same time out
    // of each other's settings.
    const std::vector<Check> checks = runChecks(environment, domains, static_cast<long>(::getpid()));
    const std::string text = report(checks);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    if (const auto path = AppEnvironment::value("--acceptance-report", arguments)) {
        // Written as a plain file; a failure does not change the result.
        writeFileAtomically(*path, text, 0644);
    }
    return std::all_of(checks.begin(), checks.end(), [](const Check& c) { return c.passed; }) ? 0 : 1;
}

} // namespace movlet::AcceptanceSelfTest
