#pragma once

// Settings kept in memory, read and written as the INI store does, for tests that look at
// what was saved.

#include <map>
#include <string>

#include "platform/settings_store.h"

namespace tabrix::testing {

class MemorySettings : public SettingsStore {
 public:
  std::map<std::string, std::string> values;  // "section/key" → value
  std::string get(const std::string& section, const std::string& key) const override {
    auto it = values.find(section + "/" + key);
    return it == values.end() ? "" : it->second;
  }
  void set(const std::string& section, const std::string& key, const std::string& value) override {
    values[section + "/" + key] = value;
  }
};

}  // namespace tabrix::testing
