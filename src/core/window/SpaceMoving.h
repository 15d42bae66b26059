#pragma once

#include <cstdint>
#include <string_view>

namespace movlet {

enum class SpaceDirection : std::uint8_t { previous, next, above, below };
enum class SpaceMoveResult : std::uint8_t { attempted, unsupported };

std::string_view rawValue(SpaceMoveResult result);

class SpaceMoving {
public:
    virtual ~SpaceMoving() = default;
    virtual SpaceMoveResult moveFocusedWindow(SpaceDirection direction) = 0;
};

// X11 has no per-window Space API that every window manager honours.
class UnsupportedSpaceMover final : public SpaceMoving {
public:
    SpaceMoveResult moveFocusedWindow(SpaceDirection) override { return SpaceMoveResult::unsupported; }
};

} // namespace movlet
