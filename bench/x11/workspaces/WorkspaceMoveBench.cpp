// One workspace move of an xterm with the view following, there and back,
// and one refused at the first workspace, on a private session per window
// manager with four desktops.

#include "X11Accessibility.h"
#include "X11Connection.h"
#include "X11ScreenProvider.h"
#include "X11SpaceMover.h"
#include "XSession.h"

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>

using namespace movlet;

namespace {

// Owns a private X session together with the mover that acts on it. Members are destroyed in
// reverse order of declaration, so the mover goes before the session whose display it was
// connected to; keep the session declared first.
struct Rig {
    std::unique_ptr<test::XSession> session;
    std::unique_ptr<X11SpaceMover> mover;

    // Builds the rig in stages and gives up at the first one that fails, returning nothing with
    // the partly built rig destroyed on the way out.
    static std::optional<Rig> start(const std::string& windowManager, std::string& error)
    {
        test::XSession::Options options;
        options.windowManager = windowManager;
        options.openboxConfig = test::XSession::openboxConfigWithoutKeyBindings(4);
        Rig rig;
        rig.session = test::XSession::start(options, &error);
        if (!rig.session) {
            return std::nullopt;
        }
        // An empty property counts as not ready yet, which also keeps count[0] from being read on
        // an empty list.
        const bool fourDesktops = rig.session->waitUntil([&] {
            const auto count = rig.session->property32(rig.session->root(), "_NET_NUMBER_OF_DESKTOPS");
            return !count.empty() && count[0] == 4;
        });
        // The xterm is spawned only once the four desktops are there, because the left operand
        // decides first.
        if (!fourDesktops || !rig.session->spawnXterm()) {
            error = windowManager + " has no four desktops or no xterm";
            return std::nullopt;
        }
        auto connection = X11Connection::open(rig.session->display().c_str(), &error);
        if (!connection) {
            return std::nullopt;
        }
        auto accessibility = std::make_shared<X11Accessibility>(connection, std::map<std::string, std::string>{});
        auto screens = std::make_shared<X11ScreenProvider>(connection);
        auto windows = std::make_shared<AccessibilityWindowProvider>(accessibility, screens, "/bench/movlet");
        rig.mover = std::make_unique<X11SpaceMover>(connection, windows, [] { return true; });
        return rig;
    }
};

// Nothing, after marking the run skipped, when the session does not start.
std::optional<Rig> startOrSkip(benchmark::State& state, const std::string& windowManager)
{
    std::string error;
    auto rig = Rig::start(windowManager, error);
    if (!rig) {
        state.SkipWithError(error.c_str());
    }
    return rig;
}

void moveThereAndBack(benchmark::State& state, const std::string& windowManager)
{
    auto rig = startOrSkip(state, windowManager);
    if (!rig) {
        return;
    }
    // Next and then previous make one iteration, so a pair that succeeds ends on the desktop it
    // began on and the next pass starts from the same state. If the first move is not attempted,
    // the second is not made.
    for (auto _ : state) {
        const bool moved = rig->mover->moveFocusedWindow(SpaceDirection::next) == SpaceMoveResult::attempted
            && rig->mover->moveFocusedWindow(SpaceDirection::previous) == SpaceMoveResult::attempted;
        if (!moved) {
            state.SkipWithError("a move was not attempted");
            // SkipWithError does not leave the loop by itself, so the function has to return here.
            return;
        }
    }
    // Each iteration counts as two items, so 50 iterations report 100 moves.
    state.SetItemsProcessed(state.iterations() * 2);
}

void refusedAtTheFirstWorkspace(benchmark::State& state, const std::string& windowManager)
{
    auto rig = startOrSkip(state, windowManager);
    if (!rig) {
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(rig->mover->moveFocusedWindow(SpaceDirection::previous));
    }
}

} // namespace

// Wall-clock time is used because the X server and the window manager work in other processes,
// whose time this process's CPU clock would miss.
BENCHMARK_CAPTURE(moveThereAndBack, openbox, std::string("openbox"))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(moveThereAndBack, fluxbox, std::string("fluxbox"))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(refusedAtTheFirstWorkspace, openbox, std::string("openbox"))
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

BENCHMARK_MAIN();
