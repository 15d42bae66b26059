#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <vector>

namespace movlet {

// A damped spring that carries a set of numbers to their target, keeping its
// velocity when the target moves mid-flight (so a retargeted tile glides on).
// Response is the period of the undamped spring in seconds; a damping
// fraction below 1 overshoots slightly.
class SpringAnimation : public QObject {
    Q_OBJECT
public:
    SpringAnimation(double response, double dampingFraction, QObject* parent = nullptr);

    const std::vector<double>& value() const { return current; }
    const std::vector<double>& target() const { return goal; }
    bool isRunning() const { return timer.isActive(); }

    // Animates from the current value; jumps when there is no current value yet
    // or the number of components changes.
    void animateTo(std::vector<double> target);
    void jumpTo(std::vector<double> value);

    // Advances the simulation by `seconds`; the frame timer calls it.
    void advance(double seconds);

signals:
    void valueChanged();

private:
    void tick();

    double stiffness;
    double damping;
    std::vector<double> current;
    std::vector<double> velocity;
    std::vector<double> goal;
    QTimer timer;
    QElapsedTimer clock;
};

} // namespace movlet
