#pragma once

// The ODBC drivers of this machine, and the table that lets connection methods written for
// other systems ("SQL Server", "MySQL ODBC 5.1 Driver", …) reach the drivers installed here.

#include <string>
#include <vector>

namespace tabrix {

// Driver names registered with unixODBC (odbcinst.ini), in its order.
std::vector<std::string> installedOdbcDrivers();

// resources/odbc_drivers.ini: [drivers] a method's driver name = installed names to try, in
// order, separated by commas; [libraries] an installed name = its library file, used when the
// name is not registered; [oledb] an OLE DB provider = the ODBC method to use instead;
// [keys:<driver>] a key the method writes = the key that driver reads.
struct OdbcDriverTable {
  struct Alias {
    std::string name;
    std::vector<std::string> candidates;
  };
  struct Pair {
    std::string from;
    std::string to;
  };
  struct KeyRenames {
    std::string driver;
    std::vector<Pair> renames;
  };
  std::vector<Alias> aliases;
  std::vector<Pair> libraries;
  std::vector<Pair> oledbAdvice;
  std::vector<KeyRenames> keyRenames;
  std::vector<std::string> libraryFolders = {"/usr/lib/x86_64-linux-gnu/odbc", "/usr/lib/aarch64-linux-gnu/odbc",
                                             "/usr/lib/odbc", "/usr/local/lib"};

  // A missing file gives an empty table (names are then used as written).
  static OdbcDriverTable load(const std::string& path);
  static std::string defaultPath(const std::string& resourceFolder);
};

// Whether the driver (a registered name or a library path) has the wide calls. A driver
// without them takes UTF-8 through the narrow calls. Unknown drivers count as wide.
bool odbcDriverHasWideCalls(const std::string& driver, const OdbcDriverTable& table);

// How text is fetched from a driver (its library name as SQL_DRIVER_NAME gives it). MariaDB
// Connector/ODBC counts the UTF-16 it makes wrongly: a character whose code ends in D8-DB
// (ベ U+30D9, Ø U+00D8) is taken for the first half of a surrogate pair, so the text comes back
// one unit short for each of them. Its narrow text is the server's bytes in the connection's
// charset, taken where that charset is UTF-8 (given as such, which the connection string's
// preparation makes sure of, or not given: the driver then uses utf8mb4). Every other driver and
// charset: UTF-16.
enum class OdbcTextForm { Utf16, Utf8 };
OdbcTextForm odbcDriverTextForm(const std::string& driverName, const std::string& connectionString);

// The library file of a driver: a path as given, a registered name as odbcinst.ini names it;
// empty when unknown.
std::string odbcDriverLibrary(const std::string& driver);

// The connection string with the keys that make the driver hand a large result over as it is
// read, instead of holding all of it before the first row: SQLite's StepAPI, psqlODBC's server
// cursor with a fetch size, MariaDB's NO_CACHE option. `driverLibrary` is the driver's library
// file (odbcDriverLibrary). A key the string already gives is kept as given, so a user can still
// turn any of them off.
std::string withStreamedResults(const std::string& connectionString, const std::string& driverLibrary);

// Turns a connection string written for any platform into one unixODBC can open: OLE DB over
// ODBC ("Provider=MSDASQL") loses the provider, a driver name that is not installed is replaced
// by an installed driver of the table, key names that driver does not know are renamed, and a
// MySQL "charset=UTF8" becomes utf8mb4 so characters outside the BMP survive.
// Throws DbFailure with a Japanese description when no driver can serve the string (another
// OLE DB provider, a driver that is not installed).
std::string prepareOdbcConnectionString(const std::string& connectionString, const OdbcDriverTable& table,
                                        const std::vector<std::string>& installed);

}  // namespace tabrix
