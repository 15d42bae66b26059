// Hotkey-to-frame latency: Movlet's resident path, sxhkd + xdotool, the bare
// request and, when it is built, the movlet tray application, pressed through
// XTest in turn on one private openbox session, measured until the xterm's
// ConfigureNotify shows the final frame.

#include "Crowd.h"
#include "FloorContender.h"
#include "FrameObserver.h"
#include "Keyboard.h"
#include "LatencyReport.h"
#include "MovletContender.h"
#include "PipelineContender.h"
#include "TrayContender.h"
#include "XSession.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <poll.h>

using namespace movlet;
using namespace movlet::bench;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto pressTimeout = 1s;
constexpr auto quietPeriod = 30ms;
constexpr auto learnQuietPeriod = 100ms;
constexpr auto quietTimeout = 3s;
// After a program's unmeasured first action: longer than it keeps what it read
// for one action (half a second), so the measured press meets it idle.
constexpr auto warmUpRest = 1s;
// The built tray application; empty when it was not built.
constexpr std::string_view trayProgram = MOVLET_TRAY_PROGRAM;
constexpr double trayGoal = 1.1;

const std::vector<HotKeyPress> measuredKeys{leftHalf, topHalf};

double milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Condition {
    std::string title;
    int crowdWindows = 0; // and the docks, when there are any
    int churn = 0;        // windows another client opens and closes before every press
};

// Everything one session's measurements share.
struct Rig {
    std::unique_ptr<test::XSession> session;
    std::unique_ptr<Crowd> crowd;
    test::XSession::Client xterm;
    std::int32_t left = 0, right = 0, top = 0, bottom = 0; // the xterm's decorations
    std::unique_ptr<FrameObserver> observer;
    std::unique_ptr<Keyboard> keyboard;
    std::unique_ptr<MovletContender> movlet;
    std::unique_ptr<PipelineContender> pipeline;
    std::unique_ptr<FloorContender> floor;
    std::unique_ptr<TrayContender> tray;
    Contender* armed = nullptr;

    // Where every press starts from: 100x30 cells, away from every target.
    ClientGeometry start() const { return {360 + left, 240 + top, 604, 394}; }

    std::string outerText(const ClientGeometry& g) const
    {
        return ClientGeometry{g.x - left, g.y - top, g.width + left + right, g.height + top + bottom}.text();
    }
};

// Dispatches for `contender` until `done` holds or `deadline` passes.
bool pumpUntil(Rig& rig, Contender& contender, const std::function<bool()>& done, Clock::time_point deadline)
{
    for (;;) {
        // Dispatched on every turn too: an event the connection has already
        // read leaves its descriptor quiet.
        contender.dispatch();
        if (done()) {
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            return false;
        }
        pollfd fds[] = {{rig.observer->readyDescriptor(), POLLIN, 0}, {contender.eventDescriptor(), POLLIN, 0}};
        ::poll(fds, contender.eventDescriptor() >= 0 ? 2 : 1, static_cast<int>(std::min<long long>(left, 5)));
    }
}

bool awaitQuiet(Rig& rig, Contender& contender, Clock::duration period, Clock::time_point since)
{
    return pumpUntil(
        rig, contender, [&] { return Clock::now() - std::max(rig.observer->lastEventAt(), since) >= period; },
        Clock::now() + quietTimeout);
}

bool switchTo(Rig& rig, Contender& contender, std::string& error)
{
    if (rig.armed == &contender) {
        return true;
    }
    if (rig.armed && !rig.armed->disarm(error)) {
        return false;
    }
    rig.armed = nullptr;
    if (!contender.arm(error)) {
        return false;
    }
    rig.armed = &contender;
    return true;
}

// Puts the xterm back where every press starts and waits until it rests.
bool resetWindow(Rig& rig, Contender& contender)
{
    const ClientGeometry start = rig.start();
    rig.observer->expect(start);
    if (rig.observer->current() != start) {
        MoveResizeRequest{360, 240, start.width, start.height}.send(
            rig.session->connection(), rig.session->root(), rig.session->atom("_NET_MOVERESIZE_WINDOW"),
            rig.xterm.window);
        if (!pumpUntil(rig, contender, [&] { return rig.observer->current() == start; }, Clock::now() + 2s)) {
            return false;
        }
    }
    return awaitQuiet(rig, contender, quietPeriod, Clock::now());
}

// Presses the shortcut and waits until the window has moved and come to rest.
bool pressAndSettle(Rig& rig, Contender& contender, const HotKeyPress& key, std::string& error)
{
    const auto pressed = rig.keyboard->press(key);
    const bool moved = pumpUntil(
        rig, contender,
        [&] {
            const auto last = rig.observer->lastEventAt();
            return last > pressed && Clock::now() - last >= learnQuietPeriod;
        },
        pressed + quietTimeout);
    rig.keyboard->release(key);
    if (!moved) {
        error = std::string(contender.name()) + " did not move the window for " + std::string(key.action);
    }
    return moved;
}

