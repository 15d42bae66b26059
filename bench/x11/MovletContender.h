#pragma once

#include "Contender.h"
#include "StepLedger.h"
#include "X11Drivers.h"
#include "app/AppEnvironment.h"

#include <memory>
#include <optional>

namespace movlet::bench {

// Movlet's resident path in this process: the X11 hotkey service feeds the
// hotkey center, which performs the action through the environment, the
// window controller and the accessibility window provider. The accessibility
// interface and the displays are wrapped so each step's time shows.
class MovletContender final : public Contender {
public:
    // Over the X server DISPLAY names; leaves the shortcuts held.
    static std::unique_ptr<MovletContender> start(std::string& error);

    std::string_view name() const override { return "Movlet (resident)"; }
    bool arm(std::string& error) override;
    bool disarm(std::string& error) override;
    int eventDescriptor() const override;
    void dispatch() override;

    // Clears the ledger for the next action.
    void begin();
    const StepLedger& steps() const { return ledger; }
    // From the event dispatch that ran the action to its end.
    std::optional<StepLedger::Clock::duration> performTime() const { return perform; }

private:
    MovletContender() = default;

    StepLedger ledger;
    std::optional<StepLedger::Clock::duration> perform;
    X11Backend backend;
    std::shared_ptr<AppEnvironment> environment;
};

} // namespace movlet::bench
