#pragma once

#include "geometry/DisplayInfo.h"
#include "geometry/FrameCalculator.h"
#include "model/Preferences.h"
#include "window/ActionOutcome.h"
#include "window/SnapBackStore.h"
#include "window/SpaceMoving.h"
#include "window/WindowProviding.h"

#include <functional>
#include <memory>

namespace movlet {

// The one pipeline behind every hotkey and menu item: find the window, pick
// its display, compute the target, remember the old frame, write, verify.
class WindowController {
public:
    using PreferencesProvider = std::function<Preferences()>;

    WindowController(std::shared_ptr<WindowProviding> windows, std::shared_ptr<ScreenProviding> screens,
                     FrameCalculator calculator, std::unique_ptr<SnapBackStore> snapBackStore,
                     std::unique_ptr<SpaceMoving> spaceMover, PreferencesProvider preferencesProvider);

    ActionOutcome perform(WindowAction action);

    const SnapBackStore& snapBackStore() const { return *snapBack; }

private:
    ActionOutcome moveToDisplay(WindowAction action, const WindowHandle& handle, const CGRect& current,
                                const std::vector<DisplayInfo>& displays, const DisplayInfo& display,
                                const Preferences& preferences);
    // `current` is the frame perform() read just before.
    ActionOutcome apply(const CGRect& target, const WindowHandle& handle, const CGRect& current,
                        const CGRect& visible, const ActionOutcome& onSuccess);

    std::shared_ptr<WindowProviding> windows;
    std::shared_ptr<ScreenProviding> screens;
    FrameCalculator calculator;
    std::unique_ptr<SnapBackStore> snapBack;
    std::unique_ptr<SpaceMoving> spaceMover;
    PreferencesProvider preferencesProvider;
};

} // namespace movlet
