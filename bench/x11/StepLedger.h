#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string_view>

namespace movlet::bench {

// Where one action's time goes, as seen from outside the product.
enum class Step : std::size_t { find, read, write, settle, verify, screens, trust, count };

std::string_view stepName(Step step);

// Accumulates the time of each step of one action. The X11 back end sends
// the writes of one frame together and waits for them inside the next read
// of the window, so that read counts as the settle.
class StepLedger {
public:
    using Clock = std::chrono::steady_clock;

    void begin();
    void add(Step step, Clock::time_point start, Clock::time_point end);

    // What a call on a window stands for at this point of the action.
    Step windowRead();
    Step windowWrite();

    std::optional<Clock::time_point> firstCallAt() const { return firstCall; }
    Clock::duration total(Step step) const { return totals[static_cast<std::size_t>(step)]; }
    int calls(Step step) const { return counts[static_cast<std::size_t>(step)]; }

private:
    std::array<Clock::duration, static_cast<std::size_t>(Step::count)> totals{};
    std::array<int, static_cast<std::size_t>(Step::count)> counts{};
    std::optional<Clock::time_point> firstCall;
    bool wrote = false;
    bool unsettled = false;
};

} // namespace movlet::bench
