/*
 * Implements the shared connection state: the constructor allocates an ODBC 3 environment and then
 * a connection handle, disconnect tears a connection down, and the destructor frees the handles.
 * Each call that carries text takes the wide UTF-16 form or the narrow UTF-8 form, following
 * `wide` or `textForm`. `fail` rebuilds the errors collection from a handle's diagnostic records
 * and masks password values in them. The ICU-based converters turn malformed input into U+FFFD
 * instead of failing.
 */
#include "platform/odbc/odbc_link.h"

#include <unicode/ustring.h>

#include <algorithm>

#include "platform/ado_errors.h"
#include "platform/text_encoding.h"

namespace tabrix::odbc {

// The ODBC version is set before the connection handle is allocated, as ODBC 3 requires. If either
// allocation fails, that handle stays null.
Link::Link() {
  if (SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) {
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) dbc = SQL_NULL_HDBC;
  } else {
    env = SQL_NULL_HENV;
  }
}

// Disconnect comes first, and the connection handle is freed before the environment it was
// allocated from.
Link::~Link() {
  disconnect();
  if (dbc != SQL_NULL_HDBC) SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  if (env != SQL_NULL_HENV) SQLFreeHandle(SQL_HANDLE_ENV, env);
}

// This does nothing when not connected. The generation bump lets record sets see that their
// statement was freed here, so they do not free it again.
void Link::disconnect() {
  if (!connected) return;
  // Open statements would keep the driver from ending the transaction and the connection.
  for (SQLHSTMT stmt : statements) SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  statements.clear();
  // An open transaction ends with the connection, as the database would end it.
  SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_ROLLBACK);
  SQLDisconnect(dbc);
  connected = false;
  ++generation;
}

namespace {
// Replaces each occurrence of a secret of four or more bytes with "****". For example, the secret
// "abcd1234" turns "login abcd1234 bad" into "login **** bad". The search resumes past the
// inserted mask.
std::string scrub(std::string text, const std::vector<std::string>& secrets) {
  for (const auto& s : secrets) {
    if (s.size() < 4) continue;  // a very short value would mangle ordinary words
    for (size_t pos = text.find(s); pos != std::string::npos; pos = text.find(s, pos + 4))
      text.replace(pos, s.size(), "****");
  }
  return text;
}
}  // namespace

namespace {
// The units of a name or message a wide call wrote into `text` (filled with zeros before the
// call): those before the terminator. The length the driver reports is not used for this, as one
// driver counts it short (see odbcDriverTextForm); it still tells when the room was short.
size_t writtenUnits(const std::u16string& text) {
  // The buffer was zero-filled before the call, so if the driver wrote "abc" this gives 3. A
  // buffer filled to the end with no terminator gives its full size.
  size_t end = text.find(u'\0');
  return end == std::u16string::npos ? text.size() : end;
}

// One diagnostic record: false when there is none.
bool diagnostic(bool wideCalls, SQLSMALLINT handleType, SQLHANDLE handle, SQLSMALLINT index, std::string& state,
                SQLINTEGER& native, std::string& message) {
  // Both branches return false when the record index is past the last record. The SQLSTATE buffer
  // holds five characters plus a terminator.
  SQLSMALLINT length = 0;
  if (wideCalls) {
    SQLWCHAR st[6] = {};
    std::u16string text(1024, u'\0');
    SQLRETURN rc = SQLGetDiagRecW(handleType, handle, index, st, &native, wide(text),
                                  static_cast<SQLSMALLINT>(text.size()), &length);
    // A message longer than the room is retried once at its full size. For example, a 1500-unit
    // message gets a buffer of 1501 units.
    if (rc == SQL_SUCCESS_WITH_INFO && length >= static_cast<SQLSMALLINT>(text.size())) {
      text.assign(static_cast<size_t>(length) + 1, u'\0');
      rc = SQLGetDiagRecW(handleType, handle, index, st, &native, wide(text), static_cast<SQLSMALLINT>(text.size()),
                          &length);
    }
    if (!SQL_SUCCEEDED(rc)) return false;
    state = toUtf8(reinterpret_cast<const char16_t*>(st), 5);
    message = toUtf8(text.data(), writtenUnits(text));
    return true;
  }
  SQLCHAR st[6] = {};
  std::string text(1024, '\0');
  SQLRETURN rc = SQLGetDiagRec(handleType, handle, index, st, &native, reinterpret_cast<SQLCHAR*>(text.data()),
                               static_cast<SQLSMALLINT>(text.size()), &length);
  if (rc == SQL_SUCCESS_WITH_INFO && length >= static_cast<SQLSMALLINT>(text.size())) {
    text.assign(static_cast<size_t>(length) + 1, '\0');
    rc = SQLGetDiagRec(handleType, handle, index, st, &native, reinterpret_cast<SQLCHAR*>(text.data()),
                       static_cast<SQLSMALLINT>(text.size()), &length);
  }
  if (!SQL_SUCCEEDED(rc)) return false;
  state.assign(reinterpret_cast<const char*>(st), 5);
  // The narrow path trusts the reported length but clamps it to the buffer.
  text.resize(std::min<size_t>(static_cast<size_t>(length), text.size()));
  message = decodeExternalText(text);
  return true;
}
}  // namespace

