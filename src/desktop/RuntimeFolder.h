#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace movlet {

// Where Movlet's private folder for its rendezvous socket may be, best first:
// <$XDG_RUNTIME_DIR>/movlet; or, when the session has no runtime folder,
// /tmp/movlet-<uid> and then <$XDG_CACHE_HOME, or ~/.cache>/movlet, for when
// another user took the name in /tmp first.
std::vector<std::string> runtimeFolderCandidates(const std::map<std::string, std::string>& environment);

// The first candidate that is already a folder of ours only we can enter, so
// every process of the user agrees on it whatever others do in /tmp; else
// the first that can be created (mode 0700). Nothing (and why in `problem`)
// when each is another user's or no folder.
std::optional<std::string> firstPrivateFolder(const std::vector<std::string>& candidates,
                                              std::string* problem = nullptr);

inline std::optional<std::string> privateRuntimeFolder(const std::map<std::string, std::string>& environment,
                                                       std::string* problem = nullptr)
{
    return firstPrivateFolder(runtimeFolderCandidates(environment), problem);
}

} // namespace movlet
