/*
 * Checks from the command line how well windows and hotkeys can be controlled, and prints the
 * findings. run() reports the permission, registers the stored shortcuts as a trial, releases them
 * and then probes other applications' windows. measureResize() and measureOrder() both start from
 * begin(), which finds a window and computes a target, then write position and size and read the
 * frame back. All of them act on real windows through the Environment they are given: the probe
 * writes the old position back after a move, while the measurements leave the window where their
 * last writes put it.
 */
#include "diagnostics/HotKeyDiagnostics.h"

#include "accessibility/AXFrameReading.h"
#include "app/CommandLine.h"
#include "geometry/FrameCalculator.h"
#include "hotkeys/HotKeyCenter.h"
#include "model/ShortcutFormatter.h"
#include "settings/PreferencesStore.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace movlet::HotKeyDiagnostics {

namespace {

// Caps the probe: with ten other applications open, the last four are not tried.
constexpr std::size_t probedApplications = 6;

// Converting NaN or infinity to an integer is undefined, so those are caught first. 12.9 gives
// "12" and -0.5 gives "0".
std::string truncated(CGFloat value)
{
    if (!std::isfinite(value)) {
        return "?";
    }
    return std::to_string(static_cast<long long>(std::trunc(value)));
}

// A success code alone is not enough: the value must be present and hold a point, otherwise the
// result is empty.
std::optional<CGPoint> positionOf(Accessibility& ax, const AXUIElement& window)
{
    const AXCopyResult read = ax.copyAttributeValue(window, AXAttribute::position);
    if (read.error == AXErrorCode::success && read.value) {
        if (const auto* point = std::get_if<CGPoint>(&*read.value)) {
            return *point;
        }
    }
    return std::nullopt;
}

// An origin that cannot be wrapped as a value is reported as a plain failure, so callers have one
// error to look at.
AXError writePosition(Accessibility& ax, const AXUIElement& window, const CGPoint& origin)
{
    const auto value = axValueCreate(origin);
    return value ? ax.setAttributeValue(window, AXAttribute::position, *value) : AXErrorCode::failure;
}

// Moves the window one pixel right and back: a window manager may take a write and ignore it.
bool movesWhenAsked(Accessibility& ax, const AXUIElement& window, const CGPoint& position)
{
    const CGPoint step{position.x + 1, position.y};
    if (writePosition(ax, window, step) != AXErrorCode::success) {
        return false;
    }
    const auto after = positionOf(ax, window);
    // The tolerance of 0.5 is smaller than the one-pixel step: from x 100, a reading of 101 counts
    // as moved and a reading of 100 does not. An unreadable position counts as not moved.
    const bool moved = after && !after->approximatelyEquals(position, 0.5);
    if (moved) {
        writePosition(ax, window, position);
    }
    return moved;
}

// Goes through the other regular applications in the order listed and stops at the first whose
// window really moves, so one success settles it. The result is report text only: run() prints it
// but leaves it out of the exit status.
std::vector<std::string> crossAppProbe(Environment& env)
{
    Accessibility& ax = env.accessibility;
    std::vector<RunningApplication> apps;
    for (const auto& app : ax.runningApplications()) {
        // This process is left out, since moving its own window would prove nothing about control
        // over others.
        if (app.activationPolicy == ActivationPolicy::regular && app.pid != env.processIdentifier) {
            apps.push_back(app);
        }
    }
    if (apps.empty()) {
        return {"  no other GUI apps running to test against"};
    }
    std::vector<std::string> lines;
    bool foundWindow = false;
    for (std::size_t i = 0; i < std::min(apps.size(), probedApplications); ++i) {
        const std::string name = apps[i].localizedName.value_or("?");
        const AXCopyResult focused = ax.copyAttributeValue(ax.createApplication(apps[i].pid), AXAttribute::focusedWindow);
        // Points into `focused`, so it is valid only within this pass of the loop.
        const auto* window = focused.error == AXErrorCode::success && focused.value
            ? std::get_if<AXUIElement>(&*focused.value)
            : nullptr;
        if (!window) {
            lines.push_back("  " + name + ": read focused window -> " + describe(focused.error));
            // This error concerns the permission of this process, not the application asked, so
            // asking the rest would bring the same answer.
            if (focused.error == AXErrorCode::apiDisabled) {
                break;
            }
            continue;
        }
        foundWindow = true;
        const AXCopyResult read = ax.copyAttributeValue(*window, AXAttribute::position);
        CGPoint position;
        if (read.error == AXErrorCode::success && read.value) {
            if (const auto* point = std::get_if<CGPoint>(&*read.value)) {
                position = *point;
            }
        }
        const AXError written = writePosition(ax, *window, position);
        lines.push_back("  " + name + ": read=" + describe(read.error) + " pos=(" + truncated(position.x) + ","
                        + truncated(position.y) + ") WRITE=" + describe(written));
        if (written != AXErrorCode::success) {
            continue;
        }
        // An accepted write is no proof that the window obeys, so success is claimed only after a
        // visible move.
        if (movesWhenAsked(ax, *window, position)) {
            lines.push_back("  \u2192 cross-app control WORKS.");
            return lines;
        }
        lines.push_back("  " + name + ": did not move when asked to move 1 px right (the window manager ignored it)");
    }
    // With no window obtained, both closing lines appear; with windows that would not move, only
    // the second does.
    if (!foundWindow) {
        lines.push_back("  (could not obtain a focused window from any other app)");
    }
    lines.push_back("  \u2192 cross-app control FAILED: no other application's window could be moved.");
    return lines;
}

// Puts newlines between the lines and none at the end; run() adds a final one to its output
// stream, and the saved report goes without.
std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += (i ? "\n" : "") + lines[i];
    }
    return text;
}

