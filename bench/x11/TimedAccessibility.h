/*
 * Wraps an accessibility back end so that its calls can be timed without changing their results.
 * The overrides pick a step and hand the inner call to timed, which takes the clock on both sides
 * and adds the difference to the ledger. Prompting for trust and opening a write group are
 * forwarded untimed.
 */
#pragma once

#include "StepLedger.h"
#include "accessibility/Accessibility.h"

#include <memory>

namespace movlet::bench {

// Passes every call through to the real back end and books its time in the
// ledger under the step it stands for.
class TimedAccessibility final : public Accessibility {
public:
    TimedAccessibility(std::shared_ptr<Accessibility> inner, StepLedger& ledger)
        : inner(std::move(inner)), ledger(ledger)
    {
    }

    bool isProcessTrusted() const override;
    void promptForTrust() override { inner->promptForTrust(); }
    std::optional<std::string> untrustedReason() const override;
    AXCopyResult copyAttributeValue(const AXUIElement& element, std::string_view attribute) override;
    AXError setAttributeValue(const AXUIElement& element, std::string_view attribute, const AXValue& value) override;
    AXSettableResult isAttributeSettable(const AXUIElement& element, std::string_view attribute) override;
    void beginWriteGroup(const AXUIElement& window) override { inner->beginWriteGroup(window); }
    AXError endWriteGroup(const AXUIElement& window) override;
    std::vector<RunningApplication> runningApplications() override;
    std::optional<RunningApplication> frontmostApplication() override;
    std::optional<RunningApplication> systemService() override;

private:
    // The call must return a value, since the result is held while the time is booked. It can be
    // const because the ledger is a reference, so adding to it leaves this object unchanged.
    template <typename Call>
    auto timed(Step step, Call&& call) const
    {
        const auto start = StepLedger::Clock::now();
        auto result = call();
        ledger.add(step, start, StepLedger::Clock::now());
        return result;
    }

    std::shared_ptr<Accessibility> inner;
    // Not owned: the ledger must outlive this wrapper.
    StepLedger& ledger;
};

} // namespace movlet::bench
