#include "platform/odbc/odbc_recordset.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "platform/ado_errors.h"
#include "platform/text_encoding.h"

namespace tabrix::odbc {

namespace {

constexpr size_t kBlockBytes = 4u << 20;   // bound buffers of one block, all columns
constexpr SQLULEN kMaxBlockRows = 1024;
constexpr SQLULEN kMaxBoundChars = 4000;   // longer text is read with SQLGetData
constexpr SQLULEN kLongBoundChars = 256;   // first part of long text, bound
constexpr SQLULEN kMaxBoundBytes = 8000;
constexpr SQLULEN kLongBoundBytes = 1024;
constexpr int64_t kLongDefinedSize = 2147483647;
// Room for a time as text: sign, hours, minutes, seconds and a fraction of up to nine digits.
constexpr SQLLEN kTimeTextChars = 32;

// SQL Server's time and datetimeoffset types as FreeTDS reports them.
constexpr SQLSMALLINT kSsTime2 = -154;
constexpr SQLSMALLINT kSsTimestampOffset = -155;

struct Mapping {
  int adoType;
  OdbcRecordset::Kind kind;
  bool longData;
};

Mapping mapType(SQLSMALLINT sqlType, SQLULEN size, bool isUnsigned) {
  using K = OdbcRecordset::Kind;
  const bool unbounded = size == 0 || size > kMaxBoundChars;
  switch (sqlType) {
    case SQL_BIT: return {ado_type::kBoolean, K::Bit, false};
    case SQL_TINYINT: return {isUnsigned ? ado_type::kUnsignedTinyInt : ado_type::kTinyInt, K::Integer, false};
    case SQL_SMALLINT: return {isUnsigned ? ado_type::kUnsignedSmallInt : ado_type::kSmallInt, K::Integer, false};
    case SQL_INTEGER: return {isUnsigned ? ado_type::kUnsignedInt : ado_type::kInteger, K::Integer, false};
    case SQL_BIGINT:
      return isUnsigned ? Mapping{ado_type::kUnsignedBigInt, K::UnsignedBig, false}
                        : Mapping{ado_type::kBigInt, K::Integer, false};
    case SQL_REAL: return {ado_type::kSingle, K::Double, false};
    case SQL_FLOAT:
    case SQL_DOUBLE: return {ado_type::kDouble, K::Double, false};
    case SQL_DECIMAL:
    case SQL_NUMERIC: return {ado_type::kNumeric, K::Decimal, false};
    case SQL_TYPE_DATE:
    case SQL_DATE: return {ado_type::kDBDate, K::Date, false};
    case SQL_TYPE_TIME:
    case SQL_TIME:
    case kSsTime2: return {ado_type::kDBTime, K::Time, false};
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP: return {ado_type::kDBTimeStamp, K::Timestamp, false};
    case SQL_CHAR: return {ado_type::kChar, K::Text, unbounded};
    case SQL_WCHAR: return {ado_type::kWChar, K::Text, unbounded};
    case SQL_VARCHAR: return {ado_type::kVarChar, K::Text, unbounded};
    case SQL_WVARCHAR: return {ado_type::kVarWChar, K::Text, unbounded};
    // Long text of either width is the program's CLOB class.
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR: return {ado_type::kLongVarWChar, K::Text, true};
    case SQL_BINARY: return {ado_type::kBinary, K::Binary, size == 0 || size > kMaxBoundBytes};
    case SQL_VARBINARY: return {ado_type::kVarBinary, K::Binary, size == 0 || size > kMaxBoundBytes};
    case SQL_LONGVARBINARY: return {ado_type::kLongVarBinary, K::Binary, true};
    case SQL_GUID: return {ado_type::kGuid, K::Text, false};
    case kSsTimestampOffset:
    default: return {ado_type::kVarWChar, K::Text, unbounded};  // intervals and the like, as text
  }
}

// A declared decimal of a driver that reports it as text or double: "decimal(10,2)" gives
// precision 10 and scale 2; a bare "decimal" keeps the driver's size and has no scale (-1).
bool parseDecimalTypeName(const std::string& name, SQLULEN& precision, int& scale) {
  std::string lower = toLowerAscii(name);
  if (lower.rfind("decimal", 0) != 0 && lower.rfind("numeric", 0) != 0) return false;
  scale = -1;
  size_t open = lower.find('(');
  if (open == std::string::npos) return true;
  char* end = nullptr;
  unsigned long p = std::strtoul(lower.c_str() + open + 1, &end, 10);
  if (end == lower.c_str() + open + 1) return true;
  precision = p;
  while (*end == ' ') ++end;
  scale = (*end == ',') ? static_cast<int>(std::strtol(end + 1, &end, 10)) : 0;
  return true;
}

void putAscii(DbValue& out, const char* text, size_t length) {
  if (auto* s = std::get_if<std::string>(&out))
    s->assign(text, length);
  else
    out = std::string(text, length);
}

void putUnsigned(DbValue& out, const std::string& digits) {
  char* end = nullptr;
  errno = 0;
  unsigned long long v = std::strtoull(digits.c_str(), &end, 10);
  if (errno == 0 && *end == '\0' && v <= static_cast<unsigned long long>(INT64_MAX))
    out = static_cast<int64_t>(v);
  else
    out = digits;  // beyond int64: kept exact as text
}

// A text exactly as SQLite writes a number becomes that number: an integer "-12", a real
// "2.5", "5.0" or "1.0e+301" (SQLite's real always has a point and no trailing zero but the one
// after it). Any other text ("007", "1.50", "x1", "Inf") stays text.
void typePrintedNumber(DbValue& value) {
  const auto* text = std::get_if<std::string>(&value);
  if (!text || text->empty() || text->size() > 40) return;
  const std::string_view t = *text;
  size_t i = t[0] == '-' ? 1 : 0;
  const size_t intStart = i;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
  const size_t intDigits = i - intStart;
  if (intDigits == 0 || (intDigits > 1 && t[intStart] == '0')) return;
  if (i == t.size()) {
    int64_t number = 0;
    auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), number);
    if (error == std::errc() && end == t.data() + t.size()) value = number;
    return;
  }
  if (t[i] != '.') return;
  const size_t fracStart = ++i;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
  const size_t fracDigits = i - fracStart;
  if (fracDigits == 0 || (fracDigits > 1 && t[i - 1] == '0')) return;
  if (i < t.size()) {
    if (t[i] != 'e' || i + 2 >= t.size() || (t[i + 1] != '+' && t[i + 1] != '-')) return;
    i += 2;
    const size_t expStart = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    if (i != t.size() || i == expStart) return;
  }
  double number = 0;
  auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), number);
  if (error == std::errc() && end == t.data() + t.size()) value = number;
}

