/*
 * Picks the user's private runtime folder, creating it if need be. runtimeFolderCandidates turns
 * the environment into an ordered list, and firstPrivateFolder goes over it twice: first for a
 * folder that already passes inspect, then to create those that were missing. inspect gives a
 * state and a reason, and the reasons are joined for the caller when no candidate works.
 */
#include "RuntimeFolder.h"

#include "io/AtomicFile.h"
#include "io/HomeFolder.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace movlet {

namespace {

// Relative XDG paths are invalid and ignored.
std::optional<std::string> absoluteVariable(const std::map<std::string, std::string>& environment, const char* name)
{
    const auto it = environment.find(name);
    if (it == environment.end() || !it->second.starts_with('/')) {
        return std::nullopt;
    }
    return it->second;
}

// Only a missing folder may be created later; a refused one is left alone.
enum class FolderState { ours, missing, refused };

// lstat: a symbolic link planted in a shared /tmp must not be followed.
FolderState inspect(const std::string& folder, std::string& why)
{
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0) {
        why = folder + ": " + std::strerror(errno);
        return errno == ENOENT ? FolderState::missing : FolderState::refused;
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) {
        why = folder + ": not a folder owned by this user";
        return FolderState::refused;
    }
    // Access for group and others is taken away: 0755 & 077 leaves 055, so the mode is set to
    // 0700, while 0700 leaves 0 and needs no change.
    if ((info.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) {
        why = folder + ": " + std::strerror(errno);
        return FolderState::refused;
    }
    return FolderState::ours;
}

} // namespace

std::vector<std::string> runtimeFolderCandidates(const std::map<std::string, std::string>& environment)
{
    // An absolute XDG_RUNTIME_DIR gives the only candidate; /tmp is not tried after it.
    if (const auto runtime = absoluteVariable(environment, "XDG_RUNTIME_DIR")) {
        return {*runtime + "/movlet"};
    }
    const std::string cache = absoluteVariable(environment, "XDG_CACHE_HOME").value_or(homeFolder(environment) + "/.cache");
    return {"/tmp/movlet-" + std::to_string(::getuid()), cache + "/movlet"};
}

std::optional<std::string> firstPrivateFolder(const std::vector<std::string>& candidates, std::string* problem)
{
    std::vector<std::string> reasons(candidates.size());
    std::vector<FolderState> states;
    // Nothing is created in this pass: if the first candidate is missing and the second is already
    // ours, the second is returned.
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        states.push_back(inspect(candidates[i], reasons[i]));
        if (states[i] == FolderState::ours) {
            return candidates[i];
        }
    }
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const std::string& folder = candidates[i];
        if (states[i] != FolderState::missing) {
            continue;
        }
        // EEXIST is no failure, as another process may have made the folder since the first pass;
        // inspect then decides whose it is.
        if (!makeDirectories(parentFolder(folder), 0700) || (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)) {
            reasons[i] = folder + ": " + std::strerror(errno);
        } else if (inspect(folder, reasons[i]) == FolderState::ours) {
            return folder;
        }
    }
    if (problem) {
        problem->clear();
        for (const std::string& reason : reasons) {
            *problem += (problem->empty() ? "" : "; ") + reason;
        }
    }
    return std::nullopt;
}

} // namespace movlet
