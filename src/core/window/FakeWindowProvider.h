#pragma once

#include "window/WindowProviding.h"

#include <vector>

namespace movlet {

// One simulated window that records every accepted write.
class FakeWindowProvider final : public WindowProviding {
public:
    // The id never changes, so identity() gives the same snap-back key on every call.
    class FakeHandle final : public WindowHandle {
    public:
        explicit FakeHandle(std::string id) : id(std::move(id)) {}
        WindowIdentity identity() const override { return id; }
        const std::string id;
    };

    FakeWindowProvider(const CGRect& frame, bool isTrusted, bool hasFocusedWindow);

    bool isTrusted() const override { return trusted; }
    std::shared_ptr<WindowHandle> focusedWindow() override;
    std::optional<CGRect> frame(const WindowHandle& window) override;
    bool setFrame(const CGRect& frame, const WindowHandle& window) override;

    std::optional<CGRect> lastSetFrame() const;

    // Read by isTrusted() and focusedWindow() only; a handle obtained earlier can still be read
    // and written after this turns false.
    bool trusted;
    bool hasFocusedWindow;
    // Assigning this directly moves the window without adding an entry to setFrames().
    CGRect currentFrame;
    bool failsToSetFrame = false;
    const std::vector<CGRect>& setFrames() const { return accepted; }

private:
    std::shared_ptr<FakeHandle> handle = std::make_shared<FakeHandle>("fake-window");
    std::vector<CGRect> accepted;
};

} // namespace movlet
