#pragma once

namespace tabrix {

// The database type of a session. 7 to 9 exist in the enumeration and are never set. What each
// type means is its dialect record (dialects/dialect.h).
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

}  // namespace tabrix
