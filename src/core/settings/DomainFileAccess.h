#pragma once

#include <optional>
#include <string>
#include <vector>

namespace movlet {

// The file a domain at `path` is read from and written to: `path` itself, or
// the file a symbolic link there leads to, so the link stays. Nothing (and why
// in `problem`) for a link that leads nowhere or round in a loop.
std::optional<std::string> domainFileTarget(const std::string& path, std::string* problem = nullptr);

// Why the domain file at `path`, in `folders` (outermost first), must not be
// used: a folder or file of another user, or a link that leads nowhere.
// Nothing when it may; a folder of ours that others can enter is made private.
std::optional<std::string> domainFileRefusal(const std::vector<std::string>& folders, const std::string& path);

} // namespace movlet
