#pragma once

#include "geometry/Geometry.h"

#include <string>

namespace movlet {

// Shortest text that reads back to the same double, with ".0" on whole numbers.
std::string numberText(double value);

// "(x, y, width, height)" in numberText form.
std::string rectText(const CGRect& rect);

} // namespace movlet
