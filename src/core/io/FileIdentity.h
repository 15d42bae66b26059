#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace movlet {

// Tells one state of a file from another without reading it: a replaced file
// is another inode, a rewritten one has another size or modification time.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;

    bool operator==(const FileIdentity&) const = default;
};

// Nothing when there is no such file or it cannot be examined.
std::optional<FileIdentity> fileIdentity(const std::string& path);
std::optional<FileIdentity> fileIdentity(int descriptor);

} // namespace movlet
