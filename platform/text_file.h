#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

namespace tabrix {

// Reads a whole text file as UTF-8 (a file that is not valid UTF-8 is read as CP932).
// nullopt when it cannot be read.
std::optional<std::string> readTextFile(const std::string& path);

// Writes through a temporary file in the same folder, flushed and renamed over the target,
// so a failure never leaves a half-written file. `mode` applies to a newly created file; an
// existing file keeps its own mode, with any permission `mode` does not give taken away.
// Throws std::runtime_error with a Japanese message naming the file on failure.
void writeFileAtomically(const std::string& path, const std::string& content, mode_t mode = 0644);

// The mode of an existing file that may give no more than `mode`: its own, with the permissions
// `mode` does not give taken away.
inline mode_t narrowedMode(mode_t existing, mode_t mode) { return existing & 07777 & (mode | ~0777u); }
// Takes from a file or folder (not a link) the permissions `mode` does not give; true when it had any.
bool narrowPermissions(const std::string& path, mode_t mode);

// Creates a folder and its parents with the given mode; true when it exists afterwards.
bool makeFolders(const std::string& path, mode_t mode = 0700);

}  // namespace tabrix
