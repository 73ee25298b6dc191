#include "sheets/type_rules.h"

#include <algorithm>
#include <initializer_list>
#include <span>

#include "dialects/sql_literals.h"
#include "platform/text_encoding.h"

namespace tabrix {

namespace {

enum class Match { Is, Contains };

// One line of a type table: when the upper-cased type is (or contains) one of the words, the
// line's result applies. The first matching line of a table wins.
template <class Result>
struct TypeLine {
  Match match;
  std::initializer_list<std::string_view> words;
  Result result;
};

template <class Result>
bool matches(const TypeLine<Result>& line, std::string_view upperType) {
  return std::any_of(line.words.begin(), line.words.end(), [&](std::string_view word) {
    return line.match == Match::Is ? upperType == word : upperType.find(word) != std::string_view::npos;
  });
}

template <class Result>
Result firstMatch(std::span<const TypeLine<Result>> table, std::string_view upperType, Result otherwise) {
  for (const auto& line : table)
    if (matches(line, upperType)) return line.result;
  return otherwise;
}

// ---- notes of the definition block

constexpr std::string_view kSupported;
constexpr std::string_view kUnsupported = "未対応";
constexpr std::string_view kUnsupportedBinary = "未対応 バイナリ";

using NoteLine = TypeLine<std::string_view>;

const NoteLine kOracleNotes[] = {
    {Match::Is, {"NUMBER", "BINARY_FLOAT", "BINARY_DOUBLE", "CHAR", "NCHAR", "VARCHAR2", "NVARCHAR2", "LONG"},
     kSupported},
    {Match::Contains, {"CLOB", "TIMESTAMP", "DATE", "TIME", "INTERVAL "}, kSupported},
    {Match::Is, {"LONG RAW", "RAW"}, kUnsupportedBinary},
    {Match::Contains, {"BLOB", "XMLTYPE"}, kUnsupportedBinary},
    {Match::Contains, {"BFILE"}, "未対応 バイナリファイルへのポインタ"},
};

// The exact names come first: several of them contain CHAR, which is supported otherwise.
const NoteLine kDb2Notes[] = {
    {Match::Is,
     {"SMALLINT", "INTEGER", "INT", "BIGINT", "REAL", "FLOAT", "DECIMAL", "DECFLOAT", "NUMERIC", "NUM", "DOUBLE"},
     kSupported},
    {Match::Is, {"LONG VARCHAR", "LONG VARGRAPHIC"}, "未対応 DB2非推奨"},
    {Match::Is, {"XML", "CHAR FOR BIT DATA", "BLOB", "LONG VARCHAR FOR BIT DATA"}, "バイナリ"},
    {Match::Is, {"BINARY", "VARBINARY", "BOOLEAN"}, "未対応 内部的にのみサポート"},
    {Match::Contains, {"TIMESTAMP", "TIME", "DATE", "CHAR", "GRAPHIC", "CLOB", "DOUBLE"}, kSupported},
};

// Binary types are tested after the numeric and date groups.
const NoteLine kMySqlNotes[] = {
    {Match::Contains,
     {"BIT", "TINYINT", "BOOLEAN", "BOOL", "SMALLINT", "MEDIUMINT", "INTEGER", "BIGINT", "REAL", "INT", "SERIAL",
      "FLOAT", "NUMERIC", "DOUBLE", "DECIMAL", "DEC"},
     kSupported},
    {Match::Contains, {"DATE", "DATETIME", "TIMESTAMP", "TIME", "YEAR"}, kSupported},
    {Match::Contains, {"BINARY", "BLOB"}, kUnsupported},
    {Match::Contains, {"VARCHAR", "CHAR", "TINYTEXT", "TEXT", "MEDIUMTEXT", "LONGTEXT"}, kSupported},
    {Match::Contains, {"ENUM", "SET"}, kSupported},
};

const NoteLine kSybaseNotes[] = {{Match::Contains, {"IMAGE", "XXX"}, kUnsupported}};
const NoteLine kPostgreNotes[] = {{Match::Contains, {"BYTEA"}, kUnsupported}};
const NoteLine kSqlServerNotes[] = {{Match::Contains, {"IMAGE", "BINARY"}, kUnsupported}};

// ---- cell rules of the data area

using RuleLine = TypeLine<CellRule>;

const RuleLine kOracleRules[] = {
    {Match::Is, {"NUMBER", "BINARY_FLOAT", "BINARY_DOUBLE", "CHAR", "NCHAR", "VARCHAR2", "NVARCHAR2", "LONG"},
     CellRule::Text},
    {Match::Is, {"LONG RAW", "RAW"}, CellRule::RawHex},
    {Match::Contains, {"CLOB", "TIMESTAMP", "DATE", "TIME"}, CellRule::Text},
    {Match::Contains, {"INTERVAL ", "BFILE", "BLOB"}, CellRule::BytesText},
};

const RuleLine kDb2Rules[] = {
    {Match::Is,
     {"SMALLINT", "INTEGER", "INT", "BIGINT", "REAL", "FLOAT", "DECIMAL", "DECFLOAT", "NUMERIC", "NUM", "DOUBLE"},
     CellRule::Text},
    {Match::Is, {"LONG VARCHAR", "LONG VARGRAPHIC", "XML", "CHAR FOR BIT DATA", "BLOB", "LONG VARCHAR FOR BIT DATA"},
     CellRule::Db2Binary},
    {Match::Is, {"BINARY", "VARBINARY", "BOOLEAN"}, CellRule::Empty},
    {Match::Contains, {"TIMESTAMP", "TIME", "DATE"}, CellRule::Text},
    {Match::Contains, {"CHAR"}, CellRule::Db2Binary},
};

const RuleLine kMySqlRules[] = {{Match::Contains, {"BLOB", "BINARY"}, CellRule::BytesText}};
const RuleLine kSybaseRules[] = {
    {Match::Contains, {"RAWOBJECT", "BINARY", "IMAGE"}, CellRule::HexLiteral},
    {Match::Contains, {"BIT"}, CellRule::SybaseBit},
};
const RuleLine kPostgreRules[] = {{Match::Contains, {"BYTEA"}, CellRule::HexLiteral}};
const RuleLine kSqlServerRules[] = {
    {Match::Contains, {"IMAGE", "BINARY"}, CellRule::HexLiteral},
    {Match::Contains, {"BIT"}, CellRule::SqlServerBit},
};

}  // namespace

std::string_view typeNote(udDbConnType dbType, std::string_view typeText) {
  const std::string upper = toUpperAscii(typeText);
  switch (dbType) {
    case dct_oracle: return firstMatch<std::string_view>(kOracleNotes, upper, kUnsupported);
    case dct_db2: return firstMatch<std::string_view>(kDb2Notes, upper, kUnsupported);
    case dct_mysql: return firstMatch<std::string_view>(kMySqlNotes, upper, kUnsupported);
    case dct_sybase: return firstMatch<std::string_view>(kSybaseNotes, upper, kSupported);
    case dct_postgre: return firstMatch<std::string_view>(kPostgreNotes, upper, kSupported);
    case dct_sqlsrv: return firstMatch<std::string_view>(kSqlServerNotes, upper, kSupported);
    case dct_sqlite:
    case dct_none:
    case dct_mongodb:
    case dct_excel:
    case dct_odbc: return kSupported;
  }
  return kSupported;
}

MySqlTypeCells splitMySqlType(std::string_view type, std::string_view lengthText) {
  const std::string upper = toUpperAscii(type);
  if (upper.find("ENUM") != std::string::npos || upper.find("SET") != std::string::npos)
    return {std::string(trimBlanks(type)), {}};
  const size_t open = type.find('(');
  if (open == std::string_view::npos) return {std::string(type), std::string(trimBlanks(lengthText))};
  const size_t close = type.find(')', open);
  std::string_view inside = type.substr(open + 1, close == std::string_view::npos ? std::string_view::npos
                                                                                   : close - open - 1);
  std::string rest = close == std::string_view::npos ? std::string() : std::string(type.substr(close + 1));
  return {std::string(trimBlanks(std::string(type.substr(0, open)) + rest)), std::string(inside)};
}

CellRule tableCellRule(udDbConnType dbType, std::string_view typeText) {
  const std::string upper = toUpperAscii(typeText);
  switch (dbType) {
    case dct_oracle: return firstMatch<CellRule>(kOracleRules, upper, CellRule::Text);
    case dct_db2: return firstMatch<CellRule>(kDb2Rules, upper, CellRule::Text);
    case dct_mysql: {
      CellRule rule = firstMatch<CellRule>(kMySqlRules, upper, CellRule::Text);
      if (rule == CellRule::Text && typeText.find("zerofill") != std::string_view::npos) return CellRule::Zerofill;
      return rule;
    }
    case dct_sybase: return firstMatch<CellRule>(kSybaseRules, upper, CellRule::Text);
    case dct_postgre: return firstMatch<CellRule>(kPostgreRules, upper, CellRule::Text);
    case dct_sqlsrv: return firstMatch<CellRule>(kSqlServerRules, upper, CellRule::Text);
    case dct_sqlite:
    case dct_none:
    case dct_mongodb:
    case dct_excel:
    case dct_odbc: return CellRule::Text;
  }
  return CellRule::Text;
}

bool isBinaryAdoType(int adoType) {
  return adoType == ado_type::kBinary || adoType == ado_type::kVarBinary || adoType == ado_type::kLongVarBinary;
}

ResultColumnType resultColumnType(const FieldInfo& field) {
  static const std::string kWholeNumber = "0_ ;[赤]-0 ";
  static const std::string kFraction = "#,##0.00000_ ;[赤]-#,##0.00000 ";
  switch (field.type) {
    case ado_type::kSmallInt:
    case ado_type::kUnsignedSmallInt: return {"SMALLINT", {}, kWholeNumber, {}};
    case ado_type::kInteger:
    case ado_type::kUnsignedInt: return {"INTEGER", {}, kWholeNumber, {}};
    case ado_type::kTinyInt:
    case ado_type::kUnsignedTinyInt: return {"TINYINT", {}, kWholeNumber, {}};
    case ado_type::kBigInt:
    case ado_type::kUnsignedBigInt: return {"BIGINT", {}, kWholeNumber, {}};
    case ado_type::kSingle: return {"SINGLE", {}, kFraction, {}};
    case ado_type::kDouble: return {"DOUBLE", {}, kFraction, {}};
    case ado_type::kCurrency: return {"CURRENCY", {}, kFraction, {}};
    case ado_type::kNumeric:
    case ado_type::kVarNumeric: {
      const int scale = field.numericScale;
      ResultColumnType column{"NUMERIC", {}, kWholeNumber, {}};
      if (field.precision != 0 && scale != kNoPrecision)
        column.size = std::to_string(field.precision) + "," + std::to_string(scale);
      if (scale > 0 && scale != kNoPrecision) {
        const std::string zeros(static_cast<size_t>(scale), '0');
        column.numberFormat = "#,##0." + zeros + " _ ;[赤]-#,##0." + zeros + " ";
      }
      return column;
    }
    case ado_type::kDBDate: return {"DATE", {}, "yyyy-mm-dd", {}};
    case ado_type::kDBTime: return {"TIME", {}, "hh:MM:ss", {}};
    case ado_type::kDBTimeStamp:
      if (field.numericScale > 0) return {"TIMESTAMP", {}, "yyyy-mm-dd hh:MM:ss", {}};
      return {"DATE", {}, "yyyy-mm-dd", {}};
    case ado_type::kChar:
    case ado_type::kWChar: return {"CHAR", std::to_string(field.definedSize), "@", {}};
    case ado_type::kVarChar:
    case ado_type::kVarWChar: return {"VARCHAR", std::to_string(field.definedSize), "@", {}};
    case ado_type::kLongVarWChar: return {"CLOB", {}, "@", {}};
    default: return {"BLOB/LONG/OTHER", {}, "@", "未対応 データタイプ不明"};
  }
}

}  // namespace tabrix
