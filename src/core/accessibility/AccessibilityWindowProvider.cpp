/*
 * Finds the frontmost application's focused window and reads or changes its frame through an
 * Accessibility back end. focusedWindow() hands out a handle holding the element and its process
 * id; frame(), setFrame() and sizeStep() take it back and give an empty or false result for a
 * handle of another type. A frame write first reads the current frame, lets FrameWritePlanner
 * choose the order of the size and position steps, then runs them as one write group while certain
 * application attributes are switched off. A refused attribute write or group end is logged as a
 * warning.
 */
#include "accessibility/AccessibilityWindowProvider.h"

#include "accessibility/AXFrameReading.h"
#include "geometry/FrameWritePlanner.h"
#include "log/Log.h"

#include <limits>
#include <string>
#include <vector>

namespace movlet {

// Built from the process id and window number alone, so two handles fetched at different times for
// one window give the same text. Process 12 with window 7 gives "ax:12:7".
WindowIdentity AccessibilityWindowProvider::AXHandle::identity() const
{
    return "ax:" + std::to_string(element.pid) + ":" + std::to_string(element.window);
}

AccessibilityWindowProvider::AccessibilityWindowProvider(std::shared_ptr<Accessibility> accessibility,
                                                         std::shared_ptr<ScreenProviding> screens,
                                                         std::string bundlePath)
    : accessibility(std::move(accessibility)), screens(std::move(screens)), bundle(std::move(bundlePath))
{
}

// Makes a real call and judges by its answer, because the trust flag alone does not show that
// calls get through. Without a system service to ask, the flag has to decide.
bool AccessibilityWindowProvider::probeAccessible()
{
    const auto service = accessibility->systemService();
    if (!service) {
        return accessibility->isProcessTrusted();
    }
    const AXCopyResult result =
        accessibility->copyAttributeValue(accessibility->createApplication(service->pid), AXAttribute::children);
    // noValue counts as access, since the request was answered even though there were no children.
    // Codes outside these four say nothing clear about permission, so they fall back to the trust
    // flag.
    switch (result.error) {
    case AXErrorCode::success:
    case AXErrorCode::noValue: return true;
    case AXErrorCode::apiDisabled:
    case AXErrorCode::cannotComplete: return false;
    default: return accessibility->isProcessTrusted();
    }
}

std::shared_ptr<WindowHandle> AccessibilityWindowProvider::focusedWindow()
{
    const auto app = accessibility->frontmostApplication();
    if (!app) {
        return nullptr;
    }
    const AXCopyResult result =
        accessibility->copyAttributeValue(accessibility->createApplication(app->pid), AXAttribute::focusedWindow);
    if (result.error != AXErrorCode::success || !result.value) {
        return nullptr;
    }
    // The copied value is a variant, so a successful copy may still hold something other than an
    // element; that also ends in a null handle.
    if (const auto* window = std::get_if<AXUIElement>(&*result.value)) {
        return std::make_shared<AXHandle>(*window, app->pid);
    }
    return nullptr;
}

std::optional<CGRect> AccessibilityWindowProvider::frame(const WindowHandle& window)
{
    const auto* handle = dynamic_cast<const AXHandle*>(&window);
    if (!handle) {
        return std::nullopt;
    }
    return copyFrame(*accessibility, handle->element);
}

// An attribute that cannot be read counts as not full screen, so windows that do not offer it can
// still be moved.
bool AccessibilityWindowProvider::isFullScreen(const AXUIElement& element)
{
    return copyBool(*accessibility, element, AXAttribute::fullScreen).value_or(false);
}

// A failed query counts as settable: the write is then tried and its own error decides. It takes a
// successful query with a negative answer to make setFrame() skip the size.
bool AccessibilityWindowProvider::isSettable(const AXUIElement& element, std::string_view attribute)
{
    const AXSettableResult result = accessibility->isAttributeSettable(element, attribute);
    return result.error != AXErrorCode::success || result.settable;
}

// False when either rectangle lies on no known display, so the planner is told of a crossing just
// when both displays are found and their ids differ.
bool AccessibilityWindowProvider::crossesDisplay(const CGRect& current, const CGRect& target) const
{
    const std::vector<DisplayInfo> displays = screens->orderedDisplays();
    const auto from = displayContaining(displays, current);
    const auto to = displayContaining(displays, target);
    return from && to && from->id != to->id;
}

bool AccessibilityWindowProvider::setFrame(const CGRect& target, const WindowHandle& window)
{
    const auto* handle = dynamic_cast<const AXHandle*>(&window);
    if (!handle) {
        return false;
    }
    const AXUIElement element = handle->element;
    if (isFullScreen(element)) {
        return false;
    }
    const bool sizeSettable = isSettable(element, AXAttribute::size);
    // When the current frame cannot be read, the target stands in for it. The planner then sees no
    // change, and the crossing test compares the target with itself and gives false.
    const CGRect current = frame(window).value_or(target);
    const FrameWriteOrder order = FrameWritePlanner::order(current, target, crossesDisplay(current, target));

    return withEnhancedUserInterfaceDisabled(handle->pid, [&] {
        // Every write is attempted; one refusal fails the whole frame.
        bool ok = true;
        accessibility->beginWriteGroup(element);
        // A window of fixed size skips the size write and counts it as done. The call stands left
        // of "&& ok" here and in the next lambda; the other way round, an earlier refusal would
        // short-circuit the write.
        const auto size = [&] { ok = (!sizeSettable || setSize(element, target.size)) && ok; };
        const auto position = [&] { ok = setPosition(element, target.origin) && ok; };
        switch (order) {
        case FrameWriteOrder::sizeThenPosition:
            size();
            position();
            break;
        case FrameWriteOrder::positionThenSize:
            position();
            size();
            break;
        // The second size write comes after the move, so a size limited at the old place is tried
        // again at the new one. A refused first write still makes the result false, even if the
        // second succeeds.
        case FrameWriteOrder::sizePositionSize:
            size();
            position();
            size();
            break;
        }
        // The group's end has a status of its own, which can fail the frame after the single
        // writes succeeded.
        if (const AXError status = accessibility->endWriteGroup(element); status != AXErrorCode::success) {
            logWriteFailure("frame", status);
            ok = false;
        }
        return ok;
    });
}

// A zero size means that no step is known: the handle is foreign, or the attribute cannot be read.
CGSize AccessibilityWindowProvider::sizeStep(const WindowHandle& window)
{
    const auto* handle = dynamic_cast<const AXHandle*>(&window);
    if (!handle) {
        return {};
    }
    if (!isSettable(handle->element, AXAttribute::size)) {
        // A window that cannot be resized reports an infinite step in both directions, which keeps
        // it apart from the zero size for an unknown step.
        constexpr CGFloat any = std::numeric_limits<CGFloat>::infinity();
        return {any, any};
    }
    return copySize(*accessibility, handle->element, AXAttribute::sizeStep).value_or(CGSize{});
}

bool AccessibilityWindowProvider::setSize(const AXUIElement& element, const CGSize& size)
{
    const auto value = axValueCreate(size);
    if (!value) {
        return false;
    }
    const AXError status = accessibility->setAttributeValue(element, AXAttribute::size, *value);
    if (status != AXErrorCode::success) {
        logWriteFailure("size", status);
        return false;
    }
    return true;
}

bool AccessibilityWindowProvider::setPosition(const AXUIElement& element, const CGPoint& origin)
{
    const auto value = axValueCreate(origin);
    if (!value) {
        return false;
    }
    const AXError status = accessibility->setAttributeValue(element, AXAttribute::position, *value);
    if (status != AXErrorCode::success) {
        logWriteFailure("position", status);
        return false;
    }
    return true;
}

void AccessibilityWindowProvider::logWriteFailure(std::string_view what, AXError status) const
{
    Log::diag("ax", "set " + std::string(what) + " FAILED AXError=" + std::to_string(status) + " "
                        + "(-25211=apiDisabled/no permission, -25204=cannotComplete) " + "bundlePath=" + bundle,
              LogLevel::warning);
}

// Switches off those of the two application attributes that read as true, runs the body, then
// turns the same ones on again. Attributes that were off or unreadable stay untouched, and the
// results of these extra writes do not affect the returned value.
bool AccessibilityWindowProvider::withEnhancedUserInterfaceDisabled(std::int32_t pid, const std::function<bool()>& body)
{
    const AXUIElement app = accessibility->createApplication(pid);
    std::vector<std::string_view> switchedOff;
    for (const std::string_view attribute : {enhancedUIAttribute, manualAccessibilityAttribute}) {
        if (copyBool(*accessibility, app, attribute).value_or(false)) {
            switchedOff.push_back(attribute);
            accessibility->setAttributeValue(app, attribute, AXValue{false});
        }
    }
    const bool result = body();
    for (const std::string_view attribute : switchedOff) {
        accessibility->setAttributeValue(app, attribute, AXValue{true});
    }
    return result;
}

} // namespace movlet
