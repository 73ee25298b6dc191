/*
 * Uses a non-empty TABRIX_RESOURCES first, then share/tabrix/resources next to the executable's
 * parent folder, then the source path built in.
 */
#include "app/resource_folder.h"

#include <cstdlib>
#include <filesystem>

namespace tabrix {

std::string findResourceFolder() {
  namespace fs = std::filesystem;
  if (const char* env = std::getenv("TABRIX_RESOURCES"); env && *env) return env;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // For example, /usr/local/bin/tabrix gives /usr/local/share/tabrix/resources.
    fs::path installed = exe.parent_path().parent_path() / "share" / "tabrix" / "resources";
    if (fs::is_directory(installed, ec)) return installed.string();
  }
  return TABRIX_SOURCE_RESOURCES;
}

}  // namespace tabrix