// The named regular application's focused window, its display and the target for `action`.
struct Start {
    // Kept beside the window because the enhanced user interface attribute is read and written on
    // the application.
    AXUIElement app;
    AXUIElement window;
    CGRect frame;
    // The display's available area without margins, which measureOrder() uses as its full-size
    // starting frame.
    CGRect visible;
    CGRect target;
};

// Both measurement modes turn these into a message and exit status 1. noTarget covers an
// unreadable frame, a frame on no display, an empty area and an action that yields no frame.
enum class StartFailure { notRunning, noWindow, noTarget };

// Only reads from the window and writes nothing to it, so a failed start leaves it as it was.
std::variant<Start, StartFailure> begin(Environment& env, const std::string& appName, WindowAction action)
{
    Accessibility& ax = env.accessibility;
    std::optional<RunningApplication> found;
    for (const auto& app : ax.runningApplications()) {
        // The name must match exactly, and the first match wins when two applications share it. An
        // application without a name cannot match.
        if (app.localizedName == appName && app.activationPolicy == ActivationPolicy::regular) {
            found = app;
            break;
        }
    }
    if (!found) {
        return StartFailure::notRunning;
    }
    Start start;
    start.app = ax.createApplication(found->pid);
    const AXCopyResult focused = ax.copyAttributeValue(start.app, AXAttribute::focusedWindow);
    const auto* window =
        focused.error == AXErrorCode::success && focused.value ? std::get_if<AXUIElement>(&*focused.value) : nullptr;
    if (!window) {
        return StartFailure::noWindow;
    }
    start.window = *window;
    const auto frame = copyFrame(ax, start.window);
    const auto displays = env.screens.orderedDisplays();
    // An unreadable frame yields no display either, so the single test below covers both cases,
    // and `frame` is known to be set after it.
    const auto display = frame ? displayContaining(displays, *frame) : std::nullopt;
    if (!display) {
        return StartFailure::noTarget;
    }
    const CGRect area = FrameCalculator::availableArea(*display, EdgeMargins::disabled);
    // Written as !(x > 0) rather than x <= 0 so that a NaN width or height is rejected too.
    if (area.isNull() || !(area.width() > 0) || !(area.height() > 0)) {
        return StartFailure::noTarget;
    }
    // Margins are off and the splits centered, so the target does not depend on what the user has
    // stored.
    const LayoutConfig layout{EdgeMargins::disabled, PartitionMargins::disabled, SplitRatio::centered,
                              SplitRatio::centered};
    const auto target =
        FrameCalculator(true).frame(action, *display, *frame, layout, CenterResizeMode::keepSize());
    if (!target) {
        return StartFailure::noTarget;
    }
    start.frame = *frame;
    start.visible = area;
    start.target = *target;
    return start;
}