// Writes `value` in decimal, zero-padded to at least `digits` digits (as printf's "%0*lu"), at
// `out`; gives the end. Dates and timestamps are written with it rather than printed: a load has
// millions of them, and the formatted print costs more than the fetch of the value.
char* putDigits(char* out, unsigned long value, int digits) {
  int length = 1;
  for (unsigned long rest = value / 10; rest != 0; rest /= 10) ++length;
  length = std::max(length, digits);
  for (int i = length - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return out + length;
}

// "yyyy-mm-dd" at `out` (up to 24 bytes); gives the end. A year before 1 BC keeps its sign.
char* putDate(char* out, int year, unsigned month, unsigned day) {
  if (year < 0) {
    out += std::snprintf(out, 24, "%04d", year);
  } else {
    out = putDigits(out, static_cast<unsigned long>(year), 4);
  }
  *out++ = '-';
  out = putDigits(out, month, 2);
  *out++ = '-';
  return putDigits(out, day, 2);
}

// Writes "yyyy-mm-dd hh:mm:ss[.fraction]" into `buf` (at least 64 bytes); its length.
size_t timestampText(const SQL_TIMESTAMP_STRUCT& t, int scale, char* buf) {
  char* out = putDate(buf, t.year, t.month, t.day);
  *out++ = ' ';
  out = putDigits(out, t.hour, 2);
  *out++ = ':';
  out = putDigits(out, t.minute, 2);
  *out++ = ':';
  out = putDigits(out, t.second, 2);
  if (scale > 0 && scale <= 9) {
    unsigned long f = t.fraction;
    for (int i = scale; i < 9; ++i) f /= 10;
    *out++ = '.';
    out = putDigits(out, f, scale);
  } else if (t.fraction != 0) {
    // No declared precision (SQLite): the digits the value has.
    *out++ = '.';
    out = putDigits(out, t.fraction, 9);
    while (out[-1] == '0') --out;
  }
  return static_cast<size_t>(out - buf);
}

}  // namespace

