#pragma once

#include <map>
#include <string>

namespace movlet {

// The user's home folder: $HOME, else the password database's entry, else /tmp.
std::string homeFolder(const std::map<std::string, std::string>& environment);

} // namespace movlet
