#pragma once

#include "geometry/Geometry.h"
#include "window/SpaceMoving.h"

#include <cstdint>
#include <optional>
#include <string>

namespace movlet {

// What one action did. Only the payload of the case is meaningful; the
// factories keep the others zero so that == compares by case and payload.
struct ActionOutcome {
    enum class Kind : std::uint8_t {
        applied,
        movedToDisplay,
        snappedBack,
        spaceMoved,
        applyFailed,
        noFocusedWindow,
        notTrusted,
        unsupported,
    };

    Kind kind = Kind::unsupported;
    CGRect rect;
    std::intptr_t displayID = 0;
    SpaceMoveResult spaceResult = SpaceMoveResult::unsupported;

    static ActionOutcome applied(const CGRect& r) { return make(Kind::applied, r); }
    static ActionOutcome movedToDisplay(const CGRect& r, std::intptr_t id) { return make(Kind::movedToDisplay, r, id); }
    static ActionOutcome snappedBack(const CGRect& r) { return make(Kind::snappedBack, r); }
    static ActionOutcome spaceMoved(SpaceMoveResult result) { return make(Kind::spaceMoved, {}, 0, result); }
    static ActionOutcome applyFailed(const CGRect& r) { return make(Kind::applyFailed, r); }
    static ActionOutcome noFocusedWindow() { return make(Kind::noFocusedWindow); }
    static ActionOutcome notTrusted() { return make(Kind::notTrusted); }
    static ActionOutcome unsupported() { return make(Kind::unsupported); }

    bool operator==(const ActionOutcome&) const = default;

    // The frame the action gave the window, for the three success cases.
    std::optional<CGRect> resultingFrame() const;

    // "applied((0.0, 25.0, 720.0, 875.0))", "notTrusted", ...
    std::string text() const;

private:
    static ActionOutcome make(Kind kind, const CGRect& rect = {}, std::intptr_t displayID = 0,
                              SpaceMoveResult spaceResult = SpaceMoveResult::unsupported)
    {
        ActionOutcome outcome;
        outcome.kind = kind;
        outcome.rect = rect;
        outcome.displayID = displayID;
        outcome.spaceResult = spaceResult;
        return outcome;
    }
};

} // namespace movlet
