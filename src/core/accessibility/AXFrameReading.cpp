/*
 * Reads window attributes as concrete types on top of the generic accessibility call. The public
 * readers share one template that folds a failed call, a missing value and a wrong type into the
 * same empty result.
 */
#include "accessibility/AXFrameReading.h"

namespace movlet {

namespace {

template <typename T>
std::optional<T> copyTyped(Accessibility& ax, const AXUIElement& element, std::string_view attribute)
{
    const AXCopyResult result = ax.copyAttributeValue(element, attribute);
    if (result.error != AXErrorCode::success || !result.value) {
        return std::nullopt;
    }
    // The stored alternative must match exactly; a CGSize found where a CGPoint is asked for gives
    // nothing.
    if (const T* value = std::get_if<T>(&*result.value)) {
        return *value;
    }
    return std::nullopt;
}

} // namespace

std::optional<CGPoint> copyPoint(Accessibility& ax, const AXUIElement& element, std::string_view attribute)
{
    return copyTyped<CGPoint>(ax, element, attribute);
}

std::optional<CGSize> copySize(Accessibility& ax, const AXUIElement& element, std::string_view attribute)
{
    return copyTyped<CGSize>(ax, element, attribute);
}

// A stored false comes back as an optional holding false, so callers must test for presence
// separately from the value.
std::optional<bool> copyBool(Accessibility& ax, const AXUIElement& element, std::string_view attribute)
{
    return copyTyped<bool>(ax, element, attribute);
}

std::optional<CGRect> copyFrame(Accessibility& ax, const AXUIElement& window)
{
    // A frame needs both parts: without a position the size is not even requested.
    const auto origin = copyPoint(ax, window, AXAttribute::position);
    if (!origin) {
        return std::nullopt;
    }
    const auto size = copySize(ax, window, AXAttribute::size);
    if (!size) {
        return std::nullopt;
    }
    return CGRect{*origin, *size};
}

} // namespace movlet
