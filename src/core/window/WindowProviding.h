#pragma once

#include "geometry/Geometry.h"

#include <memory>
#include <optional>
#include <string>

namespace movlet {

// Equal for handles that name the same window, across focusedWindow() calls.
using WindowIdentity = std::string;

class WindowHandle {
public:
    virtual ~WindowHandle() = default;
    virtual WindowIdentity identity() const = 0;
};

class WindowProviding {
public:
    virtual ~WindowProviding() = default;

    virtual bool isTrusted() const = 0;
    // An active check that control really works.
    virtual bool probeAccessible() { return isTrusted(); }
    virtual std::shared_ptr<WindowHandle> focusedWindow() = 0;
    // Top-left space; nothing when it cannot be read.
    virtual std::optional<CGRect> frame(const WindowHandle& window) = 0;
    // True when the writes were accepted; read the frame back to see what the window took.
    virtual bool setFrame(const CGRect& frame, const WindowHandle& window) = 0;
    // The steps in which the window keeps a size of its own (a terminal's
    // character cells): zero where it takes any size, infinite where its size
    // cannot be set.
    virtual CGSize sizeStep(const WindowHandle& /*window*/) { return {}; }
};

} // namespace movlet
