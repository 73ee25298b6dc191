/*
 * Keeps settings in one ini file with no cache: get reads the key afresh and turns a missing one
 * into an empty string, and set first calls makeFolders on the file's folder with mode 0700, then
 * writes the key with mode 0600.
 */
#include "platform/ini_settings_store.h"

#include <cstdlib>
#include <filesystem>

#include "platform/ini_file.h"
#include "platform/text_file.h"

namespace tabrix {

IniSettingsStore::IniSettingsStore(std::string path) : path_(std::move(path)) {}

std::string IniSettingsStore::defaultPath() {
  std::string base;
  // An empty variable counts as unset; with neither, the path is relative to the working
  // directory.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) base = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home) base = std::string(home) + "/.config";
  else base = ".";
  return base + "/tabrix/settings.ini";
}

std::string IniSettingsStore::get(const std::string& section, const std::string& key) const {
  return readIniKey(path_, section, key).value_or("");
}

void IniSettingsStore::set(const std::string& section, const std::string& key, const std::string& value) {
  makeFolders(std::filesystem::path(path_).parent_path().string(), 0700);
  writeIniKey(path_, section, key, value, 0600);
}

}  // namespace tabrix