AXError writeSize(Accessibility& ax, const AXUIElement& window, const CGSize& size)
{
    const auto value = axValueCreate(size);
    return value ? ax.setAttributeValue(window, AXAttribute::size, *value) : AXErrorCode::failure;
}

std::string shown(const std::optional<CGRect>& frame) { return frame ? fmt(*frame) : "?"; }

// A frame that could not be read counts as off target. The tolerance of 2 forgives small
// deviations: a width of 719 against 720 still hits.
bool onTarget(const std::optional<CGRect>& frame, const CGRect& target)
{
    return frame && frame->approximatelyEquals(target, 2.0);
}

CGFloat roundedHalfAway(CGFloat v) { return std::round(v); }

} // namespace

// A code without a name here is still shown by its number, so the report does not lose it.
std::string describe(AXError error)
{
    switch (error) {
    case AXErrorCode::success: return "success";
    case AXErrorCode::noValue: return "noValue";
    case AXErrorCode::apiDisabled: return "apiDisabled(NO ACCESSIBILITY PERMISSION)";
    case AXErrorCode::notImplemented: return "notImplemented";
    case AXErrorCode::attributeUnsupported: return "attributeUnsupported";
    case AXErrorCode::cannotComplete: return "cannotComplete";
    case AXErrorCode::invalidUIElement: return "invalidUIElement";
    case AXErrorCode::failure: return "failure";
    default: return "error(" + std::to_string(error) + ")";
    }
}

// Fractions are cut off, so two frames that print alike may still differ by almost a pixel. A
// number that is not finite prints as "?".
std::string fmt(const CGRect& rect)
{
    return "(" + truncated(rect.minX()) + "," + truncated(rect.minY()) + " " + truncated(rect.width()) + "\u00d7"
        + truncated(rect.height()) + ")";
}

std::optional<bool> enhancedUserInterface(Accessibility& ax, const AXUIElement& app)
{
    return copyBool(ax, app, AXAttribute::enhancedUserInterface);
}

// Keeps an attribute that could not be read apart from one that is off.
std::string describe(const std::optional<bool>& value)
{
    if (!value) {
        return "nil";
    }
    return *value ? "Optional(true)" : "Optional(false)";
}