OdbcRecordset::OdbcRecordset(std::shared_ptr<Link> link, SQLHSTMT stmt)
    : link_(std::move(link)), stmt_(stmt), generation_(link_->generation) {
  link_->statements.push_back(stmt_);
  try {
    // Drivers that fetch a query's whole result at once (PostgreSQL's, MariaDB's) count its rows
    // here; the others answer -1 and the progress shows a count alone.
    SQLLEN count = -1;
    if (SQL_SUCCEEDED(SQLRowCount(stmt_, &count)) && count >= 0) rowCount_ = count;
    describe();
    bind();
    fetchBlock();
    if (rowsInBlock_ == 0)
      eof_ = true;
    else
      loadRow();
    typeFromFirstRow();
  } catch (...) {
    close();
    throw;
  }
}

OdbcRecordset::~OdbcRecordset() { close(); }

void OdbcRecordset::close() {
  if (!open_) return;
  open_ = false;
  eof_ = true;
  // A disconnect has already freed the statements of its connection.
  if (link_->connected && link_->generation == generation_) {
    auto& open = link_->statements;
    open.erase(std::remove(open.begin(), open.end(), stmt_), open.end());
    SQLFreeHandle(SQL_HANDLE_STMT, stmt_);
  }
  stmt_ = SQL_NULL_HSTMT;
}

void OdbcRecordset::requireOpen() const {
  if (!open_) throw programFailure(ado_error::kObjectClosed, ado_error::kObjectClosedText);
}

void OdbcRecordset::failStatement(const std::string& what) { throw link_->fail(SQL_HANDLE_STMT, stmt_, what); }

const FieldInfo& OdbcRecordset::field(int index) const {
  if (index < 0 || index >= fieldCount()) throw std::out_of_range("field index");
  return columns_[static_cast<size_t>(index)].info;
}

const DbValue& OdbcRecordset::value(int index) const {
  requireOpen();
  if (index < 0 || index >= fieldCount()) throw std::out_of_range("field index");
  return row_[static_cast<size_t>(index)];
}

