#pragma once

#include <optional>
#include <string>
#include <vector>
#include <sys/types.h>

namespace tabrix {

// A section/key/value text file in the private-profile style: "[Section]" lines and
// "key=value" lines. Sections and keys compare without regard to letter case; the lines
// the program does not touch stay as they were.
class IniFile {
 public:
  // Loads the file (UTF-8, or CP932 when it is not valid UTF-8); a missing file is empty.
  static IniFile load(const std::string& path);

  std::optional<std::string> get(const std::string& section, const std::string& key) const;
  void set(const std::string& section, const std::string& key, const std::string& value);
  bool removeKey(const std::string& section, const std::string& key);
  std::vector<std::string> sections() const;
  std::vector<std::string> keys(const std::string& section) const;

  // Saves atomically; a new file gets `mode`.
  void save(const std::string& path, mode_t mode = 0644) const;
  std::string text() const;

 private:
  std::vector<std::string> lines_;
};

// One-call helpers: read a key (nullopt when the file, section or key is missing) and write one.
std::optional<std::string> readIniKey(const std::string& path, const std::string& section, const std::string& key);
void writeIniKey(const std::string& path, const std::string& section, const std::string& key, const std::string& value,
                 mode_t mode = 0644);

}  // namespace tabrix
