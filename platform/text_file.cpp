/*
 * Reads whole text files into UTF-8, writes files by replacing them whole, and creates folders and
 * tightens permissions with POSIX calls. writeFileAtomically and narrowPermissions share
 * narrowedMode, so an existing file or folder can lose permissions but never gains any it did not
 * have.
 */
#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "platform/text_encoding.h"

namespace tabrix {

std::optional<std::string> readTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  return decodeExternalText(buffer.str());
}

void writeFileAtomically(const std::string& path, const std::string& content, mode_t mode) {
  namespace fs = std::filesystem;
  fs::path target(path);
  fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  // The temporary file sits beside the target as a hidden ".name.XXXXXX", so the final rename
  // stays within one file system and replaces the target in one step.
  std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  auto fail = [&](const char* what) {
    std::string reason = std::strerror(errno);
    throw std::runtime_error("ファイル「" + path + "」を書き込めません（" + what + "：" + reason + "）。");
  };
  if (fd < 0) fail("一時ファイル作成");
  struct stat existing {};
  // An existing file keeps its mode, narrowed to `mode`: a file once readable by others that now
  // gets secret content is made private.
  mode_t finalMode = (::stat(path.c_str(), &existing) == 0) ? narrowedMode(existing.st_mode, mode) : mode;
  const char* data = content.data();
  size_t left = content.size();
  while (left > 0) {
    ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      // A write interrupted by a signal is retried; after a short write the loop goes round again
      // for the rest.
      if (errno == EINTR) continue;
      ::close(fd);
      ::unlink(name.data());
      fail("書き込み");
    }
    data += written;
    left -= static_cast<size_t>(written);
  }
  // The mode is set and the data flushed before the rename, so the target never appears with the
  // temporary file's own mode or with unflushed content.
  if (::fchmod(fd, finalMode) != 0 || ::fsync(fd) != 0) {
    ::close(fd);
    ::unlink(name.data());
    fail("書き込み");
  }
  ::close(fd);
  if (::rename(name.data(), path.c_str()) != 0) {
    ::unlink(name.data());
    fail("名前の変更");
  }
}

bool makeFolders(const std::string& path, mode_t mode) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::is_directory(path, ec)) return true;
  fs::path p(path);
  // Parents are made first and their results ignored; "/" is its own parent, which ends the
  // recursion.
  if (p.has_parent_path() && p.parent_path() != p) makeFolders(p.parent_path().string(), mode);
  // EEXIST is accepted because the folder may appear in the meantime; the final check still fails
  // when the name belongs to a file.
  if (::mkdir(path.c_str(), mode) != 0 && errno != EEXIST) return false;
  return fs::is_directory(path, ec);
}

bool narrowPermissions(const std::string& path, mode_t mode) {
  struct stat existing {};
  // lstat does not follow links, so a link is refused rather than its target changed.
  if (::lstat(path.c_str(), &existing) != 0 || S_ISLNK(existing.st_mode)) return false;
  const mode_t narrowed = narrowedMode(existing.st_mode, mode);
  // With nothing to take away, it returns false without calling chmod.
  if (narrowed == (existing.st_mode & 07777)) return false;
  ::chmod(path.c_str(), narrowed);
  return true;
}

}  // namespace tabrix