void OdbcRecordset::describe() {
  SQLSMALLINT count = 0;
  if (!SQL_SUCCEEDED(SQLNumResultCols(stmt_, &count))) failStatement("列の取得");
  columns_.resize(static_cast<size_t>(count));
  row_.assign(static_cast<size_t>(count), DbValue{});
  for (SQLUSMALLINT n = 1; n <= count; ++n) {
    Column& c = columns_[n - 1];
    SQLSMALLINT sqlType = 0;
    SQLULEN size = 0;
    SQLSMALLINT digits = 0;
    if (!SQL_SUCCEEDED(link_->describeColumn(stmt_, n, c.info.name, sqlType, size, digits)))
      failStatement("列の取得");
    SQLLEN isUnsigned = SQL_FALSE;
    SQLColAttributeW(stmt_, n, SQL_DESC_UNSIGNED, nullptr, 0, nullptr, &isUnsigned);

    int declaredScale = digits;
    if (!link_->sizesEnforced && (sqlType == SQL_VARCHAR || sqlType == SQL_DOUBLE)) {
      // SQLite reports declared decimals as text or double; the declaration tells the truth.
      if (parseDecimalTypeName(link_->columnTypeName(stmt_, n), size, declaredScale)) sqlType = SQL_DECIMAL;
    }

    // SQLite's stepping driver reports a column without a declared type as an unsized varchar of
    // no table; a declared varchar column names its table.
    c.valueTyped = !link_->sizesEnforced && sqlType == SQL_VARCHAR && size == 255 &&
                   link_->columnTypeName(stmt_, n) == "varchar" &&
                   link_->columnAttributeText(stmt_, n, SQL_DESC_TABLE_NAME).empty();

    Mapping m = mapType(sqlType, size, isUnsigned == SQL_TRUE);
    c.info.type = m.adoType;
    c.kind = m.kind;
    c.longData = m.longData;
    switch (c.kind) {
      case Kind::Integer:
      case Kind::UnsignedBig:
        c.info.precision = static_cast<int>(size);
        c.info.definedSize = sqlType == SQL_TINYINT ? 1 : sqlType == SQL_SMALLINT ? 2 : sqlType == SQL_INTEGER ? 4 : 8;
        break;
      case Kind::Double:
        c.info.precision = sqlType == SQL_REAL ? 7 : 15;
        c.info.definedSize = sqlType == SQL_REAL ? 4 : 8;
        break;
      case Kind::Decimal:
        c.info.precision = static_cast<int>(size);
        c.info.numericScale = declaredScale < 0 ? kNoPrecision : declaredScale;
        c.info.definedSize = 19;
        break;
      case Kind::Bit: c.info.definedSize = 2; break;
      case Kind::Date:
        c.info.precision = 10;
        c.info.definedSize = 6;
        break;
      case Kind::Time:
        c.info.precision = static_cast<int>(size);
        c.info.numericScale = digits;
        c.info.definedSize = 6;
        break;
      case Kind::Timestamp:
        c.info.precision = static_cast<int>(size);
        c.info.numericScale = digits;
        c.info.definedSize = 16;
        break;
      case Kind::Text:
      case Kind::Binary:
        c.info.definedSize = size == 0 ? kLongDefinedSize : static_cast<int64_t>(size);
        break;
    }
    // Without enforced sizes any text or number text may be longer than declared.
    if (!link_->sizesEnforced && (c.kind == Kind::Text || c.kind == Kind::Binary || c.kind == Kind::Decimal))
      c.longData = true;
    c.info.precision = std::clamp(c.info.precision, 0, kNoPrecision);
    c.info.numericScale = std::clamp(c.info.numericScale, 0, kNoPrecision);
  }
}

