#pragma once

#include "platform/OverlayShowing.h"

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

namespace movlet {

class OverlayWindow;

// Flashes where an action put a window: one overlay window per call over the
// part a screen shows, shown from the event loop and fading out on its own,
// several at once if need be.
class OverlayController final : public QObject, public OverlayShowing {
    Q_OBJECT
public:
    static constexpr double windowAlpha = 0.35;
    static constexpr int fadeMilliseconds = 350;

    using CompositingProbe = std::function<bool()>;
    explicit OverlayController(CompositingProbe compositing = {});
    ~OverlayController() override;

    void flash(const CGRect& topLeftFrame) override;

    // The overlays on screen or fading, oldest first.
    const std::vector<std::unique_ptr<OverlayWindow>>& active() const { return windows; }

private:
    void showAndFade(OverlayWindow* overlay);
    void fadeEnded(OverlayWindow* window);

    CompositingProbe compositing;
    std::vector<std::unique_ptr<OverlayWindow>> windows;
};

} // namespace movlet
