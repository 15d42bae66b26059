/*
 * Turns the samples of one condition into a printed report: a table of latencies per action and
 * path, then ratios of medians against their goals, then the tray app's ratio where it applies,
 * then the time Movlet spends in each step. Everything rests on median and percentile, which sort
 * a copy of their input, so the caller's samples keep their order.
 */
#include "LatencyReport.h"

#include <algorithm>
#include <cstdio>

namespace movlet::bench {

namespace {

// Positions in ActionResult::paths. The ratios index it with these, so each action must bring at
// least the first three, in this order; the tray app's entry may be absent.
constexpr std::size_t movletIndex = 0, pipelineIndex = 1, floorIndex = 2, trayIndex = 3;

std::string verdict(bool met) { return met ? "met" : "MISSED"; }

// Collects the one number that pick takes from each sample, with call counts widened to double, so
// a median of 2 and 3 calls is 2.5.
template <typename Pick>
double medianOf(const std::vector<StepSample>& samples, Pick pick)
{
    Samples values;
    for (const StepSample& s : samples) {
        values.push_back(pick(s));
    }
    return median(values);
}

void printSteps(const ActionResult& a)
{
    if (a.movletSteps.empty()) {
        return;
    }
    std::printf("  %-6s delivery %5.2f", a.action.c_str(), medianOf(a.movletSteps, [](const StepSample& s) {
                    return s.delivery;
                }));
    double stepsTotal = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(Step::count); ++i) {
        const double ms = medianOf(a.movletSteps, [i](const StepSample& s) { return s.milliseconds[i]; });
        const double calls = medianOf(a.movletSteps, [i](const StepSample& s) { return s.calls[i]; });
        stepsTotal += ms;
        std::printf(" | %s %5.2f (%g)", std::string(stepName(static_cast<Step>(i))).c_str(), ms, calls);
    }
    const double perform = medianOf(a.movletSteps, [](const StepSample& s) { return s.perform; });
    // The part of the dispatch that no step accounts for. The medians are taken separately, so
    // their sum can exceed perform: steps of 3 and 2.5 ms against a perform of 5 would leave -0.5,
    // which is shown as 0.
    std::printf(" | other %5.2f | perform %5.2f\n", std::max(0.0, perform - stepsTotal), perform);
}

} // namespace

double percentile(Samples samples, double fraction)
{
    if (samples.empty()) {
        return 0;
    }
    std::sort(samples.begin(), samples.end());
    // Rounds to the nearest rank instead of interpolating: with 10 samples, 0.9 gives 8.1 + 0.5 =
    // 8.6, so index 8, the ninth smallest.
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1) + 0.5);
    return samples[std::min(index, samples.size() - 1)];
}

double median(Samples samples)
{
    if (samples.empty()) {
        return 0;
    }
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    // An even count averages the two middle values: 4, 6, 8 and 10 give 7.
    return n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}

void printCondition(const ConditionResult& condition)
{
    std::printf("\n== %s\n", condition.title.c_str());
    std::printf("  %-6s %-20s %9s %9s %9s %4s %6s  %s\n", "action", "path", "median ms", "p10 ms", "p90 ms", "n",
                "missed", "final frame");
    for (const ActionResult& a : condition.actions) {
        for (const PathResult& p : a.paths) {
            std::printf("  %-6s %-20s %9.2f %9.2f %9.2f %4zu %6d  %s\n", a.action.c_str(), p.path.c_str(),
                        median(p.latency), percentile(p.latency, 0.1), percentile(p.latency, 0.9), p.latency.size(),
                        p.missed, p.finalFrame.c_str());
        }
    }
    std::printf("  ratios of medians:\n");
    for (const ActionResult& a : condition.actions) {
        const double movlet = median(a.paths[movletIndex].latency);
        const double pipeline = median(a.paths[pipelineIndex].latency);
        const double floor = median(a.paths[floorIndex].latency);
        const double overFloor = floor > 0 ? movlet / floor : 0;
        // Movlet is the divisor here but the dividend over the floor, so a larger value favours
        // it: Movlet at 10 ms, floor at 8 and pipeline at 40 print 1.25x and 4.00x.
        const double pipelineOver = movlet > 0 ? pipeline / movlet : 0;
        std::printf("  %-6s Movlet/floor %5.2fx (goal <= %.1fx: %s)   pipeline/Movlet %5.2fx", a.action.c_str(),
                    overFloor, a.floorGoal, verdict(overFloor <= a.floorGoal).c_str(), pipelineOver);
        if (a.pipelineGoal) {
            std::printf(" (goal >= %.1fx: %s)", *a.pipelineGoal, verdict(pipelineOver >= *a.pipelineGoal).c_str());
        }
        std::printf("\n");
    }
    for (const ActionResult& a : condition.actions) {
        if (!a.trayGoal || a.paths.size() <= trayIndex) {
            continue;
        }
        const double movlet = median(a.paths[movletIndex].latency);
        const double tray = median(a.paths[trayIndex].latency);
        const double overMovlet = movlet > 0 ? tray / movlet : 0;
        std::printf("  %-6s tray app/Movlet %5.2fx (goal < %.2fx: %s)\n", a.action.c_str(), overMovlet, *a.trayGoal,
                    verdict(overMovlet < *a.trayGoal).c_str());
    }
    std::printf("  Movlet's steps, median ms per press (median calls); settle = the call that waits for the window "
                "manager after a write:\n");
    for (const ActionResult& a : condition.actions) {
        printSteps(a);
    }
}

} // namespace movlet::bench
