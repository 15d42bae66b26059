#pragma once

#include "io/FileIdentity.h"

#include <string>
#include <string_view>
#include <sys/types.h>

namespace movlet {

// Replaces `path` with `contents` so that a reader, or a crash at any point,
// sees either the old file or the new one whole: temporary file in the same
// folder, fsync, rename, folder fsync. False (and the old file untouched)
// when any step fails. On success `written`, when given, is the new file's identity.
bool writeFileAtomically(const std::string& path, std::string_view contents, mode_t mode = 0600,
                         FileIdentity* written = nullptr);

// Removes the temporary files that writers of `path` killed mid-write left
// beside it; one a live writer still holds stays, and so does anything else.
void removeStaleTemporaries(const std::string& path);

// Creates the folder and any missing parents with `mode`; true when it exists as a folder.
bool makeDirectories(const std::string& path, mode_t mode = 0700);

// The folder part of a path: "." for a bare name, "/" for a file at the root.
std::string parentFolder(const std::string& path);

} // namespace movlet
