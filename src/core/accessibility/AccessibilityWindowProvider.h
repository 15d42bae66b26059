/*
 * Implements WindowProviding on top of a shared Accessibility back end, which does the actual
 * reading and writing. Callers get a handle from focusedWindow() and pass it to the other calls;
 * the private helpers serve setFrame() and sizeStep(), and the screens are consulted just to tell
 * whether a move crosses displays.
 */
#pragma once

#include "accessibility/Accessibility.h"
#include "geometry/DisplayInfo.h"
#include "window/WindowProviding.h"

#include <memory>
#include <string>

namespace movlet {

// The real window driver: the focused window of the frontmost application,
// read and written through the accessibility interface.
class AccessibilityWindowProvider final : public WindowProviding {
public:
    // Both attributes belong to the application element, not the window. setFrame() turns them off
    // for the length of a write and restores those that were on.
    static constexpr std::string_view enhancedUIAttribute = AXAttribute::enhancedUserInterface;
    static constexpr std::string_view manualAccessibilityAttribute = AXAttribute::manualAccessibility;

    // Holds no frame, so frame() asks the back end afresh on each call and sees moves made by the
    // user in between.
    class AXHandle final : public WindowHandle {
    public:
        AXHandle(AXUIElement element, std::int32_t pid) : element(element), pid(pid) {}
        WindowIdentity identity() const override;

        const AXUIElement element;
        // Kept beside the element because setFrame() needs it to reach the application that owns
        // the window.
        const std::int32_t pid;
    };

    // `screens` tells whether a write crosses displays; `bundlePath` goes into the failure log line.
    AccessibilityWindowProvider(std::shared_ptr<Accessibility> accessibility, std::shared_ptr<ScreenProviding> screens,
                                std::string bundlePath);

    bool isTrusted() const override { return accessibility->isProcessTrusted(); }
    bool probeAccessible() override;
    std::shared_ptr<WindowHandle> focusedWindow() override;
    std::optional<CGRect> frame(const WindowHandle& window) override;
    bool setFrame(const CGRect& frame, const WindowHandle& window) override;
    CGSize sizeStep(const WindowHandle& window) override;

    void requestPermission() { accessibility->promptForTrust(); }
    // The reference is good for as long as this provider, or another owner of the back end, is
    // alive.
    Accessibility& backend() const { return *accessibility; }

private:
    bool isFullScreen(const AXUIElement& element);
    bool isSettable(const AXUIElement& element, std::string_view attribute);
    bool crossesDisplay(const CGRect& current, const CGRect& target) const;
    bool setSize(const AXUIElement& element, const CGSize& size);
    bool setPosition(const AXUIElement& element, const CGPoint& origin);
    void logWriteFailure(std::string_view what, AXError status) const;
    bool withEnhancedUserInterfaceDisabled(std::int32_t pid, const std::function<bool()>& body);

    std::shared_ptr<Accessibility> accessibility;
    std::shared_ptr<ScreenProviding> screens;
    std::string bundle;
};

} // namespace movlet
