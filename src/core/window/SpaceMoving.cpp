/*
 * Names a result for text output; everything but attempted reads as "unsupported".
 */
#include "window/SpaceMoving.h"

namespace movlet {

std::string_view rawValue(SpaceMoveResult result)
{
    return result == SpaceMoveResult::attempted ? "attempted" : "unsupported";
}

} // namespace movlet