void OdbcRecordset::bind() {
  bool anyLong = false;
  size_t rowBytes = 0;
  for (Column& c : columns_) {
    const SQLLEN declared = c.info.definedSize;
    switch (c.kind) {
      case Kind::Integer:
        c.cType = SQL_C_SBIGINT;
        c.width = sizeof(int64_t);
        break;
      case Kind::UnsignedBig:
        c.cType = SQL_C_CHAR;
        c.width = 24;
        break;
      case Kind::Double:
        c.cType = SQL_C_DOUBLE;
        c.width = sizeof(double);
        break;
      case Kind::Decimal:
        c.cType = SQL_C_CHAR;
        c.width = std::clamp<SQLLEN>(c.info.precision + 4, 48, 1100);
        break;
      case Kind::Bit:
        c.cType = SQL_C_BIT;
        c.width = 1;
        break;
      case Kind::Date:
        c.cType = SQL_C_TYPE_DATE;
        c.width = sizeof(SQL_DATE_STRUCT);
        break;
      case Kind::Time:
        // As the driver writes it: the time structure has no fraction, no sign and no hour past
        // 23, all of which a time column may hold (MySQL's TIME spans -838:59:59 to 838:59:59).
        c.cType = link_->textCType();
        c.width = link_->wideText() ? (kTimeTextChars + 1) * 2 : kTimeTextChars + 1;
        break;
      case Kind::Timestamp:
        c.cType = SQL_C_TYPE_TIMESTAMP;
        c.width = sizeof(SQL_TIMESTAMP_STRUCT);
        break;
      case Kind::Text: {
        c.cType = link_->textCType();
        // A character takes up to two UTF-16 units or four UTF-8 bytes; one more for the terminator.
        SQLLEN chars = c.longData ? std::clamp<SQLLEN>(declared, 1, kLongBoundChars) : std::max<SQLLEN>(declared, 1);
        c.width = link_->wideText() ? (chars * 2 + 1) * 2 : chars * 4 + 1;
        break;
      }
      case Kind::Binary:
        c.cType = SQL_C_BINARY;
        c.width = c.longData ? std::clamp<SQLLEN>(declared, 1, kLongBoundBytes) : std::max<SQLLEN>(declared, 1);
        break;
    }
    anyLong = anyLong || c.longData;
    rowBytes += static_cast<size_t>(c.width) + sizeof(SQLLEN);
  }

  // Long values of a database that enforces sizes are read whole with SQLGetData, never bound:
  // some drivers fail when a bound buffer cuts a wide text. Where sizes are not enforced
  // (SQLite, narrow text) every text is bound and read again whole only when it was cut.
  const bool bindLong = !link_->sizesEnforced;
  const SQLUINTEGER gd = link_->getDataExtensions;
  const bool readAnyColumn = (gd & SQL_GD_ANY_COLUMN) && (!bindLong || (gd & SQL_GD_BOUND));
  SQLULEN rows = std::clamp<SQLULEN>(kBlockBytes / std::max<size_t>(rowBytes, 1), 1, kMaxBlockRows);
  size_t boundCount = columns_.size();
  if (anyLong) {
    // Rows one by one, so SQLGetData reads the current row. (Reading a row of a block after
    // SQLSetPos is not reliable across drivers.)
    rows = 1;
    if (!readAnyColumn) {
      // The portable way: bind the columns before the first long one, read the rest in order.
      boundCount = static_cast<size_t>(
          std::find_if(columns_.begin(), columns_.end(), [](const Column& c) { return c.longData; }) -
          columns_.begin());
    }
  }

  if (rows > 1) {
    SQLRETURN rc = SQLSetStmtAttr(stmt_, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(rows), 0);
    SQLULEN actual = 1;
    if (SQL_SUCCEEDED(rc) && SQL_SUCCEEDED(SQLGetStmtAttr(stmt_, SQL_ATTR_ROW_ARRAY_SIZE, &actual, 0, nullptr)))
      rows = std::max<SQLULEN>(actual, 1);
    else
      rows = 1;
  }
  blockRows_ = rows;
  rowStatus_.assign(rows, SQL_ROW_SUCCESS);
  SQLSetStmtAttr(stmt_, SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0);
  SQLSetStmtAttr(stmt_, SQL_ATTR_ROW_STATUS_PTR, rowStatus_.data(), 0);
  SQLSetStmtAttr(stmt_, SQL_ATTR_ROWS_FETCHED_PTR, &rowsInBlock_, 0);

  for (size_t i = 0; i < columns_.size(); ++i) {
    Column& c = columns_[i];
    c.bound = i < boundCount && (bindLong || !c.longData);
    if (!c.bound) continue;
    c.data.assign(static_cast<size_t>(c.width) * rows, 0);
    c.indicators.assign(rows, 0);
    SQLRETURN rc = SQLBindCol(stmt_, static_cast<SQLUSMALLINT>(i + 1), c.cType, c.data.data(), c.width,
                              c.indicators.data());
    if (!SQL_SUCCEEDED(rc)) failStatement("列の結合");
  }
}

