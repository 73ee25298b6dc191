/*
 * Checks how ODBC connection strings written for Windows are rewritten for the drivers installed
 * here. A catalogue loaded from the shipped resources, together with a list of registered driver
 * names, maps catalogue driver and provider names onto an installed driver. When a name is not
 * registered, it falls back to that driver's library file. The rewriting refuses strings no driver
 * can serve, with an error that never carries the password. Separate checks cover which drivers
 * hand over narrow UTF-8 text and which streaming options are added per driver library.
 */
#include "platform/odbc/odbc_drivers.h"

#include <gtest/gtest.h>

#include "platform/ado_errors.h"
#include "platform/recordset.h"

namespace tabrix {
namespace {

// Returns a fresh table on every call, so a test may change its own copy, as clearing
// libraryFolders does, without touching the others.
OdbcDriverTable shippedTable() { return OdbcDriverTable::load(OdbcDriverTable::defaultPath(TABRIX_SOURCE_RESOURCES)); }

// Passed explicitly as the registered driver names, so rewriting does not depend on what the
// running machine has registered.
const std::vector<std::string> kDebianDrivers = {"FreeTDS", "PostgreSQL ANSI", "PostgreSQL Unicode", "MariaDB Unicode",
                                                 "SQLite", "SQLite3"};

// As the expected strings show, a rewritten name loses its braces, Srvr becomes Server, a charset
// becomes utf8mb4, and a Provider key is dropped. When a provider was given, User ID becomes UID
// and Password becomes PWD. A Driver already naming an installed driver is left exactly as
// written, braces included.
TEST(OdbcDrivers, CatalogueNamesReachTheInstalledDrivers) {
  OdbcDriverTable table = shippedTable();
  // Without this, a catalogue name missing from kDebianDrivers could still resolve to a library
  // path, as in the next test, and the expected strings would no longer match.
  table.libraryFolders.clear();  // only registered names count here
  // Each input paired with the whole string it must become, compared exactly rather than by parts.
  struct Case {
    const char* input;
    const char* expected;
  } cases[] = {
      {"DRIVER=SQLite3 ODBC Driver;Database=/tmp/a.db", "DRIVER=SQLite3;Database=/tmp/a.db"},
      {"Driver={PostgreSQL};Server=h;Port=5432;Database=d;Uid=u;Pwd=p;",
       "Driver=PostgreSQL Unicode;Server=h;Port=5432;Database=d;Uid=u;Pwd=p;"},
      {"Driver={MySQL ODBC 5.1 Driver};Server=h;Port=3306;Database=d;User=u;Password=p;Option=3;charset=UTF8;",
       "Driver=MariaDB Unicode;Server=h;Port=3306;Database=d;User=u;Password=p;Option=3;charset=utf8mb4;"},
      // The Windows method's cp932 cannot hold every character: the connection speaks utf8mb4.
      {"Driver={MySQL ODBC 5.2 ANSI Driver};Server=h;Port=3306;Database=d;User=u;Password=p;STMT=SET NAMES "
       "cp932;charset=cp932;",
       "Driver=MariaDB Unicode;Server=h;Port=3306;Database=d;User=u;Password=p;STMT=SET NAMES "
       "utf8mb4;charset=utf8mb4;"},
      {"Provider=MSDASQL;Driver={MySQL ODBC 5.1 Driver};Server=h;Database=d;User=u;Password=p;",
       "Driver=MariaDB Unicode;Server=h;Database=d;User=u;PWD=p;"},
      {"Driver={SQL Server};Server=h;Database=d;Uid=u;Pwd=p;", "Driver=FreeTDS;Server=h;Database=d;Uid=u;Pwd=p;"},
      {"Driver={SYBASE ASE ODBC Driver};Srvr=h;Uid=u;Pwd=p;", "Driver=FreeTDS;Server=h;Uid=u;Pwd=p;"},
      {"Driver={PostgreSQL Unicode};Server=h", "Driver={PostgreSQL Unicode};Server=h"},
      {"Provider=MSDASQL;DSN=sales;User ID=u;Password=p", "DSN=sales;UID=u;PWD=p"},
      // An empty provider is the default, ODBC's.
      {"Provider=;DSN=sales;User ID=u;Password=p", "DSN=sales;UID=u;PWD=p"},
  };
  // SCOPED_TRACE tags any failing expectation with the input that produced it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(prepareOdbcConnectionString(c.input, table, kDebianDrivers), c.expected);
  }
}

// With no registered names, the SQLite catalogue name can only reach its library file. Only the
// file name is checked, not the folder it was found in.
TEST(OdbcDrivers, UnregisteredDriverFallsBackToItsLibrary) {
  OdbcDriverTable table = shippedTable();
  std::string out = prepareOdbcConnectionString("DRIVER=SQLite3 ODBC Driver;Database=x", table, {});
  EXPECT_NE(out.find("libsqlite3odbc.so"), std::string::npos) << out;
}

// Each case must throw a DbFailure with kProviderNotFound whose description names what is missing.
// That is the catalogue's own driver name, the unknown driver, or the key "Driver=" or "DSN=" when
// neither is given. The description must never contain the password.
TEST(OdbcDrivers, RefusesWhatNoDriverCanServe) {
  OdbcDriverTable table = shippedTable();
  // Cleared so a library found on disk cannot turn one of these refusals into an accepted string.
  table.libraryFolders.clear();
  struct Case {
    const char* input;
    const char* mustMention;
  } cases[] = {
      {"Provider=SQLNCLI11;Server=h;Database=d;Uid=u;Pwd=secret;", "Microsoft SQL Server ODBC Driver(2000)"},
      {"Provider=OraOLEDB.Oracle;Data Source=x;User Id=u;Password=secret;", "Oracle in OraClient11g_home1"},
      {"Provider=PostgreSQL OLE DB Provider;Data Source=h;location=d;User ID=u;password=secret;timeout=1000",
       "PostgreSQL ODBC Driver (psqlODBC)"},
      {"Provider=Unknown.Thing;Password=secret", "ODBC接続方法"},
      {"Driver={IBM DB2 ODBC DRIVER};Database=d;Pwd=secret", "IBM DB2 ODBC DRIVER"},
      {"Server=h;Database=d;Pwd=secret", "Driver="},
      // A method's provider left empty: the driver is what is missing, not a provider named "".
      {"Provider= ;Data Source=h;location=d;User ID=u;password=secret", "Driver="},
      {"not a connection string Pwd=secret", "DSN="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    // A normal return is a failure. Only DbFailure is caught, so any other exception escapes and
    // fails the test on its own.
    try {
      prepareOdbcConnectionString(c.input, table, kDebianDrivers);
      ADD_FAILURE() << "accepted";
    } catch (const DbFailure& f) {
      EXPECT_EQ(f.error().number, ado_error::kProviderNotFound);
      EXPECT_NE(f.error().description.find(c.mustMention), std::string::npos) << f.error().description;
      // Every input carries Pwd or Password "secret", so any echo of the raw string into the
      // message shows here.
      EXPECT_EQ(f.error().description.find("secret"), std::string::npos);
    }
  }
}

TEST(OdbcDrivers, ListsTheRegisteredDrivers) {
  // install-deps registers the SQLite driver; the login dialog offers this list.
  auto drivers = installedOdbcDrivers();
  // Only requires SQLite3 to be among the drivers; others may be listed too.
  EXPECT_NE(std::find(drivers.begin(), drivers.end(), "SQLite3"), drivers.end());
}

// The MariaDB driver's UTF-16 loses characters, its narrow text does not; the narrow text is
// taken only from that driver and only in a charset Tabrix reads (a Latin-1 connection hands
// over Latin-1 bytes).
TEST(OdbcDrivers, TextIsFetchedNarrowOnlyFromTheMariaDbDriverInACharsetTabrixReads) {
  using F = OdbcTextForm;
  // Pairs a driver library, given as a bare file name or a full path, with a connection string and
  // the text form expected. Only libmaodbc.so with no charset, utf8mb4 or UTF8MB3 gives Utf8.
  // Latin1 on that driver, and every other driver, gives Utf16.
  struct Case {
    const char* driver;
    const char* connect;
    F form;
  } cases[] = {
      {"libmaodbc.so", "Driver=MariaDB Unicode;Server=h;charset=utf8mb4;", F::Utf8},
      {"libmaodbc.so", "Driver=MariaDB Unicode;Server=h;", F::Utf8},
      {"/usr/lib/x86_64-linux-gnu/odbc/libmaodbc.so", "Driver=/usr/lib/x86_64-linux-gnu/odbc/libmaodbc.so;CHARSET=UTF8MB3", F::Utf8},
      {"libmaodbc.so", "Driver=MariaDB Unicode;Server=h;charset=latin1;", F::Utf16},
      {"psqlodbcw.so", "Driver=PostgreSQL Unicode;Server=h;", F::Utf16},
      {"libsqlite3odbc.so", "Driver=SQLite3;Database=/tmp/a.db", F::Utf16},
  };
  // The message names both driver and string, since the same driver appears with several strings.
  for (const auto& c : cases)
    EXPECT_EQ(odbcDriverTextForm(c.driver, c.connect), c.form) << c.driver << " " << c.connect;
}

// Traced from the cases: SQLite gets StepAPI=1 and PostgreSQL gets UseDeclareFetch=1, plus
// Fetch=10000 unless a Fetch is given. MariaDB gets OPTION=1048576, and a ";" is inserted first
// when the string does not end with one. A key already present is left as written. FreeTDS, and a
// DSN with an empty library, come back unchanged.
TEST(OdbcDrivers, LargeResultsAreStreamedUnlessTheStringSaysOtherwise) {
  struct Case {
    const char* input;
    // The library decides which options apply; the strings themselves use driver names.
    const char* library;
    const char* expected;
  } cases[] = {
      {"DRIVER=SQLite3;Database=/tmp/a.db", "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so",
       "DRIVER=SQLite3;Database=/tmp/a.db;StepAPI=1;"},
      {"DRIVER=SQLite3;StepAPI=0;Database=/tmp/a.db", "libsqlite3odbc.so", "DRIVER=SQLite3;StepAPI=0;Database=/tmp/a.db"},
      {"Driver=PostgreSQL Unicode;Server=h;Pwd=p;", "psqlodbcw.so",
       "Driver=PostgreSQL Unicode;Server=h;Pwd=p;UseDeclareFetch=1;Fetch=10000;"},
      {"Driver=PostgreSQL ANSI;Server=h;Fetch=500", "/usr/lib/odbc/psqlodbca.so",
       "Driver=PostgreSQL ANSI;Server=h;Fetch=500;UseDeclareFetch=1;"},
      {"Driver=PostgreSQL Unicode;UseDeclareFetch=0", "psqlodbcw.so", "Driver=PostgreSQL Unicode;UseDeclareFetch=0"},
      {"Driver=MariaDB Unicode;Server=h;charset=utf8mb4;", "/usr/lib/x86_64-linux-gnu/odbc/libmaodbc.so",
       "Driver=MariaDB Unicode;Server=h;charset=utf8mb4;OPTION=1048576;"},
      {"Driver=MariaDB Unicode;OPTION=3", "libmaodbc.so", "Driver=MariaDB Unicode;OPTION=3"},
      {"Driver=FreeTDS;Server=h", "libtdsodbc.so", "Driver=FreeTDS;Server=h"},
      {"DSN=sales", "", "DSN=sales"},
  };
  // The library is given separately, as a full path or a file name, and both forms must be
  // recognised.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(withStreamedResults(c.input, c.library), c.expected);
  }
}

}  // namespace
}  // namespace tabrix
