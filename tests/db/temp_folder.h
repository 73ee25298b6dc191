/*
 * Gives each test a fresh folder under the system temporary directory, named from a tag, the
 * process id and a counter shared by the whole process. The folder is cleared and created on
 * construction and removed with its content on destruction. Copying is deleted so that only one
 * object removes the folder.
 */
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

namespace tabrix::testing {

// A fresh folder under the system's temporary folder, removed with its content at the end.
class TempFolder {
 public:
  explicit TempFolder(const std::string& tag = "test") {
    // The counter is atomic, so folders built at the same time in one process still get distinct
    // names.
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("tabrix_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    // This removes anything left at the same path by an earlier process that had the same id.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing if removal fails.
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // This joins a name onto the folder and returns a string, for APIs that take text paths.
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  std::string str() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace tabrix::testing