// The report is gathered in `lines` and written once at the end, so the output stream and the
// saved file carry the same text, and nothing appears until the probe is done.
std::int32_t run(Environment& env, std::span<const std::string> arguments)
{
    Accessibility& ax = env.accessibility;
    std::vector<std::string> lines;
    lines.push_back("=== Movlet Hotkey Diagnostics ===");
    lines.push_back("bundlePath: " + env.bundlePath);
    lines.push_back("executable: " + env.executablePath.value_or("?"));
    const bool trusted = ax.isProcessTrusted();
    lines.push_back(std::string("AXIsProcessTrusted (Accessibility granted to THIS binary): ")
                    + (trusted ? "true" : "false"));
    if (const auto reason = ax.untrustedReason(); !trusted && reason) {
        lines.push_back("  reason: " + *reason);
    }

    const PreferencesStore store(env.defaults);
    const Preferences& preferences = store.preferences();
    // The stored switch is only reported; the registration below passes a fixed true instead of
    // it.
    lines.push_back(std::string("shortcutsEnabled (persisted): ") + (preferences.shortcutsEnabled ? "true" : "false"));
    const std::size_t configured = preferences.shortcuts.size();
    lines.push_back("configured shortcuts: " + std::to_string(configured));

    // Otherwise every combo a running Movlet holds would read as taken by another app.
    const bool lent = env.releaseRunningInstanceHotKeys && env.releaseRunningInstanceHotKeys();
    if (lent) {
        lines.push_back("(the running Movlet let go of its hotkeys for this test and takes them back after it)");
    }
    HotKeyCenter center(env.hotKeys);
    std::vector<WindowAction> failures = center.registerShortcuts(preferences.shortcuts, true);
    // registerShortcuts() returns the actions it could not register, so 12 configured with 2
    // failures prints "10 / 12". The subtraction is unsigned and relies on there being no more
    // failures than shortcuts.
    lines.push_back("registered OK: " + std::to_string(configured - failures.size()) + " / "
                    + std::to_string(configured));
    if (failures.empty()) {
        lines.push_back("\u2192 every hotkey was accepted by the OS (no conflicts).");
    } else {
        lines.push_back("\u2192 registration FAILED for these (taken by another app / already registered):");
        // Sorted by raw value, so the list does not depend on the order in which the failures came
        // back.
        std::sort(failures.begin(), failures.end(),
                  [](WindowAction a, WindowAction b) { return rawValue(a) < rawValue(b); });
        for (const WindowAction action : failures) {
            const auto combo = preferences.shortcuts.find(action);
            lines.push_back("   - " + std::string(title(action)) + ": "
                            + (combo != preferences.shortcuts.end() ? ShortcutFormatter::string(combo->second) : "?"));
        }
    }
    // The trial registrations must be gone before the running instance takes its combos back:
    // release them, wait until the service has applied that, then restore. Restoring sooner could
    // make the two compete for the same keys.
    center.unregisterAll();
    if (lent && env.restoreRunningInstanceHotKeys) {
        env.hotKeys->waitUntilApplied();
        env.restoreRunningInstanceHotKeys();
    }

    lines.push_back("");
    lines.push_back("--- cross-app window control test ---");
    for (auto& line : crossAppProbe(env)) {
        lines.push_back(std::move(line));
    }
    lines.push_back("");

    // The Wayland case has to come before the general untrusted one, which would otherwise catch
    // it and give the wrong advice. A trusted process with failed registrations gets no closing
    // diagnosis; the list of failures above and exit status 2 speak for it.
    if (trusted && failures.empty()) {
        lines.push_back("DIAGNOSIS: permission + registration look correct.");
    } else if (!trusted && env.waylandSession) {
        lines.push_back("DIAGNOSIS: This is a Wayland session: Movlet cannot move windows here, and its hotkeys");
        lines.push_back("fire only while an X11 (Xwayland) window has focus. Log in to an X11 session and relaunch:");
        lines.push_back("  choose \"GNOME on Xorg\", Xfce, MATE, Cinnamon or another X11 session at the login screen");
    } else if (!trusted) {
        lines.push_back("DIAGNOSIS: No EWMH window manager controls this display, so hotkeys");
        lines.push_back("fire but every action no-ops. Start one, or log in to a desktop session, and relaunch:");
        lines.push_back("  openbox --replace &   (or xfwm4, marco, kwin_x11, fluxbox, i3; mutter --x11)");
    }

    const std::string text = joined(lines);
    env.out << text << '\n';
    env.out.flush();
    // Saving needs both a path after the option and a saver in the environment, and its result
    // does not affect the exit status.
    if (const auto path = CommandLine::value("--diagnose-out", arguments); path && env.saveReport) {
        env.saveReport(*path, text);
    }
    return trusted && failures.empty() ? 0 : 2;
}

// Writes the target for the left action up to three times, stopping at the first hit, and reads
// the frame right after each write and again 120 ms later. Only the later reading decides, because
// an application may apply or correct a change with a delay. Write errors are printed but do not
// end the attempt.
std::int32_t measureResize(Environment& env, const std::string& appName)
{
    Accessibility& ax = env.accessibility;
    const auto started = begin(env, appName, WindowAction::left);
    if (const auto* failure = std::get_if<StartFailure>(&started)) {
        switch (*failure) {
        case StartFailure::notRunning: env.out << "app not running: " << appName << '\n'; break;
        case StartFailure::noWindow: env.out << appName << ": cannot get focused window\n"; break;
        case StartFailure::noTarget: env.out << "cannot compute target\n"; break;
        }
        return 1;
    }
    // Refers into `started`, which must hold a Start once the failure branch has returned.
    const Start& s = std::get<Start>(started);
    env.out << "app: " << appName << '\n';
    env.out << "enhancedUI: " << describe(enhancedUserInterface(ax, s.app)) << '\n';
    env.out << "start:  " << fmt(s.frame) << '\n';
    env.out << "target: " << fmt(s.target) << '\n';
    for (int attempt = 1; attempt <= 3; ++attempt) {
        const AXError positionStatus = writePosition(ax, s.window, s.target.origin);
        const AXError sizeStatus = writeSize(ax, s.window, s.target.size);
        const auto immediate = copyFrame(ax, s.window);
        env.sleep(std::chrono::milliseconds(120));
        const auto later = copyFrame(ax, s.window);
        const bool hit = onTarget(later, s.target);
        env.out << "attempt " << attempt << ": posErr=" << describe(positionStatus)
                << " sizeErr=" << describe(sizeStatus) << '\n';
        env.out << "   immediately after write: " << shown(immediate) << '\n';
        env.out << "   after 120ms:             " << shown(later) << (hit ? "   \u2705 ON TARGET" : "   \u274c off")
                << '\n';
        env.out.flush();
        if (hit) {
            return 0;
        }
    }
    return 2;
}

