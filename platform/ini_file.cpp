/*
 * Holds an INI file as its raw lines and answers each query by rescanning them, so comments, blank
 * lines, order and spelling survive a save. Section and key names are compared without regard to
 * ASCII letter case. A key belongs to the nearest section header above it, and lines before the
 * first header belong to no section. Edits change only the list of lines in memory; save writes
 * the whole text out, and writeIniKey wraps load, set and save inside the folder's update lock.
 */
#include "platform/ini_file.h"

#include "platform/file_lock.h"

#include <sstream>

#include "platform/text_encoding.h"
#include "platform/text_file.h"

namespace tabrix {

namespace {
std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// The section name of a "[name]" line, or nullopt.
std::optional<std::string> sectionOf(const std::string& line) {
  std::string t = trim(line);
  // "[ Db ]" yields the section name "Db".
  if (t.size() >= 2 && t.front() == '[' && t.back() == ']') return trim(t.substr(1, t.size() - 2));
  return std::nullopt;
}

// The key of a "key=value" line, or nullopt for comments and other lines.
std::optional<std::string> keyOf(const std::string& line) {
  std::string t = trim(line);
  // Lines starting with ";" or "#" are comments, and lines without "=" are ignored.
  if (t.empty() || t[0] == ';' || t[0] == '#') return std::nullopt;
  size_t eq = t.find('=');
  if (eq == std::string::npos) return std::nullopt;
  return trim(t.substr(0, eq));
}

std::string valueOf(const std::string& line) {
  // Called only on lines that keyOf accepted, so "=" is always found here.
  size_t eq = line.find('=');
  std::string v = line.substr(eq + 1);
  // A value is taken as written; only the line end and leading blanks go.
  size_t b = v.find_first_not_of(" \t");
  v = (b == std::string::npos) ? std::string() : v.substr(b);
  while (!v.empty() && (v.back() == '\r')) v.pop_back();
  // Quotes around a value are dropped, as the private-profile reader does.
  if (v.size() >= 2 && ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
    v = v.substr(1, v.size() - 2);
  return v;
}
}  // namespace

IniFile IniFile::load(const std::string& path) {
  IniFile ini;
  auto text = readTextFile(path);
  // When readTextFile returns nothing, an empty file results, so a later set and save create the
  // content from scratch.
  if (!text) return ini;
  std::istringstream in(*text);
  std::string line;
  while (std::getline(in, line)) {
    // CRLF line ends are stripped here, and text() joins lines with "\n" alone, so a saved file
    // uses LF line ends.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ini.lines_.push_back(line);
  }
  return ini;
}

// If a section name appears twice, both blocks are searched and the first matching key wins.
std::optional<std::string> IniFile::get(const std::string& section, const std::string& key) const {
  bool inSection = false;
  for (const auto& line : lines_) {
    if (auto s = sectionOf(line)) {
      inSection = equalsIgnoreCaseAscii(*s, section);
      continue;
    }
    if (!inSection) continue;
    if (auto k = keyOf(line); k && equalsIgnoreCaseAscii(*k, key)) return valueOf(line);
  }
  return std::nullopt;
}

void IniFile::set(const std::string& section, const std::string& key, const std::string& value) {
  bool inSection = false;
  std::optional<size_t> sectionEnd;  // the index after the section's last key line
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (auto s = sectionOf(lines_[i])) {
      // Only the first block with this section name is considered; scanning stops at the next
      // header.
      if (inSection) break;
      inSection = equalsIgnoreCaseAscii(*s, section);
      // With no key lines, a new key goes right after the header; otherwise it goes after the last
      // key line. In "[db]", "host=a", "", "[ui]", setting port inserts at index 2, before the
      // blank line.
      if (inSection) sectionEnd = i + 1;
      continue;
    }
    if (!inSection) continue;
    if (auto k = keyOf(lines_[i])) {
      if (equalsIgnoreCaseAscii(*k, key)) {
        // Keeps the key as spelled but rewrites the value plainly, so spacing and quotes around it
        // are lost.
        lines_[i] = *k + "=" + value;
        return;
      }
      sectionEnd = i + 1;
    }
  }
  if (sectionEnd) {
    lines_.insert(lines_.begin() + static_cast<long>(*sectionEnd), key + "=" + value);
    return;
  }
  // A missing section is appended at the end, together with its header.
  lines_.push_back("[" + section + "]");
  lines_.push_back(key + "=" + value);
}

bool IniFile::removeKey(const std::string& section, const std::string& key) {
  bool inSection = false;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (auto s = sectionOf(lines_[i])) {
      inSection = equalsIgnoreCaseAscii(*s, section);
      continue;
    }
    if (inSection)
      if (auto k = keyOf(lines_[i]); k && equalsIgnoreCaseAscii(*k, key)) {
        // Only the first match goes, searching every block of that section name.
        lines_.erase(lines_.begin() + static_cast<long>(i));
        return true;
      }
  }
  return false;
}

std::vector<std::string> IniFile::sections() const {
  std::vector<std::string> out;
  for (const auto& line : lines_)
    if (auto s = sectionOf(line)) out.push_back(*s);
  return out;
}

std::vector<std::string> IniFile::keys(const std::string& section) const {
  std::vector<std::string> out;
  bool inSection = false;
  for (const auto& line : lines_) {
    if (auto s = sectionOf(line)) {
      inSection = equalsIgnoreCaseAscii(*s, section);
      continue;
    }
    if (inSection)
      if (auto k = keyOf(line)) out.push_back(*k);
  }
  return out;
}

std::string IniFile::text() const {
  std::string out;
  for (const auto& line : lines_) out += line + "\n";
  return out;
}

void IniFile::save(const std::string& path, mode_t mode) const { writeFileAtomically(path, text(), mode); }

std::optional<std::string> readIniKey(const std::string& path, const std::string& section, const std::string& key) {
  return IniFile::load(path).get(section, key);
}

void writeIniKey(const std::string& path, const std::string& section, const std::string& key, const std::string& value,
                 mode_t mode) {
  // Another process may rewrite the file between our read and our write; neither loses its key.
  FileLock lock = lockForUpdate(path);
  // The lock is taken before the load, so the read sees any write another process has finished.
  // The lock's destructor gives the lock back only after the save.
  IniFile ini = IniFile::load(path);
  ini.set(section, key, value);
  ini.save(path, mode);
}

}  // namespace tabrix
