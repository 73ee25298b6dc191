#pragma once

#include <array>
#include <string>
#include <vector>
#include <sys/types.h>

#include "db/db_conn_type.h"

namespace tabrix {

class PasswordStore;

inline constexpr const char* kSettingsFileName = "orv.ini";
inline constexpr const char* kHistoryFileName = "users.ini";
inline constexpr const char* kQuerySqlFileName = "QuerySql.djs";
inline constexpr const char* kConnectionHelpFileName = "DBConnectionHelp.html";

// "oracle_keywords.txt" … "sqlite_keywords.txt" for the types 0 to 6; empty for others.
std::string keywordFileName(int dbType);

// The last login inputs, section "DB" of orv.ini. The password here is the clear text.
struct LoginSettings {
  std::string userId;
  std::string password;
  std::string databaseString;
  std::string server;
  std::string port;
  int dbType = 0;
  int provider = 0;
  std::string providerText;
};

// Missing file or keys give the defaults; dbType and provider are cut at the first ":" and
// give 0 when not a number.
LoginSettings readLoginSettings(const std::string& path, const PasswordStore& passwords);
// Writes all nine keys (password encrypted); the file is owner-only.
void writeLoginSettings(const std::string& path, const LoginSettings& settings, const PasswordStore& passwords);
// The number before the first ":" of a text, 0 when there is none.
int leadingIndex(const std::string& text);

// One saved login of users.ini: user, data source, "type:name", "method:name", server, port,
// stored password, provider/driver.
struct HistoryRow {
  static constexpr size_t kFieldCount = 8;
  enum Field { kUserId, kDb, kDbType, kProvider, kServer, kPort, kPassword, kProviderText };
  std::array<std::string, kFieldCount> fields;
};

// Reads up to the first empty line or the first line with fewer than five fields.
std::vector<HistoryRow> readHistory(const std::string& path);
// Rewrites the whole file, each field followed by a TAB and each line by CR LF; legacy
// passwords are written back encrypted. The file is owner-only.
void writeHistory(const std::string& path, std::vector<HistoryRow> rows, const PasswordStore& passwords);

// Copies a file of the resource folder into the user data folder when it is missing there;
// false when it is still missing afterwards.
bool copyTemplateIfMissing(const std::string& resourceFolder, const std::string& userDataFolder,
                           const std::string& name, mode_t mode = 0644);

// Every non-blank line, trimmed and in upper case, in file order.
std::vector<std::string> readKeywordFile(const std::string& path);

// Rewrites legacy passwords of orv.ini and users.ini encrypted (nothing when there are none).
void upgradeLegacyPasswords(const std::string& userDataFolder, const PasswordStore& passwords);

}  // namespace tabrix
