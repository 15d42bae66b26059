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

// Moves nothing: for the in-memory drivers, the self-check and platforms without workspaces.
class UnsupportedSpaceMover final : public SpaceMoving {
public:
    SpaceMoveResult moveFocusedWindow(SpaceDirection) override { return SpaceMoveResult::unsupported; }
};

} // namespace movlet