// Hands the shortcuts to `contender` and puts the window at its start. A
// program that has just started does the action once unmeasured first, then rests.
bool prepare(Rig& rig, Contender& contender, const HotKeyPress& key, std::string& error)
{
    const bool fresh = rig.armed != &contender;
    if (!switchTo(rig, contender, error)) {
        return false;
    }
    const bool ready = !fresh || !contender.startsCold()
        || (resetWindow(rig, contender) && pressAndSettle(rig, contender, key, error)
            && awaitQuiet(rig, contender, warmUpRest, Clock::now()));
    if (!ready || !resetWindow(rig, contender)) {
        error = error.empty() ? "the window did not return to its start" : error;
        return false;
    }
    return true;
}

// Presses the shortcut and returns where the window came to rest.
std::optional<ClientGeometry> learnFinal(Rig& rig, Contender& contender, const HotKeyPress& key, std::string& error)
{
    if (!prepare(rig, contender, key, error) || !pressAndSettle(rig, contender, key, error)) {
        return std::nullopt;
    }
    return rig.observer->current();
}

struct Press {
    Clock::time_point pressed;
    std::optional<Clock::time_point> reached; // nothing when the frame never showed
};

// One press, from the key going out to the xterm's ConfigureNotify showing
// `final`; nothing when the press could not even be set up.
std::optional<Press> measure(Rig& rig, Contender& contender, const HotKeyPress& key, const ClientGeometry& final,
                             int churn, std::string& error)
{
    if (churn > 0 && !rig.crowd->churn(*rig.session, churn, error)) {
        return std::nullopt;
    }
    if (!prepare(rig, contender, key, error)) {
        return std::nullopt;
    }
    if (&contender == rig.movlet.get()) {
        rig.movlet->begin();
    }
    rig.observer->expect(final);
    Press press{rig.keyboard->press(key), std::nullopt};
    pumpUntil(rig, contender, [&] { return rig.observer->reachedAt().has_value(); }, press.pressed + pressTimeout);
    rig.keyboard->release(key);
    press.reached = rig.observer->reachedAt();
    // Whatever the path still does afterwards must not spill into the next press.
    awaitQuiet(rig, contender, quietPeriod, Clock::now());
    return press;
}

StepSample stepSample(const MovletContender& movlet, Clock::time_point pressed)
{
    StepSample s;
    const StepLedger& ledger = movlet.steps();
    for (std::size_t i = 0; i < s.milliseconds.size(); ++i) {
        s.milliseconds[i] = milliseconds(ledger.total(static_cast<Step>(i)));
        s.calls[i] = ledger.calls(static_cast<Step>(i));
    }
    s.delivery = ledger.firstCallAt() ? milliseconds(*ledger.firstCallAt() - pressed) : 0;
    s.perform = movlet.performTime() ? milliseconds(*movlet.performTime()) : 0;
    return s;
}

bool setUp(Rig& rig, const Condition& condition, std::string& error)
{
    test::XSession::Options options;
    options.openboxConfig = test::XSession::openboxConfigWithoutKeyBindings();
    if (condition.crowdWindows > 0) {
        // Each crowd window has a client of its own.
        options.maxClients = condition.crowdWindows > 400 ? 2048 : 512;
    }
    rig.session = test::XSession::start(options, &error);
    if (!rig.session) {
        return false;
    }
    if (condition.crowdWindows > 0
        && !(rig.crowd = Crowd::populate(*rig.session, condition.crowdWindows, error))) {
        return false;
    }
    // Last, so that it is the focused window.
    const auto xterm = rig.session->spawnXterm({"-geometry", "100x30+360+240"});
    if (!xterm) {
        error = "xterm did not come up";
        return false;
    }
    rig.xterm = *xterm;
    const auto extents = rig.session->property32(rig.xterm.window, "_NET_FRAME_EXTENTS");
    if (extents.size() < 4) {
        error = "the xterm has no frame extents";
        return false;
    }
    rig.left = static_cast<std::int32_t>(extents[0]);
    rig.right = static_cast<std::int32_t>(extents[1]);
    rig.top = static_cast<std::int32_t>(extents[2]);
    rig.bottom = static_cast<std::int32_t>(extents[3]);
    if (!(rig.observer = FrameObserver::watch(rig.session->display(), rig.xterm.window, error))
        || !(rig.keyboard = Keyboard::open(rig.session->display(), error))) {
        return false;
    }
    ::setenv("DISPLAY", rig.session->display().c_str(), 1);
    if (!(rig.movlet = MovletContender::start(error))) {
        return false;
    }
    rig.armed = rig.movlet.get();
    return true;
}

