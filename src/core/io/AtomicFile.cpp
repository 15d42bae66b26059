#include "io/AtomicFile.h"

#include <cctype>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace movlet {

namespace {

// mkostemp's pattern: the name, this marker, six letters or digits.
constexpr std::string_view temporaryMarker = ".tmp-";
constexpr std::string_view randomPart = "XXXXXX";

bool isTemporaryName(std::string_view entry, std::string_view fileName)
{
    if (entry.size() != fileName.size() + temporaryMarker.size() + randomPart.size() || !entry.starts_with(fileName)
        || entry.substr(fileName.size(), temporaryMarker.size()) != temporaryMarker) {
        return false;
    }
    for (const char c : entry.substr(entry.size() - randomPart.size())) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// A temporary file beside `path`, locked for as long as it is open so a
// cleaner can tell it from one a killed writer left; -1 when none can be made.
int createLockedTemporary(const std::string& path, std::string& temporary)
{
    // Losing the name takes a cleaner inside the microseconds between creation
    // and lock; a cleaner in a tight loop still wins a few times in a row.
    constexpr int attempts = 64;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        temporary = path + std::string(temporaryMarker) + std::string(randomPart);
        const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
        if (fd < 0) {
            return -1;
        }
        // A cleaner may have taken it between its creation and our lock: then it is gone, and we start again.
        struct stat opened {};
        struct stat named {};
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &opened) == 0 && ::lstat(temporary.c_str(), &named) == 0
            && sameFile(opened, named)) {
            return fd;
        }
        ::close(fd);
    }
    return -1;
}

bool writeAll(int fd, std::string_view contents)
{
    while (!contents.empty()) {
        const ssize_t n = ::write(fd, contents.data(), contents.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        contents.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

bool writeFileAtomically(const std::string& path, std::string_view contents, mode_t mode, FileIdentity* written)
{
    if (path.empty() || path.back() == '/') {
        return false;
    }
    std::string temporary;
    const int fd = createLockedTemporary(path, temporary);
    if (fd < 0) {
        return false;
    }
    const bool synced = ::fchmod(fd, mode) == 0 && writeAll(fd, contents) && ::fsync(fd) == 0;
    // Taken from the descriptor: the renamed file keeps it, and no other writer can come between.
    const auto identity = synced ? fileIdentity(fd) : std::nullopt;
    // Renamed while still locked, so no cleaner takes it for a leftover.
    const bool renamed = identity && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!renamed) {
        ::unlink(temporary.c_str());
    }
    ::close(fd); // the bytes are synced already; only the lock goes with it
    if (!renamed) {
        return false;
    }
    syncFolder(parentFolder(path));
    if (written != nullptr) {
        *written = *identity;
    }
    return true;
}

void removeStaleTemporaries(const std::string& path)
{
    const std::string folder = parentFolder(path);
    const std::string fileName = path.substr(path.find_last_of('/') + 1);
    DIR* entries = ::opendir(folder.c_str());
    if (entries == nullptr) {
        return;
    }
    const int folderFd = ::dirfd(entries);
    while (const dirent* entry = ::readdir(entries)) {
        if (!isTemporaryName(entry->d_name, fileName)) {
            continue;
        }
        // Only our own plain files; a link, a pipe or a folder of that name is not one of ours.
        const int fd = ::openat(folderFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        struct stat opened {};
        struct stat named {};
        // Unlocked means no writer holds it; still at its name means it is no other writer's new file.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::getuid()
            && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && ::fstatat(folderFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(opened, named)) {
            ::unlinkat(folderFd, entry->d_name, 0);
        }
        ::close(fd);
    }
    ::closedir(entries);
}

bool makeDirectories(const std::string& path, mode_t mode)
{
    if (path.empty()) {
        return false;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        return S_ISDIR(info.st_mode);
    }
    const std::string parent = parentFolder(path);
    if (parent != path && !makeDirectories(parent, mode)) {
        return false;
    }
    if (::mkdir(path.c_str(), mode) != 0 && errno != EEXIST) {
        return false;
    }
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string parentFolder(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace movlet
