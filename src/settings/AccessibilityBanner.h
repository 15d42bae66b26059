#pragma once

#include <QTimer>
#include <QWidget>

#include <memory>

class QLabel;

namespace movlet {

class AppEnvironment;

// Above every pane: says why window control is blocked while it is, and
// takes no space while it is not. It checks when it comes on screen and
// every 2 seconds while the window is shown; no timer runs while it is closed.
class AccessibilityBanner : public QWidget {
    Q_OBJECT
public:
    static constexpr int pollMilliseconds = 2000;

    explicit AccessibilityBanner(std::shared_ptr<AppEnvironment> environment, QWidget* parent = nullptr);

    bool isTrusted() const { return trusted; }
    bool isPolling() const { return timer.isActive(); }
    // One check of the permission, as a timer tick does.
    void check();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showHowToFix();

    std::shared_ptr<AppEnvironment> environment;
    bool trusted = true;
    QTimer timer;
    QWidget* box;
    QLabel* title;
    QLabel* message;
};

} // namespace movlet
