#pragma once

// What a column's type means for a table sheet in each database: the note a type the program does
// not fully support gets in the definition block, and how a loaded value of the type becomes cell
// text.

#include <string_view>

#include "host/db_conn_type.h"

namespace tabrix {

// The note of row 4 for a column type (any letter case); empty for a supported type.
std::string_view typeNote(udDbConnType dbType, std::string_view typeText);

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
  MySqlBit,    // the bits as an unsigned number ("0"/"1" for a single bit), which the column takes back bare
};

// The rule for a column, from its row-4 text as written (MySQL's "zerofill" is lower case).
CellRule tableCellRule(udDbConnType dbType, std::string_view typeText);

// Each database's notes and cell rules, for its dialect record.
struct ColumnTypeRuleSet;
extern const ColumnTypeRuleSet kOracleColumnTypeRules;
extern const ColumnTypeRuleSet kDb2ColumnTypeRules;
extern const ColumnTypeRuleSet kMySqlColumnTypeRules;
extern const ColumnTypeRuleSet kSybaseColumnTypeRules;
extern const ColumnTypeRuleSet kPostgreColumnTypeRules;
extern const ColumnTypeRuleSet kSqlServerColumnTypeRules;
// Every type supported, every value as text (Sqlite, and no database).
extern const ColumnTypeRuleSet kTextColumnTypeRules;

}  // namespace tabrix
