#include "platform/odbc/odbc_drivers.h"

#include <dlfcn.h>
#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>

#include <filesystem>

#include "platform/ado_errors.h"
#include "platform/connection_string.h"
#include "platform/ini_file.h"
#include "platform/recordset.h"
#include "platform/text_encoding.h"

namespace tabrix {

namespace {

std::vector<std::string> splitList(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    std::string item = text.substr(start, comma - start);
    size_t b = item.find_first_not_of(" \t");
    size_t e = item.find_last_not_of(" \t");
    if (b != std::string::npos) out.push_back(item.substr(b, e - b + 1));
    start = comma + 1;
  }
  return out;
}

bool containsName(const std::vector<std::string>& names, const std::string& name) {
  for (const auto& n : names)
    if (equalsIgnoreCaseAscii(n, name)) return true;
  return false;
}

[[noreturn]] void failNoDriver(const std::string& description) {
  DbError e;
  e.number = ado_error::kProviderNotFound;
  e.description = description;
  e.source = "ADODB.Connection";
  throw DbFailure(e);
}

std::string joinNames(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) {
    if (!out.empty()) out += "、";
    out += n;
  }
  return out.empty() ? std::string("なし") : out;
}

// The library of an installed name, when its file exists in one of the folders.
std::string libraryPath(const OdbcDriverTable& table, const std::string& name) {
  for (const auto& lib : table.libraries) {
    if (!equalsIgnoreCaseAscii(lib.from, name)) continue;
    for (const auto& folder : table.libraryFolders) {
      std::error_code ec;
      std::filesystem::path p = std::filesystem::path(folder) / lib.to;
      if (std::filesystem::exists(p, ec)) return p.string();
    }
  }
  return {};
}

// The driver to use for a name: itself when installed, else a candidate of the table that is
// installed, else a candidate's library file. Empty when none.
std::string resolveDriver(const std::string& name, const OdbcDriverTable& table,
                          const std::vector<std::string>& installed) {
  if (name.empty() || name.find('/') != std::string::npos || containsName(installed, name)) return name;
  for (const auto& alias : table.aliases) {
    if (!equalsIgnoreCaseAscii(alias.name, name)) continue;
    for (const auto& c : alias.candidates)
      if (containsName(installed, c)) return c;
    for (const auto& c : alias.candidates) {
      std::string path = libraryPath(table, c);
      if (!path.empty()) return path;
    }
  }
  return libraryPath(table, name);
}

constexpr const char* kLosslessMySqlCharacterSet = "utf8mb4";

// Texts travel as Unicode between Tabrix and the driver, so the character set the MySQL server
// converts to for this connection must hold every character. Methods written for Windows ask for
// cp932 (and "UTF8" is MySQL's three-byte form): an emoji then comes back as "?", and a
// write-back stores the "?" in its place. The four-byte form loses nothing, whatever the columns'
// own character sets.
std::string withLosslessMySqlCharacterSet(std::string cs) {
  if (auto charset = connectionStringValue(cs, "charset");
      charset && !equalsIgnoreCaseAscii(*charset, kLosslessMySqlCharacterSet))
    cs = setConnectionStringValue(cs, "charset", kLosslessMySqlCharacterSet);
  if (auto statement = connectionStringValue(cs, "STMT");
      statement && equalsIgnoreCaseAscii(std::string_view(*statement).substr(0, 10), "SET NAMES "))
    cs = setConnectionStringValue(cs, "STMT", std::string("SET NAMES ") + kLosslessMySqlCharacterSet);
  return cs;
}

}  // namespace

std::vector<std::string> installedOdbcDrivers() {
  std::vector<std::string> out;
  SQLHENV env = SQL_NULL_HENV;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) return out;
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLCHAR desc[512];
  SQLCHAR attrs[2048];
  SQLSMALLINT descLen = 0;
  SQLSMALLINT attrsLen = 0;
  SQLUSMALLINT direction = SQL_FETCH_FIRST;
  while (SQL_SUCCEEDED(SQLDrivers(env, direction, desc, sizeof desc, &descLen, attrs, sizeof attrs, &attrsLen))) {
    out.emplace_back(reinterpret_cast<char*>(desc));
    direction = SQL_FETCH_NEXT;
  }
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  return out;
}

std::string odbcDriverLibrary(const std::string& driver) {
  if (driver.find('/') != std::string::npos) return driver;
  char path[1024] = {};
  SQLGetPrivateProfileString(driver.c_str(), "Driver", "", path, sizeof path, "ODBCINST.INI");
  return path;
}

bool odbcDriverHasWideCalls(const std::string& driver, const OdbcDriverTable& table) {
  const std::string library = odbcDriverLibrary(driver);
  if (library.empty()) return true;
  std::vector<std::string> candidates = {library};
  if (library.find('/') == std::string::npos)
    for (const auto& folder : table.libraryFolders) candidates.push_back(folder + "/" + library);
  for (const auto& candidate : candidates) {
    void* handle = dlopen(candidate.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle) continue;
    bool wide = dlsym(handle, "SQLDriverConnectW") != nullptr || dlsym(handle, "SQLExecDirectW") != nullptr;
    dlclose(handle);
    return wide;
  }
  return true;
}

