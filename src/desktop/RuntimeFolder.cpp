#include "RuntimeFolder.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace movlet {

std::optional<std::string> privateRuntimeFolder(const std::map<std::string, std::string>& environment,
                                                std::string* problem)
{
    const auto runtime = environment.find("XDG_RUNTIME_DIR");
    const std::string folder = runtime != environment.end() && runtime->second.starts_with('/')
                                   ? runtime->second + "/movlet"
                                   : "/tmp/movlet-" + std::to_string(::getuid());
    const auto refuse = [&](const std::string& why) -> std::optional<std::string> {
        if (problem) {
            *problem = folder + ": " + why;
        }
        return std::nullopt;
    };
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return refuse(std::strerror(errno));
    }
    // lstat: a symbolic link planted in a shared /tmp must not be followed.
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0) {
        return refuse(std::strerror(errno));
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) {
        return refuse("not a folder owned by this user");
    }
    if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) {
        return refuse(std::strerror(errno));
    }
    return folder;
}

} // namespace movlet
