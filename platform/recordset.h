#pragma once

// The record-set seam: a database connection, its statements, transactions and errors,
// and forward-only record sets whose fields carry ADO type codes.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tabrix {

using Bytes = std::vector<uint8_t>;

// A field value. Dates, times and timestamps arrive as text ("yyyy-mm-dd", "hh:mm:ss",
// "yyyy-mm-dd hh:mm:ss[.fffffffff]"); SQL NULL is the monostate.
using DbValue = std::variant<std::monostate, int64_t, double, std::string, Bytes, bool>;

inline bool isNull(const DbValue& v) { return std::holds_alternative<std::monostate>(v); }

// ADO data type codes that the program compares against.
namespace ado_type {
inline constexpr int kSmallInt = 2;
inline constexpr int kInteger = 3;
inline constexpr int kSingle = 4;
inline constexpr int kDouble = 5;
inline constexpr int kCurrency = 6;
inline constexpr int kBoolean = 11;
inline constexpr int kTinyInt = 16;
inline constexpr int kUnsignedTinyInt = 17;
inline constexpr int kUnsignedSmallInt = 18;
inline constexpr int kUnsignedInt = 19;
inline constexpr int kBigInt = 20;
inline constexpr int kUnsignedBigInt = 21;
inline constexpr int kGuid = 72;
inline constexpr int kBinary = 128;
inline constexpr int kChar = 129;
inline constexpr int kWChar = 130;
inline constexpr int kNumeric = 131;
inline constexpr int kDBDate = 133;
inline constexpr int kDBTime = 134;
inline constexpr int kDBTimeStamp = 135;
inline constexpr int kVarNumeric = 139;
inline constexpr int kVarChar = 200;
inline constexpr int kLongVarChar = 201;
inline constexpr int kVarWChar = 202;
inline constexpr int kLongVarWChar = 203;
inline constexpr int kVarBinary = 204;
inline constexpr int kLongVarBinary = 205;
}  // namespace ado_type

inline constexpr int kNoPrecision = 255;  // precision or scale the driver does not give

struct FieldInfo {
  std::string name;
  int type = ado_type::kVarChar;
  int64_t definedSize = 0;
  int precision = kNoPrecision;
  int numericScale = kNoPrecision;
};

// One entry of a connection's errors collection.
struct DbError {
  long number = 0;        // the failure's number (negative like ADO's for provider failures)
  long nativeError = 0;   // the database's own code
  std::string description;  // includes the SQLSTATE
  std::string source;
  std::string sqlState;
};

class Recordset {
 public:
  virtual ~Recordset() = default;
  virtual bool eof() const = 0;
  virtual void moveNext() = 0;  // throws DbFailure when the driver fails mid-read
  virtual int state() const = 0;  // 0 closed, 1 open
  virtual void close() = 0;
  virtual int fieldCount() const = 0;
  virtual const FieldInfo& field(int index) const = 0;  // zero-based
  virtual const DbValue& value(int index) const = 0;    // of the current record
  // Text values read so far that were not well-formed (bytes that are not UTF-8, a lone
  // surrogate) and hold U+FFFD in place of what could not be read.
  virtual size_t repairedTexts() const { return 0; }
  // The number of rows the set holds when the database tells it before they are read (it has
  // already fetched them all); -1 when it does not.
  virtual int64_t rowCount() const { return -1; }
};

// A failure the connection raises (also recorded in its errors collection).
class DbFailure : public std::runtime_error {
 public:
  explicit DbFailure(DbError error) : std::runtime_error(error.description), error_(std::move(error)) {}
  const DbError& error() const { return error_; }

 private:
  DbError error_;
};

class Connection {
 public:
  virtual ~Connection() = default;
  // Opens with a connection string; throws DbFailure (recorded in errors()) when it cannot.
  virtual void open(const std::string& connectionString, int timeoutSeconds = 15) = 0;
  virtual bool isOpen() const = 0;
  virtual void close() = 0;

  // Runs one statement. A row-returning statement gives a record set; otherwise null,
  // with the count of affected records in `recordsAffected` when given.
  virtual std::unique_ptr<Recordset> execute(const std::string& sql, long* recordsAffected = nullptr) = 0;

  virtual void beginTrans() = 0;
  virtual void commitTrans() = 0;
  virtual void rollbackTrans() = 0;

  virtual const std::vector<DbError>& errors() const = 0;
  virtual void clearErrors() = 0;
};

// Creates connections; the ODBC implementation is the real one, tests may give their own.
class ConnectionFactory {
 public:
  virtual ~ConnectionFactory() = default;
  virtual std::unique_ptr<Connection> create() = 0;
  // The driver names this machine has registered, for the login dialog to offer.
  virtual std::vector<std::string> installedDrivers() const { return {}; }
};

}  // namespace tabrix
