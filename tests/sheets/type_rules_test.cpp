/*
 * Tests the rules that map a database's column types to what the sheet shows and how each cell is
 * written. typeNote gives the note for a type, and splitMySqlType moves a MySQL size out of the
 * type text into the length cell. tableCellRule picks how a table cell's value is written for each
 * database and type. resultColumnType derives the type name, size, number format and note of a
 * free-SQL result column from its field description.
 */
#include "sheets/type_rules.h"

#include <gtest/gtest.h>

namespace tabrix {
namespace {

struct NoteCase {
  udDbConnType db;
  const char* type;
  const char* note;
};

TEST(TypeNote, ClassifiesTypesPerDatabase) {
  // An empty note marks a supported type. Types are matched regardless of case ("varchar2") and
  // with their parameters ("TIMESTAMP(6) WITH TIME ZONE"). A SQLite BLOB gets no note even though
  // the binary types of the other databases do.
  const NoteCase cases[] = {
      {dct_oracle, "NUMBER", ""},
      {dct_oracle, "varchar2", ""},
      {dct_oracle, "TIMESTAMP(6) WITH TIME ZONE", ""},
      {dct_oracle, "INTERVAL DAY(2) TO SECOND(6)", ""},
      {dct_oracle, "RAW", "未対応 バイナリ"},
      {dct_oracle, "LONG RAW", "未対応 バイナリ"},
      {dct_oracle, "BLOB", "未対応 バイナリ"},
      {dct_oracle, "SYS.XMLTYPE", "未対応 バイナリ"},
      {dct_oracle, "BFILE", "未対応 バイナリファイルへのポインタ"},
      {dct_oracle, "ROWID", "未対応"},
      {dct_db2, "INTEGER", ""},
      {dct_db2, "VARCHAR", ""},
      {dct_db2, "LONG VARCHAR", "未対応 DB2非推奨"},
      {dct_db2, "CHAR FOR BIT DATA", "バイナリ"},
      {dct_db2, "XML", "バイナリ"},
      {dct_db2, "BOOLEAN", "未対応 内部的にのみサポート"},
      {dct_db2, "ROWID", "未対応"},
      {dct_mysql, "int unsigned", ""},
      {dct_mysql, "datetime", ""},
      {dct_mysql, "varchar", ""},
      {dct_mysql, "enum('a','b')", ""},
      {dct_mysql, "varbinary", "未対応"},
      {dct_mysql, "tinyblob", "未対応"},
      {dct_mysql, "json", "未対応"},
      {dct_sybase, "image", "未対応"},
      {dct_sybase, "varchar", ""},
      {dct_postgre, "bytea", "未対応"},
      {dct_postgre, "integer", ""},
      {dct_sqlsrv, "varbinary", "未対応"},
      {dct_sqlsrv, "nvarchar", ""},
      {dct_sqlite, "BLOB", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(typeNote(c.db, c.type), c.note);
  }
}

TEST(SplitMySqlType, TakesTheSizeOutOfTheType) {
  struct Case {
    const char* type;
    const char* length;
    const char* shownType;
    const char* shownLength;
  };
  // Traced cases: "int(11) unsigned" with an empty length gives type "int unsigned" and length
  // "11". For "decimal(10,2)" the length shown is "10,2" from the type, not the given "10". An
  // enum or set list stays in the type with an empty length and loses its trailing blank. A plain
  // type keeps its given length, trimmed.
  const Case cases[] = {
      {"int(11) unsigned", "", "int unsigned", "11"},
      {"decimal(10,2)", "10", "decimal", "10,2"},
      {"enum('a','b') ", "1", "enum('a','b')", ""},
      {"set('x')", "1", "set('x')", ""},
      {"text", " 65535 ", "text", "65535"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    MySqlTypeCells cells = splitMySqlType(c.type, c.length);
    EXPECT_EQ(cells.type, c.shownType);
    EXPECT_EQ(cells.length, c.shownLength);
  }
}

TEST(TableCellRule, FirstMatchingLineWins) {
  struct Case {
    udDbConnType db;
    const char* type;
    CellRule rule;
  };
  // Matching depends on the exact spelling: lowercase "int unsigned zerofill" gives Zerofill,
  // while "INT ZEROFILL" falls through to Text. For DB2, LONG VARCHAR and VARCHAR share the
  // Db2Binary rule.
  const Case cases[] = {
      {dct_oracle, "RAW", CellRule::RawHex},
      {dct_oracle, "LONG", CellRule::Text},
      {dct_oracle, "BLOB", CellRule::BytesText},
      {dct_oracle, "INTERVAL YEAR(2) TO MONTH", CellRule::BytesText},
      {dct_oracle, "DATE", CellRule::Text},
      {dct_db2, "LONG VARCHAR", CellRule::Db2Binary},
      {dct_db2, "VARCHAR", CellRule::Db2Binary},
      {dct_db2, "BOOLEAN", CellRule::Empty},
      {dct_db2, "TIMESTAMP", CellRule::Text},
      {dct_db2, "DECIMAL", CellRule::Text},
      {dct_mysql, "int unsigned zerofill", CellRule::Zerofill},
      {dct_mysql, "INT ZEROFILL", CellRule::Text},
      {dct_mysql, "varbinary", CellRule::BytesText},
      {dct_mysql, "bit", CellRule::MySqlBit},
      {dct_mysql, "tinyint", CellRule::Text},
      {dct_sybase, "bit", CellRule::SybaseBit},
      {dct_sybase, "varbinary", CellRule::HexLiteral},
      {dct_postgre, "bytea", CellRule::HexLiteral},
      {dct_postgre, "text", CellRule::Text},
      {dct_sqlsrv, "bit", CellRule::SqlServerBit},
      {dct_sqlsrv, "image", CellRule::HexLiteral},
      {dct_sqlite, "BLOB", CellRule::Text},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(tableCellRule(c.db, c.type), c.rule);
  }
}

TEST(ResultColumnType, FollowsTheFieldDescription) {
  struct Case {
    const char* name;
    FieldInfo field;
    ResultColumnType expected;
  };
  // The three numbers after the ADO type are the defined size, the precision and the scale, as the
  // case names show. A scale of 0 gives the integer format, and a scale of 255 counts as no scale.
  // A precision of 0 empties the size but still takes the decimals from the scale. A timestamp
  // without fraction is shown as DATE.
  const Case cases[] = {
      {"integer", {"A", ado_type::kInteger}, {"INTEGER", "", "0_ ;[赤]-0 ", ""}},
      {"unsigned bigint", {"A", ado_type::kUnsignedBigInt}, {"BIGINT", "", "0_ ;[赤]-0 ", ""}},
      {"double", {"A", ado_type::kDouble}, {"DOUBLE", "", "#,##0.00000_ ;[赤]-#,##0.00000 ", ""}},
      {"numeric 10,2", {"A", ado_type::kNumeric, 0, 10, 2}, {"NUMERIC", "10,2", "#,##0.00 _ ;[赤]-#,##0.00 ", ""}},
      {"numeric 8,0", {"A", ado_type::kNumeric, 0, 8, 0}, {"NUMERIC", "8,0", "0_ ;[赤]-0 ", ""}},
      {"numeric without scale", {"A", ado_type::kVarNumeric, 0, 8, 255}, {"NUMERIC", "", "0_ ;[赤]-0 ", ""}},
      {"numeric without precision", {"A", ado_type::kNumeric, 0, 0, 3}, {"NUMERIC", "", "#,##0.000 _ ;[赤]-#,##0.000 ", ""}},
      {"date", {"A", ado_type::kDBDate}, {"DATE", "", "yyyy-mm-dd", ""}},
      {"time", {"A", ado_type::kDBTime}, {"TIME", "", "hh:MM:ss", ""}},
      {"timestamp", {"A", ado_type::kDBTimeStamp, 0, 23, 3}, {"TIMESTAMP", "", "yyyy-mm-dd hh:MM:ss", ""}},
      {"timestamp without fraction", {"A", ado_type::kDBTimeStamp, 0, 19, 0}, {"DATE", "", "yyyy-mm-dd", ""}},
      {"char", {"A", ado_type::kWChar, 4}, {"CHAR", "4", "@", ""}},
      {"varchar", {"A", ado_type::kVarChar, 20}, {"VARCHAR", "20", "@", ""}},
      {"long wide text", {"A", ado_type::kLongVarWChar, 1000}, {"CLOB", "", "@", ""}},
      {"blob", {"A", ado_type::kLongVarBinary}, {"BLOB/LONG/OTHER", "", "@", "未対応 データタイプ不明"}},
  };
  // Each field is compared on its own, so a failure names the part that differs.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResultColumnType got = resultColumnType(c.field);
    EXPECT_EQ(got.typeName, c.expected.typeName);
    EXPECT_EQ(got.size, c.expected.size);
    EXPECT_EQ(got.numberFormat, c.expected.numberFormat);
    EXPECT_EQ(got.note, c.expected.note);
  }
}

}  // namespace
}  // namespace tabrix