// Records are read from index 1 until none is left. When the driver gives none, one record built
// from `what` stands in. The previous collection is discarded either way.
DbFailure Link::fail(SQLSMALLINT handleType, SQLHANDLE handle, const std::string& what) {
  errors.clear();
  for (SQLSMALLINT i = 1;; ++i) {
    std::string state;
    std::string message;
    SQLINTEGER native = 0;
    if (!diagnostic(wide, handleType, handle, i, state, native, message)) break;
    DbError e;
    e.number = ado_error::kProviderFailure;
    e.nativeError = native;
    e.sqlState = state;
    e.description = scrub(message, secrets) + " (SQLSTATE " + e.sqlState + ")";
    e.source = source;
    errors.push_back(std::move(e));
  }
  if (errors.empty()) {
    DbError e;
    e.number = ado_error::kProviderFailure;
    e.description = what + "に失敗しました。";
    e.source = source;
    errors.push_back(std::move(e));
  }
  return DbFailure(errors.front());
}

// One UTF-8 byte never yields more than one UTF-16 unit, so size + 1 units is always enough room.
// For example, "ベ" is 3 bytes and gives 1 unit. On failure the result is empty.
std::u16string toUtf16(std::string_view utf8) {
  std::u16string out(utf8.size() + 1, u'\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &length, utf8.data(),
                       static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr, &status);
  out.resize(U_SUCCESS(status) ? static_cast<size_t>(length) : 0);
  return out;
}

// Each UTF-16 unit needs at most three UTF-8 bytes (a surrogate pair of two units needs four), so
// units * 3 bytes of room suffices. On failure only the appended part is dropped, and `out` keeps
// what it held before.
size_t appendUtf8(std::string& out, const char16_t* text, size_t units) {
  size_t at = out.size();
  out.resize(at + units * 3);
  int32_t length = 0;
  int32_t replaced = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data() + at, static_cast<int32_t>(units * 3), &length, reinterpret_cast<const UChar*>(text),
                     static_cast<int32_t>(units), 0xFFFD, &replaced, &status);
  out.resize(U_SUCCESS(status) ? at + static_cast<size_t>(length) : at);
  return static_cast<size_t>(std::max(0, replaced));
}

// The length is passed explicitly, so no terminator is needed. NOPROMPT with no window handle
// means the driver must not open a dialog.
SQLRETURN Link::driverConnect(const std::string& connectionString) {
  if (wide) {
    std::u16string text = toUtf16(connectionString);
    return SQLDriverConnectW(dbc, nullptr, odbc::wide(text), static_cast<SQLSMALLINT>(text.size()), nullptr, 0,
                             nullptr, SQL_DRIVER_NOPROMPT);
  }
  std::string text = connectionString;
  return SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), static_cast<SQLSMALLINT>(text.size()),
                          nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
}

// The narrow call takes a non-const pointer, hence the copy.
SQLRETURN Link::execDirect(SQLHSTMT stmt, const std::string& sql) {
  if (wide) {
    std::u16string text = toUtf16(sql);
    return SQLExecDirectW(stmt, odbc::wide(text), static_cast<SQLINTEGER>(text.size()));
  }
  std::string text = sql;
  return SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(text.data()), static_cast<SQLINTEGER>(text.size()));
}