void OdbcRecordset::fetchBlock() {
  rowsInBlock_ = 0;
  rowInBlock_ = 0;
  if (noMoreBlocks_) return;
  std::fill(rowStatus_.begin(), rowStatus_.end(), static_cast<SQLUSMALLINT>(SQL_ROW_NOROW));
  SQLRETURN rc = SQLFetch(stmt_);
  if (rc == SQL_NO_DATA) {
    noMoreBlocks_ = true;
    rowsInBlock_ = 0;
    return;
  }
  if (!SQL_SUCCEEDED(rc)) failStatement("行の取得");
  if (rowsInBlock_ == 0 && blockRows_ == 1) rowsInBlock_ = 1;  // drivers that leave the count unset
}

bool OdbcRecordset::truncated(const Column& c, SQLLEN indicator) const {
  if (indicator == SQL_NULL_DATA) return false;
  if (indicator == SQL_NO_TOTAL) return true;
  switch (c.kind) {
    case Kind::Text:
    case Kind::Time: return indicator > c.width - link_->textUnit();
    case Kind::Decimal:
    case Kind::UnsignedBig: return indicator > c.width - 1;
    case Kind::Binary: return indicator > c.width;
    default: return false;
  }
}

void OdbcRecordset::decode(const Column& c, const char* element, SQLLEN indicator, DbValue& out) const {
  if (indicator == SQL_NULL_DATA) {
    out = std::monostate{};
    return;
  }
  switch (c.kind) {
    case Kind::Integer: out = *reinterpret_cast<const int64_t*>(element); break;
    case Kind::Double: out = *reinterpret_cast<const double*>(element); break;
    case Kind::Bit: out = element[0] != 0; break;
    case Kind::Decimal: putAscii(out, element, static_cast<size_t>(indicator)); break;
    case Kind::UnsignedBig: putUnsigned(out, std::string(element, static_cast<size_t>(indicator))); break;
    case Kind::Text:
      if (auto* s = std::get_if<std::string>(&out)) {
        s->clear();
        if (link_->appendText(*s, element, static_cast<size_t>(indicator))) ++repairedTexts_;
      } else {
        std::string text;
        if (link_->appendText(text, element, static_cast<size_t>(indicator))) ++repairedTexts_;
        out = std::move(text);
      }
      break;
    case Kind::Binary: out = Bytes(element, element + indicator); break;
    case Kind::Date: {
      auto* d = reinterpret_cast<const SQL_DATE_STRUCT*>(element);
      char buf[24];
      putAscii(out, buf, static_cast<size_t>(putDate(buf, d->year, d->month, d->day) - buf));
      break;
    }
    case Kind::Time: {
      std::string text;
      link_->appendText(text, element, static_cast<size_t>(indicator));
      out = std::move(text);
      break;
    }
    case Kind::Timestamp: {
      auto* t = reinterpret_cast<const SQL_TIMESTAMP_STRUCT*>(element);
      int scale = c.info.numericScale == kNoPrecision ? 0 : c.info.numericScale;
      char buf[64];
      putAscii(out, buf, timestampText(*t, scale, buf));
      break;
    }
  }
}