// Performs the same move three times from the same full-area start, so the runs differ only in
// write order or in the enhanced user interface setting. It compares rather than judges, so a
// variant that misses does not change the exit status.
std::int32_t measureOrder(Environment& env, const std::string& appName)
{
    Accessibility& ax = env.accessibility;
    const auto started = begin(env, appName, WindowAction::right);
    if (const auto* failure = std::get_if<StartFailure>(&started)) {
        switch (*failure) {
        case StartFailure::notRunning: env.out << "app not running: " << appName << '\n'; break;
        case StartFailure::noWindow: env.out << appName << ": cannot get focused window\n"; break;
        case StartFailure::noTarget: env.out << "cannot compute frames\n"; break;
        }
        return 1;
    }
    const Start& s = std::get<Start>(started);
    // Each number is rounded by itself: (0, 24.5, 1440, 875.5) becomes (0, 25, 1440, 876).
    const CGRect full{roundedHalfAway(s.visible.minX()), roundedHalfAway(s.visible.minY()),
                      roundedHalfAway(s.visible.width()), roundedHalfAway(s.visible.height())};
    env.out << "app: " << appName << "  enhancedUI: " << describe(enhancedUserInterface(ax, s.app)) << '\n';
    env.out << "target (right half): " << fmt(s.target) << '\n';
    // The label is both the printed text and the switch: a "size" prefix selects the order, and
    // the word DISABLED asks for the attribute to be turned off. Rewording one can change what
    // runs.
    for (const std::string label : {"position-first", "size-first", "position-first + enhancedUI DISABLED"}) {
        writePosition(ax, s.window, full.origin);
        writeSize(ax, s.window, full.size);
        // Gives the reset time to settle, so that a late effect of it is not taken for the result
        // of the variant.
        env.sleep(std::chrono::milliseconds(250));
        env.out << "  reset to: " << shown(copyFrame(ax, s.window)) << '\n';
        bool restore = false;
        // If the attribute is already off or cannot be read, this variant runs as plain
        // position-first and has nothing to restore.
        if (label.find("DISABLED") != std::string::npos && enhancedUserInterface(ax, s.app).value_or(false)) {
            ax.setAttributeValue(s.app, AXAttribute::enhancedUserInterface, AXValue{false});
            restore = true;
        }
        if (label.starts_with("size")) {
            writeSize(ax, s.window, s.target.size);
            writePosition(ax, s.window, s.target.origin);
        } else {
            writePosition(ax, s.window, s.target.origin);
            writeSize(ax, s.window, s.target.size);
        }
        // Turned back on straight after the writes, and only if it was on before, so the
        // application keeps its own setting.
        if (restore) {
            ax.setAttributeValue(s.app, AXAttribute::enhancedUserInterface, AXValue{true});
        }
        env.sleep(std::chrono::milliseconds(200));
        const auto after = copyFrame(ax, s.window);
        env.out << "  " << label << ": " << shown(after) << "  "
                << (onTarget(after, s.target) ? "\u2705 ON TARGET" : "\u274c off") << '\n';
        env.out.flush();
    }
    return 0;
}

} // namespace movlet::HotKeyDiagnostics
