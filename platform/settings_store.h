#pragma once

#include <string>

namespace tabrix {

// The per-user settings of the application "Tabrix": section, key → text.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // Empty text when missing.
  virtual std::string get(const std::string& section, const std::string& key) const = 0;
  virtual void set(const std::string& section, const std::string& key, const std::string& value) = 0;
};

}  // namespace tabrix
