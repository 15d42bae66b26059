/*
 * Plays the part of the platform's window access in memory: a successful write becomes the frame
 * that the next read returns. Handles are compared by address, so reads and writes answer only for
 * this provider's own handle.
 */
#include "window/FakeWindowProvider.h"

namespace movlet {

FakeWindowProvider::FakeWindowProvider(const CGRect& frame, bool isTrusted, bool hasFocusedWindow)
    : trusted(isTrusted), hasFocusedWindow(hasFocusedWindow), currentFrame(frame)
{
}

std::shared_ptr<WindowHandle> FakeWindowProvider::focusedWindow()
{
    if (trusted && hasFocusedWindow) {
        return handle;
    }
    return nullptr;
}

std::optional<CGRect> FakeWindowProvider::frame(const WindowHandle& window)
{
    if (&window != handle.get()) {
        return std::nullopt;
    }
    return currentFrame;
}

bool FakeWindowProvider::setFrame(const CGRect& frame, const WindowHandle& window)
{
    if (&window != handle.get() || failsToSetFrame) {
        return false;
    }
    // Only accepted writes are logged; a refused one leaves both the log and currentFrame as they
    // were.
    accepted.push_back(frame);
    currentFrame = frame;
    return true;
}

std::optional<CGRect> FakeWindowProvider::lastSetFrame() const
{
    if (accepted.empty()) {
        return std::nullopt;
    }
    return accepted.back();
}

} // namespace movlet
