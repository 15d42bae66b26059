/*
 * Reads a file's identity from its metadata, by path or by open descriptor. Both overloads convert
 * through the same helper, so they give equal results for the same unchanged file.
 */
#include "io/FileIdentity.h"

#include <sys/stat.h>

namespace movlet {

namespace {

FileIdentity identityOf(const struct stat& info)
{
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::int64_t>(info.st_size), static_cast<std::int64_t>(info.st_mtim.tv_sec),
            static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
}

} // namespace

std::optional<FileIdentity> fileIdentity(const std::string& path)
{
    struct stat info {};
    // stat follows symbolic links, so a link yields its target's identity.
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return identityOf(info);
}

std::optional<FileIdentity> fileIdentity(int descriptor)
{
    struct stat info {};
    if (::fstat(descriptor, &info) != 0) {
        return std::nullopt;
    }
    return identityOf(info);
}

} // namespace movlet
