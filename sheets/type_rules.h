#pragma once

// What a column's type means for a table sheet: MySQL's type text split into type and length, and
// how a result sheet shows a field of a free query. The notes and cell rules of each database's
// types are its dialect's (dialects/column_type_rules.h).

#include <string>
#include <string_view>

#include "dialects/column_type_rules.h"
#include "platform/recordset.h"

namespace tabrix {

// MySQL reports "int(11) unsigned": row 4 shows "int unsigned" and row 5 "11". Enum and set
// types stay whole with an empty row 5; a type without parentheses keeps the query's length.
struct MySqlTypeCells {
  std::string type;
  std::string length;
};
MySqlTypeCells splitMySqlType(std::string_view type, std::string_view lengthText);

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
