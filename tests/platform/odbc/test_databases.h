#pragma once

// The databases integration tests run on: SQLite in a temporary file (always), PostgreSQL and
// MariaDB when scripts/test-servers.sh has started them (their connection strings in
// TABRIX_TEST_PG_CONNECT and TABRIX_TEST_MYSQL_CONNECT); otherwise those tests skip.

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "host/db_conn_type.h"
#include "tests/support/temp_folder.h"

namespace tabrix::testing {

enum class TestDb { SQLite, PostgreSQL, MariaDB };

inline std::vector<TestDb> allTestDbs() { return {TestDb::SQLite, TestDb::PostgreSQL, TestDb::MariaDB}; }

inline std::string testDbName(TestDb db) {
  switch (db) {
    case TestDb::SQLite: return "SQLite";
    case TestDb::PostgreSQL: return "PostgreSQL";
    case TestDb::MariaDB: return "MariaDB";
  }
  return "?";
}

inline udDbConnType testDbType(TestDb db) {
  switch (db) {
    case TestDb::SQLite: return dct_sqlite;
    case TestDb::PostgreSQL: return dct_postgre;
    case TestDb::MariaDB: return dct_mysql;
  }
  return dct_none;
}

// The connection string, or empty when the database is not available (`why` says so).
inline std::string testDbConnect(TestDb db, const TempFolder& folder, std::string& why) {
  const char* var = nullptr;
  switch (db) {
    case TestDb::SQLite:
      // An empty file, which SQLite opens as an empty database: a login opens only a file that
      // is there. The catalogue's own driver name, to prove it reaches the installed driver.
      std::ofstream(folder / "test.db", std::ios::app);
      return "DRIVER=SQLite3 ODBC Driver;Database=" + (folder / "test.db");
    case TestDb::PostgreSQL: var = "TABRIX_TEST_PG_CONNECT"; break;
    case TestDb::MariaDB: var = "TABRIX_TEST_MYSQL_CONNECT"; break;
  }
  const char* value = std::getenv(var);
  if (!value || !*value) {
    why = std::string(var) + " is not set: start the servers with scripts/test-servers.sh (scripts/run-tests.sh does)";
    return {};
  }
  return value;
}

}  // namespace tabrix::testing
