#pragma once

// Readable failure messages for the core value types. Inline, so every test
// file that includes this prints them the same way.

#include "geometry/NumberText.h"
#include "model/KeyCombo.h"
#include "model/WindowAction.h"
#include "window/ActionOutcome.h"

#include <ostream>

namespace movlet {

inline void PrintTo(const CGRect& rect, std::ostream* os) { *os << rectText(rect); }
inline void PrintTo(const CGPoint& point, std::ostream* os)
{
    *os << "(" << numberText(point.x) << ", " << numberText(point.y) << ")";
}
inline void PrintTo(const CGSize& size, std::ostream* os)
{
    *os << "(" << numberText(size.width) << " x " << numberText(size.height) << ")";
}
inline void PrintTo(const ActionOutcome& outcome, std::ostream* os) { *os << outcome.text(); }
inline void PrintTo(WindowAction action, std::ostream* os) { *os << rawValue(action); }
inline void PrintTo(const KeyCombo& combo, std::ostream* os)
{
    *os << "KeyCombo(" << combo.keyCode << ", 0x" << std::hex << combo.modifiers << std::dec << ")";
}

} // namespace movlet