void OdbcRecordset::readWhole(SQLUSMALLINT number, const Column& c, DbValue& out) {
  if (c.kind == Kind::Text || c.kind == Kind::Time || c.kind == Kind::Decimal || c.kind == Kind::UnsignedBig ||
      c.kind == Kind::Binary) {
    const bool binary = c.kind == Kind::Binary;
    const SQLSMALLINT cType = binary ? SQL_C_BINARY : link_->textCType();
    const SQLLEN unit = binary ? 1 : link_->textUnit();
    const SQLLEN terminator = binary ? 0 : unit;
    std::vector<char> all;
    // Ask for the length first, so most values arrive in one piece (some drivers will not
    // split a surrogate pair between two pieces).
    char probe[4] = {};
    SQLLEN indicator = 0;
    SQLRETURN rc = SQLGetData(stmt_, number, cType, probe, 0, &indicator);
    if (rc == SQL_NO_DATA) {
      out = binary ? DbValue(Bytes{}) : DbValue(std::string());
      return;
    }
    if (!SQL_SUCCEEDED(rc)) failStatement("値の取得");
    if (indicator == SQL_NULL_DATA) {
      out = std::monostate{};
      return;
    }
    const SQLLEN piece = (indicator == SQL_NO_TOTAL || indicator < 0) ? 8192 : indicator + terminator;
    std::vector<char> chunk(static_cast<size_t>(std::max<SQLLEN>(piece, unit + terminator)));
    while (indicator != 0) {
      rc = SQLGetData(stmt_, number, cType, chunk.data(), static_cast<SQLLEN>(chunk.size()), &indicator);
      if (rc == SQL_NO_DATA) break;
      if (!SQL_SUCCEEDED(rc)) failStatement("値の取得");
      if (indicator == SQL_NULL_DATA) break;
      const SQLLEN room = static_cast<SQLLEN>(chunk.size()) - terminator;
      SQLLEN got = (indicator == SQL_NO_TOTAL || indicator > room) ? room : indicator;
      got -= got % unit;
      all.insert(all.end(), chunk.data(), chunk.data() + got);
      if (rc == SQL_SUCCESS) break;
    }
    if (binary) {
      out = Bytes(all.begin(), all.end());
      return;
    }
    std::string text;
    if (link_->appendText(text, all.data(), all.size())) ++repairedTexts_;
    if (c.kind == Kind::UnsignedBig)
      putUnsigned(out, text);
    else
      out = std::move(text);
    return;
  }
  alignas(8) char scratch[64];
  SQLLEN indicator = 0;
  SQLRETURN rc = SQLGetData(stmt_, number, c.cType, scratch, sizeof scratch, &indicator);
  if (!SQL_SUCCEEDED(rc)) failStatement("値の取得");
  decode(c, scratch, indicator, out);
}

void OdbcRecordset::loadRow() {
  const SQLULEN r = rowInBlock_;
  if (rowStatus_[r] == SQL_ROW_ERROR) failStatement("行の取得");
  for (size_t i = 0; i < columns_.size(); ++i) {
    const Column& c = columns_[i];
    const auto number = static_cast<SQLUSMALLINT>(i + 1);
    if (!c.bound) {
      readWhole(number, c, row_[i]);
      continue;
    }
    const SQLLEN indicator = c.indicators[r];
    const char* element = c.data.data() + static_cast<size_t>(c.width) * r;
    if (!truncated(c, indicator)) {
      decode(c, element, indicator, row_[i]);
      continue;
    }
    if (!c.longData) {
      // A driver gave more than the size it declared; refuse rather than cut the value.
      throw programFailure(ado_error::kProviderFailure,
                           "列「" + c.info.name + "」の値が宣言された長さを超えているため読み取れません。");
    }
    readWhole(number, c, row_[i]);
  }
  for (size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i].valueTyped) typePrintedNumber(row_[i]);
}

void OdbcRecordset::typeFromFirstRow() {
  for (size_t i = 0; i < columns_.size(); ++i) {
    Column& c = columns_[i];
    if (!c.valueTyped || eof_) continue;
    if (std::holds_alternative<int64_t>(row_[i])) {
      c.info.type = ado_type::kBigInt;
      c.info.precision = 19;
      c.info.definedSize = 8;
    } else if (std::holds_alternative<double>(row_[i])) {
      c.info.type = ado_type::kDouble;
      c.info.precision = 15;
      c.info.definedSize = 8;
    }
  }
}

void OdbcRecordset::moveNext() {
  requireOpen();
  if (eof_) return;
  ++rowInBlock_;
  if (rowInBlock_ >= rowsInBlock_) {
    fetchBlock();
    if (rowsInBlock_ == 0) {
      eof_ = true;
      return;
    }
  }
  loadRow();
}

}  // namespace tabrix::odbc