std::optional<ConditionResult> runCondition(const Condition& condition, int iterations, std::string& error)
{
    Rig rig;
    if (!setUp(rig, condition, error)) {
        return std::nullopt;
    }
    // Movlet decides the final frames; the other paths are given the same ones.
    std::map<std::string_view, ClientGeometry> finals;
    std::vector<Binding> bindings;
    for (const HotKeyPress& key : measuredKeys) {
        const auto final = learnFinal(rig, *rig.movlet, key, error);
        if (!final) {
            return std::nullopt;
        }
        finals[key.action] = *final;
        bindings.push_back({key, MoveResizeRequest::placing(*final, rig.left, rig.top)});
    }
    if (!rig.movlet->disarm(error)) {
        return std::nullopt;
    }
    rig.armed = nullptr;
    if (!(rig.pipeline = PipelineContender::launch(*rig.session, bindings, error))) {
        return std::nullopt;
    }
    rig.armed = rig.pipeline.get();
    if (!(rig.floor = FloorContender::connect(rig.session->display(), rig.xterm.window, bindings, error))) {
        return std::nullopt;
    }
    std::vector<Contender*> contenders{rig.movlet.get(), rig.pipeline.get(), rig.floor.get()};
    if (!trayProgram.empty()) {
        if (!(rig.tray = TrayContender::prepare(*rig.session, std::string(trayProgram), measuredKeys, error))) {
            return std::nullopt;
        }
        contenders.push_back(rig.tray.get());
    }

    ConditionResult result{condition.title, {}};
    // Each path's own resting frame, which should be Movlet's.
    std::map<std::pair<std::size_t, std::string_view>, ClientGeometry> expected;
    for (const HotKeyPress& key : measuredKeys) {
        ActionResult action{std::string(key.action), {}, {}, key.key == leftHalf.key ? 1.3 : 3.0,
                            key.key == leftHalf.key ? std::optional<double>(3.0) : std::nullopt,
                            rig.tray ? std::optional<double>(trayGoal) : std::nullopt};
        for (std::size_t c = 0; c < contenders.size(); ++c) {
            const auto final = learnFinal(rig, *contenders[c], key, error);
            if (!final) {
                return std::nullopt;
            }
            expected[{c, key.action}] = *final;
            std::string shown = rig.outerText(*final);
            if (*final != finals[key.action]) {
                shown += " (Movlet: " + rig.outerText(finals[key.action]) + ")";
            }
            action.paths.push_back({std::string(contenders[c]->name()), shown, {}, 0});
        }
        result.actions.push_back(std::move(action));
    }

    for (int i = 0; i < iterations; ++i) {
        for (std::size_t k = 0; k < measuredKeys.size(); ++k) {
            const HotKeyPress& key = measuredKeys[k];
            ActionResult& action = result.actions[k];
            // A different path goes first on every round.
            for (std::size_t turn = 0; turn < contenders.size(); ++turn) {
                const std::size_t c = (turn + static_cast<std::size_t>(i) + k) % contenders.size();
                const auto press = measure(rig, *contenders[c], key, expected[{c, key.action}], condition.churn, error);
                if (!press) {
                    return std::nullopt;
                }
                if (!press->reached) {
                    ++action.paths[c].missed;
                    continue;
                }
                action.paths[c].latency.push_back(milliseconds(*press->reached - press->pressed));
                if (contenders[c] == rig.movlet.get()) {
                    action.movletSteps.push_back(stepSample(*rig.movlet, press->pressed));
                }
            }
        }
    }
    return result;
}

int usage()
{
    std::fprintf(stderr, "usage: movlet_x11_latency_bench [--quick | --iterations N]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    int iterations = 40;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) {
            iterations = 3;
        } else if (std::strcmp(argv[i], "--iterations") == 0 && i + 1 < argc) {
            iterations = std::atoi(argv[++i]);
            if (iterations <= 0) {
                return usage();
            }
        } else {
            return usage();
        }
    }
    // Movlet refuses Wayland sessions; these servers are X only.
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("XDG_SESSION_TYPE");

    std::printf("Hotkey -> final ConfigureNotify of an xterm, openbox on Xvfb 1440x900, %d presses per path and "
                "action, interleaved.\n",
                iterations);
    const std::vector<Condition> conditions{
        {"plain desktop"},
        {"300 extra mapped windows and 10 docks with struts (Xvfb -maxclients 512)", 300},
        {"300 windows and 10 docks, 20 windows opened and closed before every press", 300, 20},
        {"1000 windows and 10 docks, 20 windows opened and closed before every press (Xvfb -maxclients 2048)", 1000,
         20},
    };
    int status = 0;
    for (const Condition& condition : conditions) {
        std::string error;
        const auto result = runCondition(condition, iterations, error);
        if (!result) {
            std::fprintf(stderr, "movlet_x11_latency_bench: %s: %s\n", condition.title.c_str(), error.c_str());
            status = 1;
            continue;
        }
        printCondition(*result);
        std::fflush(stdout);
    }
    return status;
}
