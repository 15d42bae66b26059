#include "OverlayController.h"

#include "CompositingProbe.h"
#include "OverlayWindow.h"

#include <QGuiApplication>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <optional>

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

// The part of `frame` on the screen it overlaps most; nothing when no screen shows any of it.
std::optional<QRect> visiblePart(const QRectF& frame)
{
    std::optional<QRect> best;
    qreal bestArea = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRectF part = frame.intersected(QRectF(screen->geometry()));
        const qreal area = part.width() * part.height();
        if (area > bestArea) {
            bestArea = area;
            best = part.toRect();
        }
    }
    if (best && best->isEmpty()) {
        return std::nullopt;
    }
    return best;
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
    // device-independent ones. Only what a screen shows is drawn: a window far
    // larger than the screen must not cost a window, and a paint, of its size.
    const qreal scale = screen->devicePixelRatio();
    const std::optional<QRect> geometry = visiblePart(QRectF(topLeftFrame.origin.x / scale, topLeftFrame.origin.y / scale,
                                                             topLeftFrame.width() / scale, topLeftFrame.height() / scale));
    if (!geometry) {
        return;
    }

    auto window = std::make_unique<OverlayWindow>(!compositing());
    OverlayWindow* overlay = window.get();
    windows.push_back(std::move(window));
    overlay->setGeometry(*geometry);
    overlay->setWindowOpacity(windowAlpha);
    // Shown and painted from the event loop, once the action has returned.
    QTimer::singleShot(0, overlay, [this, overlay] { showAndFade(overlay); });
}

void OverlayController::showAndFade(OverlayWindow* overlay)
{
    overlay->show();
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
