/*
 * Reads and writes the login files of the user data folder: the "DB" section of orv.ini for the
 * last inputs and users.ini for the login history, both with password fields passed through
 * PasswordStore, plus keyword lists and shipped templates. Writes to either file happen under
 * lockForUpdate and leave the file owner-only. The history is read, changed and written back under
 * one lock, so rows from other runs survive. connectionTemplateOf turns a hand-made connection
 * string into a template, and upgradeLegacyPasswords rewrites scrambled passwords in encrypted
 * form.
 */
#include "db/login_files.h"

#include <sys/stat.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "db/password_store.h"
#include "dialects/dialect.h"
#include "platform/file_lock.h"
#include "platform/ini_file.h"
#include "platform/connection_string.h"
#include "platform/text_encoding.h"
#include "platform/text_file.h"

namespace tabrix {

namespace {

constexpr const char* kSection = "DB";
constexpr mode_t kOwnerOnly = 0600;

std::string trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// Splits on LF and drops one trailing CR, so CR LF and LF files read the same; a last line with no
// newline is kept, and empty text gives no lines.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

// Always yields at least one field: "a\tb\t" gives "a", "b" and a trailing empty field, which is
// how lines written with a TAB after every field read back.
std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t tab = line.find('\t', start);
    out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return out;
    start = tab + 1;
  }
}

}  // namespace

std::string keywordFileName(int dbType) {
  return std::string(dialectOf(static_cast<udDbConnType>(dbType)).keywordFile);
}

// With "5:SQL Server" the part before ":" is "5" and gives 5; text with no ":" is parsed whole,
// and an empty part or one like "5a" gives 0 because the whole trimmed part must be a number.
int leadingIndex(const std::string& text) {
  std::string number = trimmed(text.substr(0, text.find(':')));
  int value = 0;
  auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (ec != std::errc() || end != number.data() + number.size()) return 0;
  return value;
}

// The stored password is revealed to clear text here; one that cannot be read comes back empty.
LoginSettings readLoginSettings(const std::string& path, const PasswordStore& passwords) {
  IniFile ini = IniFile::load(path);
  auto value = [&](const char* key) { return ini.get(kSection, key).value_or(""); };
  LoginSettings s;
  s.userId = value("userId");
  s.password = passwords.reveal(value("password"));
  s.databaseString = value("DatabaseString");
  s.server = value("Server");
  s.port = value("Port");
  s.dbType = leadingIndex(value("dbType"));
  s.provider = leadingIndex(value("provider"));
  s.providerText = value("ProviderText");
  s.connectionTemplate = value("ConnectionString");
  return s;
}

void writeLoginSettings(const std::string& path, const LoginSettings& s, const PasswordStore& passwords) {
  FileLock lock = lockForUpdate(path);
  IniFile ini = IniFile::load(path);
  ini.set(kSection, "userId", s.userId);
  ini.set(kSection, "password", passwords.protect(s.password));
  ini.set(kSection, "DatabaseString", s.databaseString);
  ini.set(kSection, "Server", s.server);
  ini.set(kSection, "Port", s.port);
  ini.set(kSection, "dbType", std::to_string(s.dbType));
  ini.set(kSection, "provider", std::to_string(s.provider));
  ini.set(kSection, "ProviderText", s.providerText);
  ini.set(kSection, "ODB", "odb");
  // The key is written when there is a template or the key already exists, so an old template is
  // cleared rather than left behind, and files that never had one gain no empty key.
  if (!s.connectionTemplate.empty() || ini.get(kSection, "ConnectionString"))
    ini.set(kSection, "ConnectionString", s.connectionTemplate);
  ini.save(path, kOwnerOnly);
  makeOwnerOnly(path);  // an older file may have been readable by others
}

std::vector<HistoryRow> readHistory(const std::string& path) {
  std::vector<HistoryRow> rows;
  auto text = readTextFile(path);
  if (!text) return rows;
  for (const std::string& line : lines(*text)) {
    // Reading stops here, so rows after an empty or short line are not returned and are not
    // written back by writeHistory.
    if (line.empty()) break;
    std::vector<std::string> fields = splitTabs(line);
    if (fields.size() < 5) break;
    HistoryRow row;
    // A ninth field, the template, is taken when present; fields past the ninth are ignored.
    for (size_t i = 0; i < HistoryRow::kFieldCount && i < fields.size(); ++i) row.fields[i] = fields[i];
    rows.push_back(std::move(row));
  }
  return rows;
}

