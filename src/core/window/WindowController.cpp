/*
 * Carries out one window action from start to finish. Workspace moves go straight to the space
 * mover; every other action needs a focused window with a readable frame and a display that
 * contains it. A target frame is then computed, checked for finite numbers and handed to apply(),
 * which writes it and corrects the result. Placement and monitor moves record the old frame before
 * writing, and this record is what a later snapBack action returns to.
 */
#include "window/WindowController.h"

#include "geometry/FrameWritePlanner.h"

#include <cmath>

namespace movlet {

namespace {

// Within this distance a window counts as already in place, so no write is made; the final
// re-anchoring uses the same limit for the origin.
constexpr CGFloat alreadyThereTolerance = 1;
// Looser than the limit above: a frame read back after a write may be this far off before it is
// written again or treated as a size the application chose.
constexpr CGFloat compliedTolerance = 2;
// Upper limit on repeated writes, so an application that insists on its own size cannot hold the
// loop.
constexpr int verifyAttempts = 2;

std::optional<SpaceDirection> spaceDirection(WindowAction action)
{
    switch (action) {
    case WindowAction::spacePrevious: return SpaceDirection::previous;
    case WindowAction::spaceNext: return SpaceDirection::next;
    case WindowAction::spaceAbove: return SpaceDirection::above;
    case WindowAction::spaceBelow: return SpaceDirection::below;
    default: return std::nullopt;
    }
}

// Written so that NaN counts as a difference.
bool differsBy(CGFloat a, CGFloat b, CGFloat limit) { return !(std::fabs(a - b) <= limit); }

// A NaN or infinite frame is never written: no window can take it, and the
// platform's conversion to whole pixels is undefined for it.
bool isWritable(const CGRect& r)
{
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width)
        && std::isfinite(r.size.height);
}

} // namespace

WindowController::WindowController(std::shared_ptr<WindowProviding> windows, std::shared_ptr<ScreenProviding> screens,
                                   FrameCalculator calculator, std::unique_ptr<SnapBackStore> snapBackStore,
                                   std::unique_ptr<SpaceMoving> spaceMover, PreferencesProvider preferencesProvider)
    : windows(std::move(windows)), screens(std::move(screens)), calculator(calculator),
      snapBack(std::move(snapBackStore)), spaceMover(std::move(spaceMover)),
      preferencesProvider(std::move(preferencesProvider))
{
}

ActionOutcome WindowController::perform(WindowAction action)
{
    // Comes before the window lookup, so workspace actions do not depend on a readable window or
    // on a display.
    if (const auto direction = spaceDirection(action)) {
        return ActionOutcome::spaceMoved(spaceMover->moveFocusedWindow(*direction));
    }

    const std::shared_ptr<WindowHandle> handle = windows->focusedWindow();
    const std::optional<CGRect> current = handle ? windows->frame(*handle) : std::nullopt;
    // No handle and an unreadable frame look alike here; the probe tells a desktop without a
    // usable window from missing permission.
    if (!current) {
        return windows->probeAccessible() ? ActionOutcome::noFocusedWindow() : ActionOutcome::notTrusted();
    }

    // Preferences and displays are fetched for each action instead of being kept between actions.
    const Preferences preferences = preferencesProvider();
    const std::vector<DisplayInfo> displays = screens->orderedDisplays();
    const std::optional<DisplayInfo> display = displayContaining(displays, *current);
    if (!display) {
        return ActionOutcome::unsupported();
    }

    switch (action) {
    case WindowAction::previousMonitor:
    case WindowAction::nextMonitor:
        return moveToDisplay(action, *handle, *current, displays, *display, preferences);
    case WindowAction::snapBack: {
        // The store swaps the two frames, so this case does not call record(); a second snapBack
        // returns the window to where it is now.
        const std::optional<CGRect> saved = snapBack->snapBack(handle->identity(), *current);
        if (!saved || !isWritable(*saved)) {
            return ActionOutcome::unsupported();
        }
        // A window the display it was on has left must not go back out of reach.
        const CGRect target = broughtOntoADisplay(*saved, displays);
        if (!isWritable(target)) {
            return ActionOutcome::unsupported();
        }
        const CGRect visible = target == *saved ? display->visibleFrame
                                                : displayContaining(displays, target)->visibleFrame;
        return apply(target, *handle, visible, ActionOutcome::snappedBack(target));
    }
    default: {
        const std::optional<CGRect> target = calculator.frame(action, *display, *current, preferences.layoutConfig(),
                                                              preferences.centerResizeMode());
        if (!target || !isWritable(*target)) {
            return ActionOutcome::unsupported();
        }
        // Recorded only once the target has passed its checks, so an action that has no target
        // leaves the earlier snap-back frame alone. It has to happen before the write, while
        // current is still the old frame.
        snapBack->record(*current, handle->identity());
        return apply(*target, *handle, display->visibleFrame, ActionOutcome::applied(*target));
    }
    }
}

