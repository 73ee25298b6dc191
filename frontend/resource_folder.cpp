#include "frontend/resource_folder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace tabrix {

namespace {

bool isInside(const std::filesystem::path& file, const std::filesystem::path& folder) {
  auto [folderEnd, fileAt] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
  return folderEnd == folder.end();
}

}  // namespace

std::string findResourceFolder() {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Absolute, so the manual's address in an error report opens from any folder.
  if (const char* env = std::getenv("TABRIX_RESOURCES"); env && *env) {
    fs::path given = fs::absolute(env, ec);
    return ec ? std::string(env) : given.lexically_normal().string();
  }
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    fs::path installed = exe.parent_path().parent_path() / "share" / "tabrix" / "resources";
    if (fs::is_directory(installed, ec)) return installed.string();
    // An installed program never reads the source tree it was built from, even when that tree
    // is still on the machine: its messages name the folder it should have found.
    if (!isInside(exe, fs::weakly_canonical(TABRIX_BUILD_TREE, ec))) return installed.string();
  }
  return TABRIX_SOURCE_RESOURCES;
}

}  // namespace tabrix
