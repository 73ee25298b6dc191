/*
 * Checks how resolveUserDataFolder picks the data folder: a data-dir argument first, then
 * TABRIX_HOME, then the documents folder with Tabrix appended, each without a trailing separator.
 * Each case passes a fixed map of variables through environmentOf instead of the process
 * environment, so the result does not depend on the machine running it. A temporary home holds a
 * user-dirs.dirs file whose documents entry is written relative to $HOME, which the user-dirs.dirs
 * case expects to be expanded. The last test uses the real environment with only TABRIX_HOME
 * hidden, so it checks just the folder's last part.
 */
#include "frontend/user_data_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "tests/support/temp_folder.h"

namespace tabrix {
namespace {

// Captures a copy of the map; any name missing from it reads as unset (nullopt), so a case lists
// only the variables it wants present.
EnvironmentLookup environmentOf(std::map<std::string, std::string> variables) {
  return [variables](const std::string& name) -> std::optional<std::string> {
    auto it = variables.find(name);
    if (it == variables.end()) return std::nullopt;
    return it->second;
  };
}

TEST(UserDataFolder, DataDirThenTabrixHomeThenTheDocumentsFolder) {
  testing::TempFolder home{"home"};
  const std::string h = home.path().string();
  std::filesystem::create_directories(h + "/.config");
  // The documents entry is "$HOME/文書", so with HOME set to h the user-dirs.dirs case expects h +
  // "/文書/Tabrix".
  std::ofstream(h + "/.config/user-dirs.dirs") << "# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/文書\"\n";
  struct Case {
    const char* name;
    std::string dataDir;
    std::map<std::string, std::string> environment;
    std::string expected;
  };
  // The empty TABRIX_HOME case sets no HOME and still reaches XDG_DOCUMENTS_DIR; XDG_CONFIG_HOME
  // pointing at a folder without user-dirs.dirs falls back to HOME/Documents; an empty environment
  // gives "/Tabrix".
  const Case cases[] = {
      {"--data-dir first", "/tmp/opt/", {{"TABRIX_HOME", "/tmp/env"}, {"HOME", h}}, "/tmp/opt"},
      {"TABRIX_HOME next", "", {{"TABRIX_HOME", "/tmp/tabrix-data/"}, {"HOME", h}}, "/tmp/tabrix-data"},
      {"empty TABRIX_HOME is unset", "", {{"TABRIX_HOME", ""}, {"XDG_DOCUMENTS_DIR", "/tmp/docs"}}, "/tmp/docs/Tabrix"},
      {"XDG_DOCUMENTS_DIR", "", {{"XDG_DOCUMENTS_DIR", "/tmp/docs/"}, {"HOME", h}}, "/tmp/docs/Tabrix"},
      {"user-dirs.dirs", "", {{"HOME", h}}, h + "/文書/Tabrix"},
      {"XDG_CONFIG_HOME without user-dirs.dirs", "", {{"HOME", h}, {"XDG_CONFIG_HOME", h + "/none"}},
       h + "/Documents/Tabrix"},
      {"no home at all", "", {}, "/Tabrix"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(resolveUserDataFolder(c.dataDir, environmentOf(c.environment)), c.expected);
  }
}

TEST(UserDataFolder, TrailingSeparatorAndDataFolderOverride) {
  EXPECT_EQ(resolveUserDataFolder("", environmentOf({{"TABRIX_HOME", "/tmp/tabrix-data/"}})), "/tmp/tabrix-data");
  // This process's own environment, as if TABRIX_HOME were not set.
  auto withoutTabrixHome = [](const std::string& name) {
    // Every other name goes to the real process environment.
    return name == "TABRIX_HOME" ? std::nullopt : processEnvironment(name);
  };
  const std::string folder = resolveUserDataFolder("", withoutTabrixHome);
  // "/Tabrix" is seven characters, so the last seven characters of the result are compared.
  EXPECT_EQ(folder.substr(folder.size() - 7), "/Tabrix");
}

}  // namespace
}  // namespace tabrix
