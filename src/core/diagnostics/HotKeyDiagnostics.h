#pragma once

#include "accessibility/Accessibility.h"
#include "geometry/DisplayInfo.h"
#include "hotkeys/HotKeyService.h"
#include "settings/UserDefaults.h"

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <span>
#include <string>

namespace movlet {

// The command-line diagnosis of window control and hotkeys, and the two
// measurement tools for how another application takes frames.
namespace HotKeyDiagnostics {

// What the modes reach the system through.
struct Environment {
    Accessibility& accessibility;
    std::shared_ptr<HotKeyService> hotKeys;
    std::shared_ptr<UserDefaults> defaults;
    const ScreenProviding& screens;
    std::string bundlePath;
    std::optional<std::string> executablePath;
    std::int32_t processIdentifier = 0;
    // Blocks the calling thread.
    std::function<void(std::chrono::milliseconds)> sleep;
    std::ostream& out;
    // Saves the report for "--diagnose-out"; false when it could not.
    std::function<bool(const std::string& path, const std::string& text)> saveReport;
    // Lends a running Movlet's hotkeys to this run: true when one let them go,
    // and restoring gives them back. Absent where there is no such instance.
    std::function<bool()> releaseRunningInstanceHotKeys = nullptr;
    std::function<void()> restoreRunningInstanceHotKeys = nullptr;
    // A Wayland session gets the advice for one.
    bool waylandSession = false;
};

// Exit status 0 (trusted, every hotkey accepted) or 2.
std::int32_t run(Environment& env, std::span<const std::string> arguments);
// 0 on target, 1 when it cannot start, 2 when three attempts missed.
std::int32_t measureResize(Environment& env, const std::string& appName);
// 0 after the three variants, 1 when it cannot start.
std::int32_t measureOrder(Environment& env, const std::string& appName);

std::string describe(AXError error);
// "(0,25 720×875)", each number truncated toward zero.
std::string fmt(const CGRect& rect);
std::optional<bool> enhancedUserInterface(Accessibility& ax, const AXUIElement& app);
// "Optional(true)", "Optional(false)" or "nil".
std::string describe(const std::optional<bool>& value);

} // namespace HotKeyDiagnostics

} // namespace movlet
