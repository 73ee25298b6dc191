#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tabrix {

// The database type of a session. 7 to 9 exist in the enumeration and are never set.
enum udDbConnType : int {
  dct_none = -1,
  dct_oracle = 0,
  dct_db2 = 1,
  dct_mysql = 2,
  dct_sybase = 3,
  dct_postgre = 4,
  dct_sqlsrv = 5,
  dct_sqlite = 6,
  dct_mongodb = 7,
  dct_excel = 8,
  dct_odbc = 9,
};

// Command-line names: oracle, db2, mysql, sybase, postgresql, sqlserver, sqlite.
std::optional<udDbConnType> dbTypeFromName(std::string_view name);
std::string_view dbTypeName(udDbConnType type);

}  // namespace tabrix
