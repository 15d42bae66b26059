#pragma once

#include <string_view>

// One request line from a second `movlet` to the running one, one reply line back.
namespace movlet::InstanceProtocol {

inline constexpr std::string_view socketName = "instance.socket";
inline constexpr std::string_view lockName = "instance.lock";

inline constexpr std::string_view reopenRequest = "reopen";
inline constexpr std::string_view performRequest = "perform "; // + an action's raw value
// Another Movlet's diagnosis borrows the hotkeys and gives them back.
inline constexpr std::string_view releaseHotKeysRequest = "release-hotkeys";
inline constexpr std::string_view restoreHotKeysRequest = "restore-hotkeys";

inline constexpr std::string_view okReply = "ok ";       // + the outcome text, or nothing
inline constexpr std::string_view errorReply = "error "; // + why

inline constexpr int maximumLineLength = 512;

} // namespace movlet::InstanceProtocol
