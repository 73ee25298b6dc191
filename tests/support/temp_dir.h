/*
 * Makes a folder under the system temporary folder, named from the prefix, the process id and a
 * process-wide counter. The folder is removed with its content when the object goes.
 */
#pragma once

// A folder of its own for one test, removed afterwards.

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

namespace tabrix::testing {

class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "tabrix_test") {
    // Atomic, so constructions on different threads still get distinct numbers.
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            (prefix + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing.
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace tabrix::testing