void writeHistory(const std::string& path, std::vector<HistoryRow> rows, const PasswordStore& passwords) {
  std::string text;
  for (HistoryRow& row : rows) {
    std::string& password = row.fields[HistoryRow::kPassword];
    // Behind a damaged key a legacy value stays as it is: it still reads without the key.
    if (PasswordStore::isLegacy(password) && passwords.canProtect())
      password = passwords.protect(passwords.reveal(password));
    // Eight fields when there is no template, nine otherwise, so lines without one keep the
    // eight-field layout.
    size_t count = row.fields[HistoryRow::kConnectionTemplate].empty() ? HistoryRow::kFieldCount - 1
                                                                        : HistoryRow::kFieldCount;
    for (size_t i = 0; i < count; ++i) text += row.fields[i] + "\t";
    text += "\r\n";
  }
  FileLock lock = lockForUpdate(path);
  writeFileAtomically(path, text, kOwnerOnly);
  makeOwnerOnly(path);
}

std::vector<HistoryRow> updateHistory(const std::string& path,
                                      const std::function<void(std::vector<HistoryRow>&)>& change,
                                      const PasswordStore& passwords) {
  // Read under the lock: the rows other runs saved since this one read the file stay.
  FileLock lock = lockForUpdate(path);
  std::vector<HistoryRow> rows = readHistory(path);
  change(rows);
  writeHistory(path, rows, passwords);
  return rows;
}

bool copyTemplateIfMissing(const std::string& resourceFolder, const std::string& userDataFolder,
                           const std::string& name, mode_t mode) {
  namespace fs = std::filesystem;
  fs::path target = fs::path(userDataFolder) / name;
  std::error_code ec;
  if (fs::exists(target, ec)) {
    // A copy made earlier, or by hand, gets no wider than the mode asked for.
    narrowPermissions(target.string(), mode);
    return true;
  }
  // Read in binary so the copy matches the resource byte for byte; a missing resource gives false.
  std::ifstream in(fs::path(resourceFolder) / name, std::ios::binary);
  if (!in) return false;
  std::ostringstream content;
  content << in.rdbuf();
  try {
    // A failed write is reported as false instead of thrown.
    writeFileAtomically(target.string(), content.str(), mode);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

// "Driver=x;Pwd=abc;" becomes "Driver=x;Pwd={myPassword};" with `password` set to "abc"; because
// the keys are visited from the end, the last assignment, and so the value kept, is that of the
// first password key.
std::string connectionTemplateOf(const std::string& connectionString, std::string& password) {
  std::string out = connectionString;
  auto attributes = parseConnectionString(connectionString);
  // From the end, so earlier offsets stay valid.
  for (auto a = attributes.rbegin(); a != attributes.rend(); ++a) {
    if (!equalsIgnoreCaseAscii(a->key, "pwd") && !equalsIgnoreCaseAscii(a->key, "password")) continue;
    password = a->value;
    out.replace(a->valueBegin, a->end - a->valueBegin, "{myPassword}");
  }
  return out;
}

std::vector<std::string> readKeywordFile(const std::string& path) {
  std::vector<std::string> words;
  auto text = readTextFile(path);
  if (!text) return words;
  for (const std::string& line : lines(*text)) {
    std::string word = trimmed(line);
    if (!word.empty()) words.push_back(toUpperAscii(word));
  }
  return words;
}

std::vector<std::string> reservedWordsWithoutLogin(udDbConnType type, const std::string& userDataFolder,
                                                   const std::string& resourceFolder) {
  const std::string name(dialectOf(type).keywordFile);
  // Types without a keyword file give no words.
  if (name.empty()) return {};
  if (!userDataFolder.empty()) {
    const std::string own = userDataFolder + "/" + name;
    // The user's copy, when present, replaces the shipped list entirely.
    if (std::filesystem::exists(own)) return readKeywordFile(own);
  }
  return readKeywordFile(resourceFolder + "/" + name);
}

void upgradeLegacyPasswords(const std::string& userDataFolder, const PasswordStore& passwords) {
  std::string settingsPath = userDataFolder + "/" + kSettingsFileName;
  // Only the stored text is checked, so an empty or already encrypted password causes no rewrite.
  if (PasswordStore::isLegacy(readIniKey(settingsPath, kSection, "password").value_or(""))) {
    // Read again under the lock, so keys another run writes meanwhile are not put back as they were.
    FileLock lock = lockForUpdate(settingsPath);
    // Reading reveals the legacy value and writing protects it again; that round trip is the whole
    // upgrade.
    writeLoginSettings(settingsPath, readLoginSettings(settingsPath, passwords), passwords);
  }
  std::string historyPath = userDataFolder + "/" + kHistoryFileName;
  // One legacy row is enough: the empty change rewrites every row, and writeHistory encrypts each
  // legacy password when the key can be used.
  for (const HistoryRow& row : readHistory(historyPath))
    if (PasswordStore::isLegacy(row.fields[HistoryRow::kPassword])) {
      updateHistory(historyPath, [](std::vector<HistoryRow>&) {}, passwords);
      return;
    }
}

}  // namespace tabrix
