/*
 * Chooses the user data folder from the command-line option first, then the environment, then the
 * XDG user-dirs file. The environment comes through a lookup function, so callers can pass their
 * own.
 */
#include "frontend/user_data_folder.h"

#include <cstdlib>
#include <fstream>

#include "host/orv_common.h"

namespace tabrix {

namespace {

// An empty variable counts as not set.
std::optional<std::string> nonEmpty(const EnvironmentLookup& environment, const std::string& name) {
  auto value = environment(name);
  if (!value || value->empty()) return std::nullopt;
  return value;
}

std::string withoutTrailingSeparators(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

std::optional<std::string> processEnvironment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

std::string documentsFolder(const EnvironmentLookup& environment) {
  if (auto docs = nonEmpty(environment, "XDG_DOCUMENTS_DIR")) return *docs;
  auto home = nonEmpty(environment, "HOME");
  // Without HOME there is nothing to fall back on, so the result is empty.
  if (!home) return {};
  // user-dirs.dirs names the documents folder, as XDG_DOCUMENTS_DIR="$HOME/文書".
  std::string config = environment("XDG_CONFIG_HOME").value_or(*home + "/.config");
  std::ifstream dirs(config + "/user-dirs.dirs");
  std::string line;
  while (std::getline(dirs, line)) {
    const std::string prefix = "XDG_DOCUMENTS_DIR=\"";
    // Only lines of the exact form XDG_DOCUMENTS_DIR="..." count, and a leading $HOME is replaced
    // by the home folder.
    if (line.rfind(prefix, 0) != 0 || line.back() != '"') continue;
    std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
    if (value.rfind("$HOME", 0) == 0) value = *home + value.substr(5);
    // A value that is empty or is just the home folder is skipped and later lines are still tried.
    // If none is left, the result is ~/Documents.
    if (!value.empty() && value != *home && value != *home + "/") return value;
  }
  return *home + "/Documents";
}

std::string resolveUserDataFolder(const std::string& dataDirOption, const EnvironmentLookup& environment) {
  if (!dataDirOption.empty()) return withoutTrailingSeparators(dataDirOption);
  if (auto home = nonEmpty(environment, "TABRIX_HOME")) return withoutTrailingSeparators(*home);
  return addTrailingSeparator(documentsFolder(environment)) + "Tabrix";
}

}  // namespace tabrix
