#pragma once

// What a connection and its record sets share: the unixODBC handles, the errors collection,
// and helpers for wide text and diagnostics. Internal to platform/odbc.

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/odbc/odbc_drivers.h"
#include "platform/recordset.h"

namespace tabrix::odbc {

struct Link {
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  bool connected = false;
  unsigned generation = 0;  // counts disconnects; statements of an older one are already gone
  std::string source;       // "ODBC (driver)" for error records
  std::vector<std::string> secrets;  // password values kept out of messages
  std::vector<DbError> errors;       // the errors collection
  bool sizesEnforced = true;         // false for databases that store any length (SQLite)
  SQLUINTEGER getDataExtensions = 0;
  // Drivers with wide calls get UTF-16; the others get UTF-8 through the narrow calls, which
  // the driver manager passes on unchanged (its own conversion follows the C locale).
  bool wide = true;
  // How fetched text arrives: UTF-16 (SQL_C_WCHAR) or the narrow form (SQL_C_CHAR) in UTF-8.
  // Follows `wide`, except for drivers whose UTF-16 is known to lose characters (see
  // odbcDriverTextForm): those hand over their narrow text unconverted.
  OdbcTextForm textForm = OdbcTextForm::Utf16;
  bool wideText() const { return textForm == OdbcTextForm::Utf16; }
  std::vector<SQLHSTMT> statements;  // open record sets, freed before a disconnect

  Link();
  ~Link();
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;
  void disconnect();

  // The calls that carry text, in the form the driver takes.
  SQLRETURN driverConnect(const std::string& connectionString);
  SQLRETURN execDirect(SQLHSTMT stmt, const std::string& sql);
  SQLRETURN describeColumn(SQLHSTMT stmt, SQLUSMALLINT number, std::string& name, SQLSMALLINT& type, SQLULEN& size,
                           SQLSMALLINT& digits);
  std::string columnTypeName(SQLHSTMT stmt, SQLUSMALLINT number) {
    return columnAttributeText(stmt, number, SQL_DESC_TYPE_NAME);
  }
  // A text attribute of a result column (SQL_DESC_TYPE_NAME, SQL_DESC_TABLE_NAME…); empty when
  // the driver gives none.
  std::string columnAttributeText(SQLHSTMT stmt, SQLUSMALLINT number, SQLUSMALLINT field);
  std::string infoText(SQLUSMALLINT infoType);
  // Bytes of one character unit in fetched text: 2 (UTF-16) or 1 (narrow).
  SQLLEN textUnit() const { return wideText() ? 2 : 1; }
  SQLSMALLINT textCType() const { return wideText() ? SQL_C_WCHAR : SQL_C_CHAR; }
  // Appends bound or fetched text (length in bytes) as UTF-8. What is not well-formed (bytes that
  // are not UTF-8, a lone surrogate) becomes U+FFFD; returns true when anything did.
  bool appendText(std::string& out, const char* data, size_t bytes) const;
  // The name of the driver's library as the driver gives it ("libmaodbc.so").
  std::string driverName() { return infoText(SQL_DRIVER_NAME); }

  // Replaces the errors collection with the diagnostics of a handle and returns a failure
  // carrying the first of them (`what` describes the call when the driver gave none).
  DbFailure fail(SQLSMALLINT handleType, SQLHANDLE handle, const std::string& what);
};

std::u16string toUtf16(std::string_view utf8);
// Returns how many units were replaced by U+FFFD (lone surrogates).
size_t appendUtf8(std::string& out, const char16_t* text, size_t units);
inline std::string toUtf8(const char16_t* text, size_t units) {
  std::string out;
  appendUtf8(out, text, units);
  return out;
}
inline SQLWCHAR* wide(std::u16string& s) { return reinterpret_cast<SQLWCHAR*>(s.data()); }

// A failure that did not come from the driver (not put in the errors collection).
DbFailure programFailure(long number, const std::string& description);

}  // namespace tabrix::odbc
