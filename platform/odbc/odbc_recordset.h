#pragma once

// A forward-only, read-only record set over one ODBC statement. Rows arrive in blocks bound to
// column arrays; long text and binary values are read whole with SQLGetData, row by row.

#include <memory>
#include <vector>

#include "platform/odbc/odbc_link.h"
#include "platform/recordset.h"

namespace tabrix::odbc {

class OdbcRecordset : public Recordset {
 public:
  // Takes over `stmt` (freed by close()), describes the columns and reads the first row.
  OdbcRecordset(std::shared_ptr<Link> link, SQLHSTMT stmt);
  ~OdbcRecordset() override;

  bool eof() const override { return eof_; }
  void moveNext() override;
  int state() const override { return open_ ? 1 : 0; }
  void close() override;
  int fieldCount() const override { return static_cast<int>(columns_.size()); }
  const FieldInfo& field(int index) const override;
  const DbValue& value(int index) const override;
  size_t repairedTexts() const override { return repairedTexts_; }
  int64_t rowCount() const override { return rowCount_; }

  enum class Kind { Integer, UnsignedBig, Double, Decimal, Text, Binary, Bit, Date, Time, Timestamp };

 private:
  struct Column {
    FieldInfo info;
    Kind kind = Kind::Text;
    bool longData = false;  // text or binary without a useful size bound
    bool bound = true;
    // No declared type (SQLite's COUNT(*), 2.5*2 when stepped): the driver hands the values over
    // as text, and a text written as SQLite writes a number is that number.
    bool valueTyped = false;
    SQLSMALLINT cType = SQL_C_WCHAR;
    SQLLEN width = 0;  // bytes of one element
    std::vector<char> data;
    std::vector<SQLLEN> indicators;
  };

  void describe();
  void bind();
  void fetchBlock();
  void loadRow();
  // Gives the value-typed columns the type of their first row's value.
  void typeFromFirstRow();
  bool truncated(const Column& c, SQLLEN indicator) const;
  void decode(const Column& c, const char* element, SQLLEN indicator, DbValue& out) const;
  void readWhole(SQLUSMALLINT number, const Column& c, DbValue& out);
  void requireOpen() const;
  [[noreturn]] void failStatement(const std::string& what);

  std::shared_ptr<Link> link_;
  SQLHSTMT stmt_;
  int64_t rowCount_ = -1;
  unsigned generation_;
  std::vector<Column> columns_;
  std::vector<DbValue> row_;
  std::vector<SQLUSMALLINT> rowStatus_;
  SQLULEN blockRows_ = 1;
  SQLULEN rowsInBlock_ = 0;
  SQLULEN rowInBlock_ = 0;
  bool eof_ = false;
  bool open_ = true;
  bool noMoreBlocks_ = false;
  mutable size_t repairedTexts_ = 0;  // counted as the values are decoded
};

}  // namespace tabrix::odbc
