#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>

namespace tabrix {

namespace {

struct Held {
  int fd = -1;
  int holders = 0;
  pid_t owner = 0;  // a child made by fork inherits the table, not the locks
};

// The locks this process holds, by lock file path.
std::mutex heldMutex;
std::map<std::string, Held>& heldLocks() {
  static std::map<std::string, Held> held;
  return held;
}

std::string keyOf(const std::string& path) {
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  return (ec ? std::filesystem::path(path) : absolute).lexically_normal().string();
}

[[noreturn]] void cannotMake(const std::string& path, int error) {
  throw std::runtime_error("ロックファイル「" + path + "」を作れません（" + std::strerror(error) +
                           "）。フォルダに書き込めるか確かめてください。");
}

// True when the open lock file is still the one the path names: a holder removes the file before
// giving the lock back, so a process that waited on the removed file must open the new one.
bool stillNamed(int fd, const std::string& path) {
  struct stat opened {};
  struct stat named {};
  if (::fstat(fd, &opened) != 0 || ::lstat(path.c_str(), &named) != 0) return false;
  return opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

}  // namespace

std::optional<FileLock> FileLock::take(const std::string& lockPath, Wait wait) {
  const std::string key = keyOf(lockPath);
  std::lock_guard<std::mutex> guard(heldMutex);
  auto& held = heldLocks();
  if (auto it = held.find(key); it != held.end() && it->second.owner == ::getpid()) {
    ++it->second.holders;
    return FileLock(key);
  }
  while (true) {
    int fd = ::open(key.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
      if (errno == EINTR) continue;
      cannotMake(key, errno);
    }
    int operation = LOCK_EX | (wait == Wait::Never ? LOCK_NB : 0);
    int result;
    while ((result = ::flock(fd, operation)) != 0 && errno == EINTR && wait != Wait::UntilSignal) {
    }
    if (result != 0) {
      int error = errno;
      ::close(fd);
      if (error == EWOULDBLOCK || error == EINTR) return std::nullopt;
      cannotMake(key, error);
    }
    if (!stillNamed(fd, key)) {
      ::close(fd);
      continue;
    }
    held[key] = Held{fd, 1, ::getpid()};
    return FileLock(key);
  }
}

FileLock::FileLock(FileLock&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    release();
    path_ = std::move(other.path_);
    other.path_.clear();
  }
  return *this;
}

FileLock::~FileLock() { release(); }

void FileLock::release() noexcept {
  if (path_.empty()) return;
  std::lock_guard<std::mutex> guard(heldMutex);
  auto& held = heldLocks();
  auto it = held.find(path_);
  if (it != held.end() && it->second.owner == ::getpid() && --it->second.holders == 0) {
    // Removed while still held, so no other process can lock this file after us and be alone.
    ::unlink(path_.c_str());
    ::close(it->second.fd);
    held.erase(it);
  }
  path_.clear();
}

std::string workbookLockPath(const std::string& workbookPath) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path target = fs::weakly_canonical(fs::path(workbookPath), ec);
  if (ec || target.empty()) target = fs::path(workbookPath);
  fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  return (folder / ("." + target.filename().string() + ".tabrix-lock")).string();
}

FileLock lockForUpdate(const std::string& filePath) {
  namespace fs = std::filesystem;
  fs::path file(filePath);
  fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  return std::move(*FileLock::take((folder / ".tabrix-lock").string(), FileLock::Wait::Always));
}

}  // namespace tabrix
