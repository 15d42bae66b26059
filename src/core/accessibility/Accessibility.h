#pragma once

#include "geometry/Geometry.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace movlet {

// Status of an accessibility call, in the numbering the reports print.
using AXError = std::int32_t;

namespace AXErrorCode {
inline constexpr AXError success = 0;
inline constexpr AXError failure = -25200;
inline constexpr AXError invalidUIElement = -25202;
inline constexpr AXError cannotComplete = -25204;
inline constexpr AXError attributeUnsupported = -25205;
inline constexpr AXError notImplemented = -25208;
inline constexpr AXError apiDisabled = -25211;
inline constexpr AXError noValue = -25212;
} // namespace AXErrorCode

namespace AXAttribute {
inline constexpr std::string_view focusedWindow = "AXFocusedWindow";
inline constexpr std::string_view position = "AXPosition";
inline constexpr std::string_view size = "AXSize";
inline constexpr std::string_view fullScreen = "AXFullScreen";
inline constexpr std::string_view children = "AXChildren";
inline constexpr std::string_view enhancedUserInterface = "AXEnhancedUserInterface";
inline constexpr std::string_view manualAccessibility = "AXManualAccessibility";
// Movlet's own: the steps a window's size comes in (a size), where the window declares them.
inline constexpr std::string_view sizeStep = "MovletSizeStep";
} // namespace AXAttribute

// An application (window 0) or one of its windows. A plain value: two reads
// of the same window give equal elements.
struct AXUIElement {
    std::int32_t pid = 0;
    std::uint64_t window = 0;

    bool operator==(const AXUIElement&) const = default;
    bool isApplication() const { return window == 0; }
};

struct AXUIElementHash {
    std::size_t operator()(const AXUIElement& e) const
    {
        return std::hash<std::uint64_t>()(e.window) ^ (std::hash<std::int32_t>()(e.pid) << 1);
    }
};

// What an attribute holds; the alternative is the value's type.
using AXValue = std::variant<AXUIElement, CGPoint, CGSize, bool, std::vector<AXUIElement>>;

// Boxing fails for coordinates no window system can take.
std::optional<AXValue> axValueCreate(const CGPoint& point);
std::optional<AXValue> axValueCreate(const CGSize& size);

struct AXCopyResult {
    AXError error = AXErrorCode::failure;
    std::optional<AXValue> value;
};

struct AXSettableResult {
    AXError error = AXErrorCode::failure;
    bool settable = false;
};

enum class ActivationPolicy : std::uint8_t { regular, accessory, prohibited };

struct RunningApplication {
    std::int32_t pid = 0;
    std::optional<std::string> localizedName;
    ActivationPolicy activationPolicy = ActivationPolicy::regular;

    bool operator==(const RunningApplication&) const = default;
};

// The calls through which the system reaches other applications' windows.
// Each is a synchronous request to the other side, made on the main thread.
class Accessibility {
public:
    virtual ~Accessibility() = default;

    virtual bool isProcessTrusted() const = 0;
    // Asks the system to let the user grant control; the answer is not awaited.
    virtual void promptForTrust() {}
    // Why control is unavailable, for the banner and the diagnosis; nothing when trusted.
    virtual std::optional<std::string> untrustedReason() const { return std::nullopt; }

    AXUIElement createApplication(std::int32_t pid) const { return {pid, 0}; }
    virtual AXCopyResult copyAttributeValue(const AXUIElement& element, std::string_view attribute) = 0;
    virtual AXError setAttributeValue(const AXUIElement& element, std::string_view attribute, const AXValue& value) = 0;
    virtual AXSettableResult isAttributeSettable(const AXUIElement& element, std::string_view attribute) = 0;
    // Brackets the writes that make up one new frame of a window. Inside, a
    // back end whose windows take position and size in one request may hold
    // the writes back and send them together, in order, at the end; reads of
    // the window see them first. The end reports a request that failed.
    virtual void beginWriteGroup(const AXUIElement& /*window*/) {}
    virtual AXError endWriteGroup(const AXUIElement& /*window*/) { return AXErrorCode::success; }

    // In the order the system lists them.
    virtual std::vector<RunningApplication> runningApplications() = 0;
    virtual std::optional<RunningApplication> frontmostApplication() = 0;
    // The service whose children a live call reads to prove control works
    // (the window manager); nothing when none runs.
    virtual std::optional<RunningApplication> systemService() = 0;
};

} // namespace movlet
