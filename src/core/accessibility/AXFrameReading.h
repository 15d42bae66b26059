#pragma once

#include "accessibility/Accessibility.h"

#include <optional>

namespace movlet {

// Typed reads shared by the window provider and the diagnosis: nothing when
// the call fails or the value is missing or of another type.
std::optional<CGPoint> copyPoint(Accessibility& ax, const AXUIElement& element, std::string_view attribute);
std::optional<CGSize> copySize(Accessibility& ax, const AXUIElement& element, std::string_view attribute);
std::optional<bool> copyBool(Accessibility& ax, const AXUIElement& element, std::string_view attribute);
// "AXPosition" and "AXSize" together.
std::optional<CGRect> copyFrame(Accessibility& ax, const AXUIElement& window);

} // namespace movlet
