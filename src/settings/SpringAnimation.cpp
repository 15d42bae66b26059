/*
 * Moves a set of numbers toward a goal as a damped spring, one component at a time, and signals
 * after each change. Animating starts a frame timer whose ticks pass the measured elapsed time to
 * the simulation, which stops the timer once the components have come to rest. The value, velocity
 * and goal vectors are indexed together, so they must keep the same length.
 */
#include "SpringAnimation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace movlet {

namespace {

constexpr double settledDistance = 1e-3;
constexpr double settledSpeed = 1e-2;
constexpr double maxStep = 1.0 / 240.0;
constexpr int frameMilliseconds = 16;

} // namespace

// With unit mass, response 0.35 and damping fraction 0.8 give a stiffness of about 322 and a
// damping of about 28.7, which is 0.8 of critical. Response must not be zero, since both divide by
// it.
SpringAnimation::SpringAnimation(double response, double dampingFraction, QObject* parent)
    : QObject(parent),
      stiffness(std::pow(2 * std::numbers::pi / response, 2)),
      damping(4 * std::numbers::pi * dampingFraction / response)
{
    timer.setInterval(frameMilliseconds);
    timer.setTimerType(Qt::PreciseTimer);
    connect(&timer, &QTimer::timeout, this, &SpringAnimation::tick);
}

void SpringAnimation::animateTo(std::vector<double> target)
{
    if (current.size() != target.size()) {
        jumpTo(std::move(target));
        return;
    }
    if (target == goal) {
        return;
    }
    goal = std::move(target);
    // A running timer keeps its clock, so retargeting loses no time; a fresh start resets it, or
    // the idle time would count as the first frame.
    if (!timer.isActive()) {
        clock.start();
        timer.start();
    }
}

void SpringAnimation::jumpTo(std::vector<double> value)
{
    timer.stop();
    current = value;
    goal = std::move(value);
    velocity.assign(current.size(), 0.0);
    emit valueChanged();
}

void SpringAnimation::advance(double seconds)
{
    bool settled = true;
    // A 16 ms frame runs as three steps of 1/240 s and a shorter fourth.
    while (seconds > 0) {
        const double dt = std::min(seconds, maxStep);
        seconds -= dt;
        for (std::size_t i = 0; i < current.size(); ++i) {
            // Semi-implicit Euler stays stable at these step sizes.
            const double acceleration = -stiffness * (current[i] - goal[i]) - damping * velocity[i];
            velocity[i] += acceleration * dt;
            current[i] += velocity[i] * dt;
        }
    }
    for (std::size_t i = 0; i < current.size(); ++i) {
        // Non-finite targets would never settle; they are taken as they are.
        if (!std::isfinite(current[i]) || !std::isfinite(goal[i]) ||
            (std::abs(current[i] - goal[i]) < settledDistance && std::abs(velocity[i]) < settledSpeed)) {
            continue;
        }
        settled = false;
    }
    if (settled) {
        timer.stop();
        // Landing exactly on the goal removes the leftover error below the thresholds.
        current = goal;
        velocity.assign(current.size(), 0.0);
    }
    emit valueChanged();
}

void SpringAnimation::tick()
{
    const double elapsed = static_cast<double>(clock.restart()) / 1000.0;
    // A stalled event loop must not make the spring jump through its target.
    advance(std::min(elapsed, 0.1));
}

} // namespace movlet
