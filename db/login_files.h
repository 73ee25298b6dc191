#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>
#include <sys/types.h>

#include "host/db_conn_type.h"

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
  // The connection string when it was given or edited by hand (the inputs do not rebuild it),
  // with "{myPassword}" where its password stood; empty otherwise.
  std::string connectionTemplate;
};

// Missing file or keys give the defaults; dbType and provider are cut at the first ":" and
// give 0 when not a number.
LoginSettings readLoginSettings(const std::string& path, const PasswordStore& passwords);
// Writes all nine keys (password encrypted); the file is owner-only.
void writeLoginSettings(const std::string& path, const LoginSettings& settings, const PasswordStore& passwords);
// The number before the first ":" of a text, 0 when there is none.
int leadingIndex(const std::string& text);

// One saved login of users.ini: user, data source, "type:name", "method:name", server, port,
// stored password, provider/driver, and the connection template when there is one (a ninth
// field, written only then, so ordinary lines keep their eight fields).
struct HistoryRow {
  static constexpr size_t kFieldCount = 9;
  enum Field { kUserId, kDb, kDbType, kProvider, kServer, kPort, kPassword, kProviderText, kConnectionTemplate };
  std::array<std::string, kFieldCount> fields;
};

// Reads up to the first empty line or the first line with fewer than five fields.
std::vector<HistoryRow> readHistory(const std::string& path);
// Rewrites the whole file, each field followed by a TAB and each line by CR LF; legacy
// passwords are written back encrypted. The file is owner-only.
void writeHistory(const std::string& path, std::vector<HistoryRow> rows, const PasswordStore& passwords);
// Reads the file, lets `change` edit its rows and writes them back, all under the data folder's
// lock, so rows another run saves meanwhile are kept; returns the rows written.
std::vector<HistoryRow> updateHistory(const std::string& path,
                                      const std::function<void(std::vector<HistoryRow>&)>& change,
                                      const PasswordStore& passwords);

// Copies a file of the resource folder into the user data folder when it is missing there;
// a file already there keeps its content, and loses any permission `mode` does not give.
// False when it is still missing afterwards.
bool copyTemplateIfMissing(const std::string& resourceFolder, const std::string& userDataFolder,
                           const std::string& name, mode_t mode = 0644);

// A connection string that the inputs do not rebuild, kept for the next login: the value of each
// password key ("Pwd", "Password", any case) becomes "{myPassword}"; `password` receives the
// first such value.
std::string connectionTemplateOf(const std::string& connectionString, std::string& password);

// Every non-blank line, trimmed and in upper case, in file order.
std::vector<std::string> readKeywordFile(const std::string& path);
// The reserved words of a database type where statements are built without a login (a dry run
// with --db-type): the user's copy of the list, as a login reads it, else the shipped list.
std::vector<std::string> reservedWordsWithoutLogin(udDbConnType type, const std::string& userDataFolder,
                                                   const std::string& resourceFolder);

// Rewrites legacy passwords of orv.ini and users.ini encrypted (nothing when there are none).
void upgradeLegacyPasswords(const std::string& userDataFolder, const PasswordStore& passwords);

}  // namespace tabrix
