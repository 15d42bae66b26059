/*
 * Decides whether a settings path may be used and which file stands behind it. The refusal check
 * resolves a link first, then looks at the folders, the link target's folder and last the file;
 * the first objection ends it. When nothing is returned, folder modes may already have been
 * tightened.
 */
#include "settings/DomainFileAccess.h"

#include "io/AtomicFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace movlet {

namespace {

std::string notOurs(const std::string& path, const struct stat& info)
{
    return path + ": owned by user " + std::to_string(info.st_uid) + ", not by this user";
}

// Missing folders are made private when created, and what is no folder fails the write.
std::optional<std::string> folderRefusal(const std::string& folder, bool makePrivate)
{
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return std::nullopt;
    }
    if (info.st_uid != ::getuid()) {
        return notOurs(folder, info);
    }
    // Any group or other bit counts: 0755 & 077 is 055, so the folder becomes 0700, while 0700 &
    // 077 is 0 and needs no change.
    if (makePrivate && (info.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) {
        return folder + ": cannot be made private (" + std::strerror(errno) + ")";
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> domainFileTarget(const std::string& path, std::string* problem)
{
    struct stat info {};
    // lstat looks at the link itself; stat would follow it and never report one.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
        return path; // a file, or none yet
    }
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) {
        if (problem != nullptr) {
            *problem = path + ": a symbolic link that leads nowhere (" + std::strerror(errno) + ")";
        }
        return std::nullopt;
    }
    return std::string(resolved);
}

std::optional<std::string> domainFileRefusal(const std::vector<std::string>& folders, const std::string& path)
{
    std::string problem;
    const auto target = domainFileTarget(path, &problem);
    if (!target) {
        return problem;
    }
    for (const std::string& folder : folders) {
        if (auto refused = folderRefusal(folder, true)) {
            return refused;
        }
    }
    // The atomic replace writes beside a link's target; that folder is the user's and keeps its mode.
    if (*target != path) {
        if (auto refused = folderRefusal(parentFolder(*target), false)) {
            return refused;
        }
    }
    struct stat info {};
    // A file that is not there yet passes, as only an existing one has an owner to compare.
    if (::stat(target->c_str(), &info) == 0 && info.st_uid != ::getuid()) {
        return notOurs(*target, info);
    }
    return std::nullopt;
}

} // namespace movlet
