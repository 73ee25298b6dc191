/*
 * Holds, for each database, two ordered rule lists for a column type: the note shown for it, and
 * the rule that turns a loaded value into cell text. typeNote and tableCellRule take the set that
 * the type's dialect record points to and make the test subject from the type text with
 * typeSubject. Each then returns the result of the first line that matches. Every set here ends
 * both of its lists with an Always line, which is what lets the two functions dereference
 * firstMatch's result.
 */
#include "dialects/column_type_rules.h"

#include "dialects/dialect.h"
#include "dialects/type_match.h"

namespace tabrix {

namespace {

// These are notes shared by several lists; a line may also carry its own note text, as Oracle's
// BFILE line does.
constexpr std::string_view kSupported;
constexpr std::string_view kUnsupported = "未対応";
constexpr std::string_view kUnsupportedBinary = "未対応 バイナリ";

}  // namespace

// The first matching line of each list decides; each list ends in a line for any other type.
struct ColumnTypeRuleSet {
  // The two lists are tested separately, so a type can be unsupported in its note and still have a
  // cell rule of its own.
  std::vector<TypeRule<std::string_view>> notes;
  std::vector<TypeRule<CellRule>> cells;
};

// Example: TIMESTAMP(6) matches no exact name but contains TIMESTAMP, so it gets kSupported and
// Text. INTERVAL DAY TO SECOND is kSupported in the notes, but its cells come out as BytesText.
// LONG RAW is tested as a whole name, so it never meets the LONG of the first line; it gets
// kUnsupportedBinary and RawHex.
const ColumnTypeRuleSet kOracleColumnTypeRules{
    .notes = {
        {TypeTest::Is, {"NUMBER", "BINARY_FLOAT", "BINARY_DOUBLE", "CHAR", "NCHAR", "VARCHAR2", "NVARCHAR2", "LONG"},
         kSupported},
        {TypeTest::Contains, {"CLOB", "TIMESTAMP", "DATE", "TIME", "INTERVAL "}, kSupported},
        {TypeTest::Is, {"LONG RAW", "RAW"}, kUnsupportedBinary},
        {TypeTest::Contains, {"BLOB", "XMLTYPE"}, kUnsupportedBinary},
        {TypeTest::Contains, {"BFILE"}, "未対応 バイナリファイルへのポインタ"},
        {TypeTest::Always, {}, kUnsupported},
    },
    .cells = {
        {TypeTest::Is, {"NUMBER", "BINARY_FLOAT", "BINARY_DOUBLE", "CHAR", "NCHAR", "VARCHAR2", "NVARCHAR2", "LONG"},
         CellRule::Text},
        {TypeTest::Is, {"LONG RAW", "RAW"}, CellRule::RawHex},
        {TypeTest::Contains, {"CLOB", "TIMESTAMP", "DATE", "TIME"}, CellRule::Text},
        {TypeTest::Contains, {"INTERVAL ", "BFILE", "BLOB"}, CellRule::BytesText},
        {TypeTest::Always, {}, CellRule::Text},
    },
};

// The exact names come first: several of them contain CHAR, which is supported otherwise.
const ColumnTypeRuleSet kDb2ColumnTypeRules{
    .notes = {
        {TypeTest::Is,
         {"SMALLINT", "INTEGER", "INT", "BIGINT", "REAL", "FLOAT", "DECIMAL", "DECFLOAT", "NUMERIC", "NUM", "DOUBLE"},
         kSupported},
        {TypeTest::Is, {"LONG VARCHAR", "LONG VARGRAPHIC"}, "未対応 DB2非推奨"},
        {TypeTest::Is, {"XML", "CHAR FOR BIT DATA", "BLOB", "LONG VARCHAR FOR BIT DATA"}, "バイナリ"},
        {TypeTest::Is, {"BINARY", "VARBINARY", "BOOLEAN"}, "未対応 内部的にのみサポート"},
        {TypeTest::Contains, {"TIMESTAMP", "TIME", "DATE", "CHAR", "GRAPHIC", "CLOB", "DOUBLE"}, kSupported},
        {TypeTest::Always, {}, kUnsupported},
    },
    .cells = {
        {TypeTest::Is,
         {"SMALLINT", "INTEGER", "INT", "BIGINT", "REAL", "FLOAT", "DECIMAL", "DECFLOAT", "NUMERIC", "NUM", "DOUBLE"},
         CellRule::Text},
        {TypeTest::Is,
         {"LONG VARCHAR", "LONG VARGRAPHIC", "XML", "CHAR FOR BIT DATA", "BLOB", "LONG VARCHAR FOR BIT DATA"},
         CellRule::Db2Binary},
        {TypeTest::Is, {"BINARY", "VARBINARY", "BOOLEAN"}, CellRule::Empty},
        {TypeTest::Contains, {"TIMESTAMP", "TIME", "DATE"}, CellRule::Text},
        {TypeTest::Contains, {"CHAR"}, CellRule::Db2Binary},
        {TypeTest::Always, {}, CellRule::Text},
    },
};

// Binary types are tested after the numeric and date groups.
const ColumnTypeRuleSet kMySqlColumnTypeRules{
    .notes = {
        {TypeTest::Contains,
         {"BIT", "TINYINT", "BOOLEAN", "BOOL", "SMALLINT", "MEDIUMINT", "INTEGER", "BIGINT", "REAL", "INT", "SERIAL",
          "FLOAT", "NUMERIC", "DOUBLE", "DECIMAL", "DEC"},
         kSupported},
        {TypeTest::Contains, {"DATE", "DATETIME", "TIMESTAMP", "TIME", "YEAR"}, kSupported},
        {TypeTest::Contains, {"BINARY", "BLOB"}, kUnsupported},
        {TypeTest::Contains, {"VARCHAR", "CHAR", "TINYTEXT", "TEXT", "MEDIUMTEXT", "LONGTEXT"}, kSupported},
        {TypeTest::Contains, {"ENUM", "SET"}, kSupported},
        {TypeTest::Always, {}, kUnsupported},
    },
    .cells = {
        {TypeTest::Contains, {"BLOB", "BINARY"}, CellRule::BytesText},
        {TypeTest::Contains, {"BIT"}, CellRule::MySqlBit},
        {TypeTest::ContainsAsWritten, {"zerofill"}, CellRule::Zerofill},
        {TypeTest::Always, {}, CellRule::Text},
    },
};

// Example: VARBINARY(16) contains BINARY, so its cells are a hex literal, while its note is
// kSupported, because only IMAGE and XXX make a type unsupported here.
const ColumnTypeRuleSet kSybaseColumnTypeRules{
    .notes = {
        {TypeTest::Contains, {"IMAGE", "XXX"}, kUnsupported},
        {TypeTest::Always, {}, kSupported},
    },
    .cells = {
        {TypeTest::Contains, {"RAWOBJECT", "BINARY", "IMAGE"}, CellRule::HexLiteral},
        {TypeTest::Contains, {"BIT"}, CellRule::SybaseBit},
        {TypeTest::Always, {}, CellRule::Text},
    },
};

// BYTEA is the one type marked unsupported; its values are still shown as a hex literal.
const ColumnTypeRuleSet kPostgreColumnTypeRules{
    .notes = {
        {TypeTest::Contains, {"BYTEA"}, kUnsupported},
        {TypeTest::Always, {}, kSupported},
    },
    .cells = {
        {TypeTest::Contains, {"BYTEA"}, CellRule::HexLiteral},
        {TypeTest::Always, {}, CellRule::Text},
    },
};

// Example: VARBINARY(MAX) is unsupported and shown as a hex literal, BIT gets SqlServerBit, and
// INT reaches the last line and is Text.
const ColumnTypeRuleSet kSqlServerColumnTypeRules{
    .notes = {
        {TypeTest::Contains, {"IMAGE", "BINARY"}, kUnsupported},
        {TypeTest::Always, {}, kSupported},
    },
    .cells = {
        {TypeTest::Contains, {"IMAGE", "BINARY"}, CellRule::HexLiteral},
        {TypeTest::Contains, {"BIT"}, CellRule::SqlServerBit},
        {TypeTest::Always, {}, CellRule::Text},
    },
};

// There is one Always line in each list, so every type is supported and every value is text.
const ColumnTypeRuleSet kTextColumnTypeRules{
    .notes = {{TypeTest::Always, {}, kSupported}},
    .cells = {{TypeTest::Always, {}, CellRule::Text}},
};

// The dereference needs a matching line, which the final Always line of each list supplies.
std::string_view typeNote(udDbConnType dbType, std::string_view typeText) {
  return *firstMatch(dialectOf(dbType).columnTypeRules->notes, typeSubject(typeText));
}

// The same first-match walk, over the cells list.
CellRule tableCellRule(udDbConnType dbType, std::string_view typeText) {
  return *firstMatch(dialectOf(dbType).columnTypeRules->cells, typeSubject(typeText));
}

}  // namespace tabrix
