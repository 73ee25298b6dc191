/*
 * Maps column type information to what a table sheet shows. splitMySqlType cuts MySQL's type text
 * into the type for row 4 and the length for row 5. resultColumnType turns a recordset field's ADO
 * type into a result sheet's type name, size, number format and note. Every case returns all four
 * parts, so one call fills a column's cells.
 */
#include "sheets/type_rules.h"

#include "dialects/sql_literals.h"
#include "platform/text_encoding.h"

namespace tabrix {

MySqlTypeCells splitMySqlType(std::string_view type, std::string_view lengthText) {
  const std::string upper = toUpperAscii(type);
  // The test runs on the upper-cased text anywhere in it, so enum('a','b') keeps its whole value
  // list as the type, and the length stays empty even when the query gave one.
  if (upper.find("ENUM") != std::string::npos || upper.find("SET") != std::string::npos)
    return {std::string(trimBlanks(type)), {}};
  const size_t open = type.find('(');
  // Without parentheses the type text is kept untrimmed and the query's own length is used.
  if (open == std::string_view::npos) return {std::string(type), std::string(trimBlanks(lengthText))};
  const size_t close = type.find(')', open);
  // Without a closing parenthesis the length runs to the end of the text: "char(10" gives type
  // "char" and length "10".
  std::string_view inside = type.substr(open + 1, close == std::string_view::npos ? std::string_view::npos
                                                                                   : close - open - 1);
  std::string rest = close == std::string_view::npos ? std::string() : std::string(type.substr(close + 1));
  // The text after ')' is joined straight onto the base name before trimming: "int(11) unsigned"
  // gives "int unsigned" and length "11".
  return {std::string(trimBlanks(std::string(type.substr(0, open)) + rest)), std::string(inside)};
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
      // Precision 10 with scale 2 gives size "10,2"; a scale of kNoPrecision leaves the size
      // empty.
      if (field.precision != 0 && scale != kNoPrecision)
        column.size = std::to_string(field.precision) + "," + std::to_string(scale);
      // A positive scale puts that many zeros after the decimal point in both halves of the
      // format; scale 0 keeps the whole-number format.
      if (scale > 0 && scale != kNoPrecision) {
        const std::string zeros(static_cast<size_t>(scale), '0');
        column.numberFormat = "#,##0." + zeros + " _ ;[赤]-#,##0." + zeros + " ";
      }
      return column;
    }
    case ado_type::kDBDate: return {"DATE", {}, "yyyy-mm-dd", {}};
    case ado_type::kDBTime: return {"TIME", {}, "hh:MM:ss", {}};
    case ado_type::kDBTimeStamp:
      // A timestamp with a positive scale keeps its time of day; otherwise it is shown as a plain
      // date.
      if (field.numericScale > 0) return {"TIMESTAMP", {}, "yyyy-mm-dd hh:MM:ss", {}};
      return {"DATE", {}, "yyyy-mm-dd", {}};
    case ado_type::kChar:
    case ado_type::kWChar: return {"CHAR", std::to_string(field.definedSize), "@", {}};
    case ado_type::kVarChar:
    case ado_type::kVarWChar: return {"VARCHAR", std::to_string(field.definedSize), "@", {}};
    case ado_type::kLongVarWChar: return {"CLOB", {}, "@", {}};
    // Any type not listed, binary and long types among them, gets text format and a note of its
    // own on row 4.
    default: return {"BLOB/LONG/OTHER", {}, "@", "未対応 データタイプ不明"};
  }
}

}  // namespace tabrix