// Steps to the neighbouring display in list order, wrapping at both ends, and lets the calculator
// carry the frame over. With fewer than two displays there is nowhere to go.
ActionOutcome WindowController::moveToDisplay(WindowAction action, const WindowHandle& handle, const CGRect& current,
                                              const std::vector<DisplayInfo>& displays, const DisplayInfo& display,
                                              const Preferences& preferences)
{
    const std::size_t count = displays.size();
    if (count < 2) {
        return ActionOutcome::unsupported();
    }
    std::size_t i = 0;
    for (std::size_t k = 0; k < count; ++k) {
        if (displays[k].id == display.id) {
            i = k;
            break;
        }
    }
    // Adding count before subtracting keeps the unsigned index from going below zero: with three
    // displays, previous from 0 gives (0 + 3 - 1) % 3 = 2.
    const std::size_t j = action == WindowAction::nextMonitor ? (i + 1) % count : (i + count - 1) % count;
    const DisplayInfo& destination = displays[j];
    const CGRect target =
        calculator.frameMovingToDisplay(current, display, destination, preferences.resizeProportionally);
    if (!isWritable(target)) {
        return ActionOutcome::unsupported();
    }
    snapBack->record(current, handle.identity());
    // The destination's visible frame is passed, not the source's, because a size the application
    // keeps must be anchored within the display the window lands on.
    return apply(target, handle, destination.visibleFrame, ActionOutcome::movedToDisplay(target, destination.id));
}

ActionOutcome WindowController::apply(const CGRect& target, const WindowHandle& handle, const CGRect& visible,
                                      const ActionOutcome& onSuccess)
{
    // A window already at the target gets no write and yields the success outcome at once.
    if (const auto frame = windows->frame(handle); frame && frame->approximatelyEquals(target, alreadyThereTolerance)) {
        return onSuccess;
    }
    // A refused first write ends the action; the probe decides whether lost permission is reported
    // or a plain failure.
    if (!windows->setFrame(target, handle)) {
        return windows->probeAccessible() ? ActionOutcome::applyFailed(target) : ActionOutcome::notTrusted();
    }

    // Each pass reads the frame back and writes the target again if it is too far off. An
    // unreadable frame ends the loop, as there is nothing to compare.
    for (int attempt = 0; attempt < verifyAttempts; ++attempt) {
        const auto frame = windows->frame(handle);
        if (!frame || frame->approximatelyEquals(target, compliedTolerance)) {
            break;
        }
        windows->setFrame(target, handle);
    }

    // The application kept a size of its own: centre that size on the target.
    if (const auto frame = windows->frame(handle); frame
        && (differsBy(frame->width(), target.width(), compliedTolerance)
            || differsBy(frame->height(), target.height(), compliedTolerance))) {
        // For a target 720 wide where the window kept 714, the difference of 6 exceeds 2, so the
        // 714 is retained and only the origin is worked out anew.
        const CGSize kept{frame->width(), frame->height()};
        const CGRect anchored{FrameWritePlanner::anchoredOrigin(kept, target, visible), kept};
        // Skips the extra write when the window already stands within one unit of the anchored
        // origin on both axes.
        if (isWritable(anchored)
            && (differsBy(frame->origin.x, anchored.origin.x, alreadyThereTolerance)
                || differsBy(frame->origin.y, anchored.origin.y, alreadyThereTolerance))) {
            windows->setFrame(anchored, handle);
        }
    }
    return onSuccess;
}

} // namespace movlet
