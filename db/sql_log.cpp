#include "db/sql_log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "platform/text_file.h"

namespace tabrix {

std::string sqlLogFolder(const std::string& userDataFolder) {
  return (std::filesystem::path(userDataFolder) / "sqllog").string();
}

std::string sqlLogDayFolder(const std::string& userDataFolder, const std::tm& day) {
  char name[40];
  std::snprintf(name, sizeof name, "%04d%02d%02d", day.tm_year + 1900, day.tm_mon + 1, day.tm_mday);
  return (std::filesystem::path(sqlLogFolder(userDataFolder)) / name).string();
}

bool createSqlLogFolder(const std::string& dayFolder) {
  if (!makeFolders(dayFolder, 0700)) return false;
  // The logs of earlier days sit in the same folder. When an older run left it open to others,
  // every log in it is made the user's alone, once.
  const std::filesystem::path logFolder = std::filesystem::path(dayFolder).parent_path();
  if (narrowPermissions(logFolder.string(), 0700)) {
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(logFolder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      narrowPermissions(it->path().string(), 0700);
  }
  narrowPermissions(dayFolder, 0700);
  return true;
}

std::string sqlLogFilePath(const std::string& dayFolder, const std::tm& now) {
  char name[24];
  std::snprintf(name, sizeof name, "sql%02d.txt", now.tm_hour);
  return (std::filesystem::path(dayFolder) / name).string();
}

bool appendSqlLogRecord(const std::string& dayFolder, const std::tm& now, const std::string& sql) {
  if (dayFolder.empty() || !createSqlLogFolder(dayFolder)) return false;
  std::string path = sqlLogFilePath(dayFolder, now);
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // A log from an earlier run may be readable by others; the SQL it holds is not theirs to read.
  struct stat existing {};
  if (::fstat(fd, &existing) == 0 && (existing.st_mode & 077) != 0) ::fchmod(fd, existing.st_mode & 0700);
  // Held for the write: a log is appended to and never replaced, so the lock is on the file itself.
  while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
  std::string record = sql + ";\r\n";
  // One write call, so records of two processes do not interleave.
  const char* data = record.data();
  size_t left = record.size();
  bool ok = true;
  while (left > 0) {
    ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    data += n;
    left -= static_cast<size_t>(n);
  }
  ::close(fd);
  return ok;
}

std::tm localTimeNow() {
  std::time_t t = std::time(nullptr);
  std::tm out{};
  localtime_r(&t, &out);
  return out;
}

}  // namespace tabrix