// The wide path starts with 256 units and retries at the reported length + 1 when the name filled
// the room. The name is read up to the terminator rather than by the reported length. The narrow
// path gets 1024 bytes with no retry.
SQLRETURN Link::describeColumn(SQLHSTMT stmt, SQLUSMALLINT number, std::string& name, SQLSMALLINT& type, SQLULEN& size,
                               SQLSMALLINT& digits) {
  SQLSMALLINT nullable = 0;
  SQLSMALLINT length = 0;
  if (wide) {
    std::u16string text(256, u'\0');
    SQLRETURN rc = SQLDescribeColW(stmt, number, odbc::wide(text), static_cast<SQLSMALLINT>(text.size()), &length,
                                   &type, &size, &digits, &nullable);
    if (SQL_SUCCEEDED(rc) && length >= static_cast<SQLSMALLINT>(text.size())) {
      text.assign(static_cast<size_t>(length) + 1, u'\0');
      rc = SQLDescribeColW(stmt, number, odbc::wide(text), static_cast<SQLSMALLINT>(text.size()), &length, &type,
                           &size, &digits, &nullable);
    }
    if (SQL_SUCCEEDED(rc)) name = toUtf8(text.data(), writtenUnits(text));
    return rc;
  }
  std::string text(1024, '\0');
  SQLRETURN rc = SQLDescribeCol(stmt, number, reinterpret_cast<SQLCHAR*>(text.data()),
                                static_cast<SQLSMALLINT>(text.size()), &length, &type, &size, &digits, &nullable);
  if (SQL_SUCCEEDED(rc)) {
    text.resize(std::min<size_t>(static_cast<size_t>(length), text.size()));
    name = std::move(text);
  }
  return rc;
}

// Lengths here are in bytes, so the wide count is halved. There is no retry: at most 128 units
// (wide) or 256 bytes (narrow) are kept. A failed call gives an empty string.
std::string Link::columnAttributeText(SQLHSTMT stmt, SQLUSMALLINT number, SQLUSMALLINT field) {
  SQLSMALLINT bytes = 0;
  if (wide) {
    std::u16string text(128, u'\0');
    if (!SQL_SUCCEEDED(SQLColAttributeW(stmt, number, field, text.data(),
                                        static_cast<SQLSMALLINT>(text.size() * sizeof(char16_t)), &bytes, nullptr)))
      return {};
    return toUtf8(text.data(), std::min<size_t>(static_cast<size_t>(bytes) / sizeof(char16_t), text.size()));
  }
  std::string text(256, '\0');
  if (!SQL_SUCCEEDED(SQLColAttribute(stmt, number, field, text.data(),
                                     static_cast<SQLSMALLINT>(text.size()), &bytes, nullptr)))
    return {};
  text.resize(std::min<size_t>(static_cast<size_t>(bytes), text.size()));
  return text;
}

// Works like columnAttributeText but asks the connection handle, so it needs a connected `dbc`.
std::string Link::infoText(SQLUSMALLINT infoType) {
  SQLSMALLINT bytes = 0;
  if (wide) {
    std::u16string text(128, u'\0');
    if (!SQL_SUCCEEDED(SQLGetInfoW(dbc, infoType, text.data(), static_cast<SQLSMALLINT>(text.size() * sizeof(char16_t)),
                                   &bytes)))
      return {};
    return toUtf8(text.data(), std::min<size_t>(static_cast<size_t>(bytes) / sizeof(char16_t), text.size()));
  }
  std::string text(256, '\0');
  if (!SQL_SUCCEEDED(SQLGetInfo(dbc, infoType, text.data(), static_cast<SQLSMALLINT>(text.size()), &bytes))) return {};
  text.resize(std::min<size_t>(static_cast<size_t>(bytes), text.size()));
  return text;
}

// `bytes` counts bytes. For UTF-16 it is halved, so an odd trailing byte is ignored. The narrow
// path repairs malformed UTF-8 instead of converting it.
bool Link::appendText(std::string& out, const char* data, size_t bytes) const {
  if (wideText()) return appendUtf8(out, reinterpret_cast<const char16_t*>(data), bytes / sizeof(char16_t)) > 0;
  return appendRepairedUtf8(out, std::string_view(data, bytes)) > 0;
}

// Leaves the errors collection as it is, and always names "ADODB.Connection" as the source.
DbFailure programFailure(long number, const std::string& description) {
  DbError e;
  e.number = number;
  e.description = description;
  e.source = "ADODB.Connection";
  return DbFailure(e);
}

}  // namespace tabrix::odbc
