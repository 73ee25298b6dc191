#pragma once

#include <string>

#include "platform/settings_store.h"

namespace tabrix {

// The settings store as an ini file: $XDG_CONFIG_HOME/tabrix/settings.ini (~/.config when unset).
class IniSettingsStore : public SettingsStore {
 public:
  explicit IniSettingsStore(std::string path = defaultPath());
  static std::string defaultPath();

  std::string get(const std::string& section, const std::string& key) const override;
  void set(const std::string& section, const std::string& key, const std::string& value) override;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace tabrix
