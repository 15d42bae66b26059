#pragma once

#include "StepLedger.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace movlet::bench {

// Milliseconds, one entry per measured press.
using Samples = std::vector<double>;

double median(Samples samples);
double percentile(Samples samples, double fraction);

// Movlet's steps for one press: time per step, calls per step, and the
// stretches around them.
struct StepSample {
    std::array<double, static_cast<std::size_t>(Step::count)> milliseconds{};
    std::array<int, static_cast<std::size_t>(Step::count)> calls{};
    double delivery = 0; // key press sent -> first call into the accessibility interface
    double perform = 0;  // the dispatch that ran the action, start to end
};

struct PathResult {
    std::string path;
    std::string finalFrame;
    Samples latency;
    int missed = 0;
};

struct ActionResult {
    std::string action;
    std::vector<PathResult> paths; // Movlet, pipeline, floor, then the tray app when it runs
    std::vector<StepSample> movletSteps;
    // The goal for Movlet/floor, and for pipeline/Movlet when there is one.
    double floorGoal = 0;
    std::optional<double> pipelineGoal;
    // The bound for tray app/Movlet, when the tray app runs.
    std::optional<double> trayGoal;
};

struct ConditionResult {
    std::string title;
    std::vector<ActionResult> actions;
};

void printCondition(const ConditionResult& condition);

} // namespace movlet::bench
