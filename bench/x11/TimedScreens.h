#pragma once

#include "StepLedger.h"
#include "geometry/DisplayInfo.h"

#include <memory>

namespace movlet::bench {

// Books the time of every display read (monitors and struts) in the ledger.
class TimedScreens final : public ScreenProviding {
public:
    TimedScreens(std::shared_ptr<ScreenProviding> inner, StepLedger& ledger) : inner(std::move(inner)), ledger(ledger)
    {
    }

    std::vector<DisplayInfo> displays() const override
    {
        const auto start = StepLedger::Clock::now();
        auto result = inner->displays();
        ledger.add(Step::screens, start, StepLedger::Clock::now());
        return result;
    }

private:
    std::shared_ptr<ScreenProviding> inner;
    StepLedger& ledger;
};

} // namespace movlet::bench
