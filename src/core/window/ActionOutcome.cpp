/*
 * Reads an outcome back, either as the frame the window was given or as text, by switching on its
 * kind so that only the payload belonging to that kind is used.
 */
#include "window/ActionOutcome.h"

#include "geometry/NumberText.h"

namespace movlet {

std::optional<CGRect> ActionOutcome::resultingFrame() const
{
    switch (kind) {
    case Kind::applied:
    case Kind::movedToDisplay:
    case Kind::snappedBack:
        return rect;
    // applyFailed also carries a rect, but that is the target that was refused, not a frame the
    // window has.
    default:
        return std::nullopt;
    }
}

std::string ActionOutcome::text() const
{
    switch (kind) {
    case Kind::applied: return "applied(" + rectText(rect) + ")";
    case Kind::movedToDisplay:
        return "movedToDisplay(" + rectText(rect) + ", displayID: " + std::to_string(displayID) + ")";
    case Kind::snappedBack: return "snappedBack(" + rectText(rect) + ")";
    case Kind::spaceMoved: return "spaceMoved(Movlet.SpaceMoveResult." + std::string(rawValue(spaceResult)) + ")";
    case Kind::applyFailed: return "applyFailed(" + rectText(rect) + ")";
    case Kind::noFocusedWindow: return "noFocusedWindow";
    case Kind::notTrusted: return "notTrusted";
    case Kind::unsupported: return "unsupported";
    }
    // Reached only when kind holds a value outside the enumerators.
    return "unsupported";
}

} // namespace movlet
