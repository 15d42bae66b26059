// The hot path of every action: the frame arithmetic, the whole controller
// pipeline against the in-memory drivers, and the settings document.

#include "geometry/FrameCalculator.h"
#include "model/PreferencesCoding.h"
#include "window/FakeWindowProvider.h"
#include "window/WindowController.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace movlet;

namespace {

const DisplayInfo mainDisplay{1, {0, 0, 1440, 900}, {0, 25, 1440, 875}};
const DisplayInfo rightDisplay{2, {1440, 0, 1920, 1080}, {1440, 0, 1920, 1080}};

void frameForAction(benchmark::State& state)
{
    // The benchmark argument is an index into allWindowActions, so each action is timed and
    // reported as a run of its own.
    const WindowAction action = allWindowActions[static_cast<std::size_t>(state.range(0))];
    const FrameCalculator calculator(true);
    const Preferences preferences;
    const LayoutConfig config = preferences.layoutConfig();
    const CenterResizeMode mode = preferences.centerResizeMode();
    CGRect current{100, 100, 800, 600};
    for (auto _ : state) {
        // Passing the input through DoNotOptimize makes the compiler assume it may have changed.
        // Without this, a frame computed from the same values could be worked out once and lifted
        // out of the loop.
        benchmark::DoNotOptimize(current);
        auto frame = calculator.frame(action, mainDisplay, current, config, mode);
        benchmark::DoNotOptimize(frame);
    }
    state.SetLabel(std::string(rawValue(action)));
}
// DenseRange includes both ends, hence the - 1: a list of 10 actions would run indexes 0 to 9, and
// index 10 would read past the end.
BENCHMARK(frameForAction)->DenseRange(0, static_cast<int>(allWindowActions.size()) - 1);

void frameMovingToDisplay(benchmark::State& state)
{
    const FrameCalculator calculator(true);
    CGRect current{100, 125, 720, 400};
    for (auto _ : state) {
        benchmark::DoNotOptimize(current);
        auto frame = calculator.frameMovingToDisplay(current, mainDisplay, rightDisplay, state.range(0) != 0);
        benchmark::DoNotOptimize(frame);
    }
    state.SetLabel(state.range(0) != 0 ? "proportional" : "keeps size");
}
BENCHMARK(frameMovingToDisplay)->Arg(0)->Arg(1);

// The controller's callback captures this, so a pipeline must stay at the address where it was
// built; the benchmark therefore holds it through a unique_ptr and replaces it whole. The member
// order matters too: windows and preferences are initialised before the controller that uses them.
// Sharing the window provider lets the benchmark count the writes the controller makes.
struct InMemoryPipeline {
    std::shared_ptr<FakeWindowProvider> windows =
        std::make_shared<FakeWindowProvider>(CGRect{100, 100, 800, 600}, true, true);
    Preferences preferences;
    WindowController controller{windows,
                                std::make_shared<StaticScreenProvider>(std::vector<DisplayInfo>{mainDisplay}),
                                FrameCalculator(true),
                                std::make_unique<SnapBackStore>(200),
                                std::make_unique<UnsupportedSpaceMover>(),
                                [this] { return preferences; }};
};

// Alternating left and right so that every iteration really writes.
void performAlternatingHalves(benchmark::State& state)
{
    // The fake keeps every write; start afresh now and then so memory stays flat.
    constexpr std::size_t writesPerPipeline = 1 << 16;
    auto pipeline = std::make_unique<InMemoryPipeline>();
    bool left = true;
    for (auto _ : state) {
        const ActionOutcome outcome = pipeline->controller.perform(left ? WindowAction::left : WindowAction::right);
        benchmark::DoNotOptimize(outcome);
        left = !left;
        // The limit counts recorded writes, not iterations: at 65536 the pipeline is replaced.
        // Timing is paused around this because freeing the old records and building a new
        // controller is not part of an action's cost.
        if (pipeline->windows->setFrames().size() >= writesPerPipeline) {
            state.PauseTiming();
            pipeline = std::make_unique<InMemoryPipeline>();
            state.ResumeTiming();
        }
    }
    if (pipeline->windows->setFrames().empty()) {
        state.SkipWithError("nothing was written");
    }
}
BENCHMARK(performAlternatingHalves);

void preferencesEncodeDecode(benchmark::State& state)
{
    const Preferences preferences;
    for (auto _ : state) {
        const auto document = PreferencesCoding::encode(preferences);
        const auto decoded = PreferencesCoding::decode(document.value());
        // Using the decoded result keeps the round trip from being discarded as dead code.
        benchmark::DoNotOptimize(decoded.ok());
    }
}
BENCHMARK(preferencesEncodeDecode);

} // namespace

BENCHMARK_MAIN();
