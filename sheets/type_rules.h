#pragma once

// What a column's type means for a table sheet: the note a type the program does not fully
// support gets in the definition block, how a loaded value of the type becomes cell text, and
// how a result sheet shows a field of a free query.

#include <string>
#include <string_view>

#include "host/db_conn_type.h"
#include "platform/recordset.h"

namespace tabrix {

// The note of row 4 for a column type (any letter case); empty for a supported type.
std::string_view typeNote(udDbConnType dbType, std::string_view typeText);

// MySQL reports "int(11) unsigned": row 4 shows "int unsigned" and row 5 "11". Enum and set
// types stay whole with an empty row 5; a type without parentheses keeps the query's length.
struct MySqlTypeCells {
  std::string type;
  std::string length;
};
MySqlTypeCells splitMySqlType(std::string_view type, std::string_view lengthText);

// How a value becomes a cell of a table sheet's data area.
enum class CellRule {
  Text,        // the value as text, cut to the cell text limit
  RawHex,      // two upper-case hexadecimal digits a byte, no prefix, no cut; null writes nothing
  BytesText,   // the bytes read as text
  HexLiteral,  // "0x" and the bytes in hexadecimal
  Empty,       // nothing is shown
  Db2Binary,   // the bytes read as text when the field is binary (ADO type 128), else text
  Zerofill,    // text padded on the left with zeros to the width in row 5
  SybaseBit,   // "TRUE" → "1", "FALSE" → "0", else text
  SqlServerBit,  // the number 1 or 0; null writes nothing
};

// The rule for a column, from its row-4 text as written (MySQL's "zerofill" is lower case).
CellRule tableCellRule(udDbConnType dbType, std::string_view typeText);

// A result sheet's rows 4 and 5, its note on row 4 and the column's number format for a field.
struct ResultColumnType {
  std::string typeName;
  std::string size;
  std::string numberFormat;
  std::string note;
};
ResultColumnType resultColumnType(const FieldInfo& field);

// A binary field, whose value a result sheet leaves out.
bool isBinaryAdoType(int adoType);

}  // namespace tabrix
