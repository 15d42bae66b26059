#include "OverlayController.h"

#include "CompositingProbe.h"
#include "OverlayWindow.h"

#include <QGuiApplication>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScreen>

#include <algorithm>

namespace movlet {

namespace {

// The screen at the origin, else the first; nothing when there are none.
QScreen* referenceScreen()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    const auto atOrigin = std::find_if(screens.begin(), screens.end(),
                                       [](const QScreen* s) { return s->geometry().topLeft() == QPoint(0, 0); });
    if (atOrigin != screens.end()) {
        return *atOrigin;
    }
    return screens.isEmpty() ? nullptr : screens.first();
}

} // namespace

OverlayController::OverlayController(CompositingProbe compositing)
    : compositing(compositing ? std::move(compositing) : CompositingProbe(isCompositingManagerRunning))
{
}

OverlayController::~OverlayController() = default;

void OverlayController::flash(const CGRect& topLeftFrame)
{
    QScreen* screen = referenceScreen();
    if (!screen) {
        return;
    }
    // X11 frames are top-left already, in device pixels; Qt places windows in
    // device-independent ones.
    const qreal scale = screen->devicePixelRatio();
    const QRect geometry = QRectF(topLeftFrame.origin.x / scale, topLeftFrame.origin.y / scale,
                                  topLeftFrame.width() / scale, topLeftFrame.height() / scale)
                               .toRect();

    auto window = std::make_unique<OverlayWindow>(!compositing());
    OverlayWindow* overlay = window.get();
    windows.push_back(std::move(window));
    overlay->setGeometry(geometry);
    overlay->setWindowOpacity(windowAlpha);
    overlay->show();
    overlay->repaint();

    auto* fade = new QPropertyAnimation(overlay, "windowOpacity", overlay);
    fade->setDuration(fadeMilliseconds);
    fade->setStartValue(windowAlpha);
    fade->setEndValue(0.0);
    const QPointer<OverlayController> controller(this);
    const QPointer<OverlayWindow> weakOverlay(overlay);
    connect(fade, &QPropertyAnimation::finished, overlay, [controller, weakOverlay] {
        if (weakOverlay) {
            weakOverlay->hide();
        }
        if (controller && weakOverlay) {
            controller->fadeEnded(weakOverlay);
        }
    });
    fade->start();
}

void OverlayController::fadeEnded(OverlayWindow* window)
{
    const auto found = std::find_if(windows.begin(), windows.end(), [window](const auto& w) { return w.get() == window; });
    if (found == windows.end()) {
        return;
    }
    // Released later: the fade that calls us is the window's own child.
    found->release()->deleteLater();
    windows.erase(found);
}

} // namespace movlet