OdbcTextForm odbcDriverTextForm(const std::string& driverName, const std::string& connectionString) {
  std::string file = toLowerAscii(std::filesystem::path(driverName).filename().string());
  if (file.rfind("libmaodbc", 0) != 0 && file.rfind("maodbc", 0) != 0) return OdbcTextForm::Utf16;
  auto charset = connectionStringValue(connectionString, "charset");
  if (!charset) return OdbcTextForm::Utf8;
  std::string name = toLowerAscii(*charset);
  if (name == "utf8mb4" || name == "utf8" || name == "utf8mb3") return OdbcTextForm::Utf8;
  return OdbcTextForm::Utf16;
}

std::string withStreamedResults(const std::string& connectionString, const std::string& driverLibrary) {
  const std::string file = toLowerAscii(std::filesystem::path(driverLibrary).filename().string());
  std::string cs = connectionString;
  auto setWhenAbsent = [&cs](std::string_view key, std::string_view value) {
    if (!connectionStringValue(cs, key)) cs = setConnectionStringValue(cs, key, value);
  };
  if (file.rfind("libsqlite3odbc", 0) == 0 || file.rfind("libsqliteodbc", 0) == 0) {
    // Without it the driver builds the whole result in memory (a copy of every value as text)
    // before the first row is read. Stepping reports a column without a declared type as text;
    // the record set types those values as SQLite writes them.
    setWhenAbsent("StepAPI", "1");
  } else if (file.rfind("psqlodbc", 0) == 0) {
    // Without it the driver receives the whole result before the first row is read. A fetch of
    // some thousands of rows keeps the round trips few and the memory of one fetch small.
    if (!connectionStringValue(cs, "UseDeclareFetch")) {
      cs = setConnectionStringValue(cs, "UseDeclareFetch", "1");
      setWhenAbsent("Fetch", "10000");
    }
  } else if (file.rfind("libmaodbc", 0) == 0 || file.rfind("maodbc", 0) == 0) {
    // The option flag NO_CACHE (1 << 20): a forward-only result is read from the server as it is
    // fetched instead of being stored whole first. An OPTION the string gives is kept as given.
    setWhenAbsent("OPTION", "1048576");
  }
  return cs;
}

OdbcDriverTable OdbcDriverTable::load(const std::string& path) {
  OdbcDriverTable table;
  IniFile ini = IniFile::load(path);
  for (const auto& key : ini.keys("drivers"))
    table.aliases.push_back({key, splitList(ini.get("drivers", key).value_or(""))});
  for (const auto& key : ini.keys("libraries"))
    table.libraries.push_back({key, ini.get("libraries", key).value_or("")});
  for (const auto& key : ini.keys("oledb")) table.oledbAdvice.push_back({key, ini.get("oledb", key).value_or("")});
  const std::string prefix = "keys:";
  for (const auto& section : ini.sections()) {
    if (section.size() <= prefix.size() || !equalsIgnoreCaseAscii(section.substr(0, prefix.size()), prefix)) continue;
    KeyRenames k{section.substr(prefix.size()), {}};
    for (const auto& key : ini.keys(section)) k.renames.push_back({key, ini.get(section, key).value_or("")});
    table.keyRenames.push_back(std::move(k));
  }
  return table;
}

std::string OdbcDriverTable::defaultPath(const std::string& resourceFolder) {
  return (std::filesystem::path(resourceFolder) / "odbc_drivers.ini").string();
}

std::string prepareOdbcConnectionString(const std::string& connectionString, const OdbcDriverTable& table,
                                        const std::vector<std::string>& installed) {
  std::string cs = connectionString;
  if (auto provider = connectionStringValue(cs, "Provider")) {
    // An empty provider is the default one, ODBC's (a method's provider field left empty): the
    // string is then judged by its driver, instead of naming a provider nobody gave.
    const bool odbc = provider->find_first_not_of(" \t") == std::string::npos ||
                      equalsIgnoreCaseAscii(*provider, "MSDASQL") || equalsIgnoreCaseAscii(*provider, "MSDASQL.1");
    if (!odbc) {
      std::string advice;
      for (const auto& a : table.oledbAdvice)
        if (equalsIgnoreCaseAscii(a.from, *provider)) advice = a.to;
      std::string text = "OLE DBプロバイダ「" + *provider + "」はこの環境では使えません（ODBCドライバのみ使えます）。";
      if (!advice.empty())
        text += "同じデータベースのODBC接続方法「" + advice + "」を選んでください。";
      else
        text += "同じデータベースのODBC接続方法を選んでください。";
      failNoDriver(text);
    }
    // OLE DB over ODBC: the rest of the string is the driver's, with ADO's names for the login.
    cs = removeConnectionStringKey(cs, "Provider");
    cs = renameConnectionStringKey(cs, "User ID", "UID");
    cs = renameConnectionStringKey(cs, "Password", "PWD");
  }

  auto driver = connectionStringValue(cs, "Driver");
  if (!driver && !connectionStringValue(cs, "DSN") && !connectionStringValue(cs, "FILEDSN"))
    failNoDriver("接続文字列にドライバ（Driver=）もデータソース名（DSN=）もありません。");
  if (driver) {
    std::string resolved = resolveDriver(*driver, table, installed);
    if (resolved.empty())
      failNoDriver("ODBCドライバ「" + *driver + "」がインストールされていません（インストール済みのドライバ：" +
                   joinNames(installed) + "）。");
    if (resolved != *driver) cs = setConnectionStringValue(cs, "Driver", resolved);
    for (const auto& k : table.keyRenames) {
      if (!equalsIgnoreCaseAscii(k.driver, resolved)) continue;
      for (const auto& r : k.renames) cs = renameConnectionStringKey(cs, r.from, r.to);
    }
  }
  return withLosslessMySqlCharacterSet(cs);
}

}  // namespace tabrix
