#pragma once

#include <optional>
#include <string>

namespace tabrix {

// An exclusive lock between processes, held on a small lock file (flock): taken when made, given
// back and the lock file removed when destroyed. The lock dies with its process, so a lock file left
// behind by a crash never blocks anyone. A lock file beside the file it guards (rather than the file
// itself) survives the file's replacement by a rename.
//
// Taking a lock this process already holds succeeds at once and is given back with the last holder,
// so a read-modify-write may call helpers that lock the same file.
class FileLock {
 public:
  enum class Wait {
    Always,       // wait however long it takes
    UntilSignal,  // wait, but give up when a signal (Ctrl+C) interrupts the wait
    Never,        // give up at once when another process holds it
  };

  // The lock of `lockPath` (created owner-only when missing). nullopt when it was not had: another
  // process holds it (Wait::Never) or a signal ended the wait (Wait::UntilSignal). Throws
  // std::runtime_error with a Japanese message naming the file when the lock file cannot be made.
  static std::optional<FileLock> take(const std::string& lockPath, Wait wait = Wait::Always);

  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

  const std::string& path() const { return path_; }

 private:
  explicit FileLock(std::string path) : path_(std::move(path)) {}
  void release() noexcept;
  std::string path_;  // empty once released or moved from
};

// The lock file of a workbook: ".NAME.tabrix-lock" beside the file the path names (a symbolic link
// is followed, so every name of one file shares one lock).
std::string workbookLockPath(const std::string& workbookPath);

// The lock guarding the read-modify-write of a file in a settings or data folder: one lock file
// (".tabrix-lock") per folder, waited for however long it takes.
FileLock lockForUpdate(const std::string& filePath);

}  // namespace tabrix
