/*
 * Chooses the step under which each forwarded call is booked. Calls on an application element have
 * a fixed step, while those on other elements ask the ledger, whose answer depends on the writes
 * so far. Asking also changes the ledger's state, so each call must ask exactly once.
 */
#include "TimedAccessibility.h"

namespace movlet::bench {

bool TimedAccessibility::isProcessTrusted() const
{
    return timed(Step::trust, [&] { return inner->isProcessTrusted(); });
}

std::optional<std::string> TimedAccessibility::untrustedReason() const
{
    return timed(Step::trust, [&] { return inner->untrustedReason(); });
}

AXCopyResult TimedAccessibility::copyAttributeValue(const AXUIElement& element, std::string_view attribute)
{
    if (element.isApplication()) {
        // Looking up the focused window or the children is part of finding the target; other
        // application attributes are plain reads.
        const bool finding = attribute == AXAttribute::focusedWindow || attribute == AXAttribute::children;
        return timed(finding ? Step::find : Step::read, [&] { return inner->copyAttributeValue(element, attribute); });
    }
    return timed(ledger.windowRead(), [&] { return inner->copyAttributeValue(element, attribute); });
}

AXError TimedAccessibility::setAttributeValue(const AXUIElement& element, std::string_view attribute,
                                              const AXValue& value)
{
    const Step step = element.isApplication() ? Step::write : ledger.windowWrite();
    return timed(step, [&] { return inner->setAttributeValue(element, attribute, value); });
}

// Closing a group counts as a window write, so the next window read is booked as the settle even
// if reads came between the writes and this call.
AXError TimedAccessibility::endWriteGroup(const AXUIElement& window)
{
    return timed(ledger.windowWrite(), [&] { return inner->endWriteGroup(window); });
}

AXSettableResult TimedAccessibility::isAttributeSettable(const AXUIElement& element, std::string_view attribute)
{
    // On a window this query counts as a read too, and can therefore be the one booked as the
    // settle.
    const Step step = element.isApplication() ? Step::read : ledger.windowRead();
    return timed(step, [&] { return inner->isAttributeSettable(element, attribute); });
}

std::vector<RunningApplication> TimedAccessibility::runningApplications()
{
    return timed(Step::find, [&] { return inner->runningApplications(); });
}

std::optional<RunningApplication> TimedAccessibility::frontmostApplication()
{
    return timed(Step::find, [&] { return inner->frontmostApplication(); });
}

std::optional<RunningApplication> TimedAccessibility::systemService()
{
    return timed(Step::find, [&] { return inner->systemService(); });
}

} // namespace movlet::bench
