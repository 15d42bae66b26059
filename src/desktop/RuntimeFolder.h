#pragma once

#include <map>
#include <optional>
#include <string>

namespace movlet {

// Movlet's private folder for its rendezvous socket: <$XDG_RUNTIME_DIR>/movlet,
// or /tmp/movlet-<uid> when the session has no runtime folder. Created with
// mode 0700; nothing when it exists but is not a folder of ours that only we can enter.
std::optional<std::string> privateRuntimeFolder(const std::map<std::string, std::string>& environment,
                                                std::string* problem = nullptr);

} // namespace movlet
