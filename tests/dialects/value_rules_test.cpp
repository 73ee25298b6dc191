/*
 * Checks how a cell's text becomes SQL for a column of a given database and type. The cases cover
 * the value an INSERT writes, which columns an INSERT includes, the expression a SELECT reads a
 * column by, the condition a DELETE matches on, and which number texts cannot be written. Each
 * test is a table of database, type text and input with the exact SQL expected, so the rules of
 * every database sit side by side.
 */
#include "dialects/value_rules.h"

#include <gtest/gtest.h>

namespace tabrix {
namespace {

// One INSERT case: the database, the column type as the sheet gives it, the cell text, and the
// exact SQL value expected.
struct InsertCase {
  udDbConnType type;
  const char* typeText;
  std::string text;
  std::string want;
};

TEST(InsertValue, EveryTypeByItsRules) {
  // Empty text is NULL for number, date, time and enum columns, but '' for text and set columns.
  // The word NULL in any case becomes NULL, except in MySQL, Sybase and PostgreSQL text columns,
  // where it stays the text null. Types with no text form here, such as DB2 BOOLEAN and ROWID or
  // MySQL geometry, insert NULL whatever the cell holds.
  const InsertCase cases[] = {
      // Oracle
      {dct_oracle, "NUMBER", "101", "101"},
      {dct_oracle, "NUMBER", "1,234.5", "1234.5"},
      {dct_oracle, "NUMBER", "", "NULL"},
      {dct_oracle, "NUMBER", "Null", "NULL"},
      {dct_oracle, "VARCHAR2", "O'Brien", "'O' || CHR(39) || 'Brien'"},
      {dct_oracle, "VARCHAR2", "", "''"},
      {dct_oracle, "NVARCHAR2", "null", "NULL"},
      {dct_oracle, "DATE", "1980-12-17 00:00:00", "'1980-12-17 00:00:00'"},
      {dct_oracle, "DATE", "", "NULL"},
      {dct_oracle, "CLOB", "a\r\nb", "'a' || CHR(13) || '' || CHR(10) || 'b'"},
      {dct_oracle, "VARCHAR2", "anything", "''"},  // type cell showing ''
      // IBM DB2
      {dct_db2, "TIMESTAMP", "2013/01/01 10:20:30.000000", "'2013-01-01-10.20.30.000000'"},
      {dct_db2, "TIME", "10:20:30", "'10.20.30'"},
      {dct_db2, "DATE", "2013/01/01", "'2013-01-01'"},
      {dct_db2, "INTEGER", " ", "NULL"},
      {dct_db2, "DECIMAL", "1,000", "1000"},
      {dct_db2, "XML", "<a x='1'/>", "'<a x=''1''/>'"},
      {dct_db2, "BLOB", "null", "NULL"},
      {dct_db2, "BOOLEAN", "1", "NULL"},
      {dct_db2, "VARCHAR", "NULL", "NULL"},
      {dct_db2, "VARCHAR", "O'Brien", "'O' || CHR(39) || 'Brien'"},
      {dct_db2, "VARGRAPHIC", "a'b", "G'a' || CHR(39) || 'b'"},
      {dct_db2, "ROWID", "x", "NULL"},
      // MySQL
      {dct_mysql, "varchar", "a\\b'c", "'a\\\\b\\'c'"},
      {dct_mysql, "enum", "a\\b'c", "'a\\\\b\\'c'"},
      {dct_mysql, "varchar", "", "''"},
      {dct_mysql, "varchar", "null", "'null'"},
      {dct_mysql, "int unsigned", "", "NULL"},
      {dct_mysql, "decimal", "1,234.50", "1234.50"},
      {dct_mysql, "datetime", "2020/01/02 03:04:05", "'2020/01/02 03:04:05'"},
      {dct_mysql, "timestamp", "2020/01/02 03:04:05", "'2020-01-02 03:04:05'"},
      {dct_mysql, "date", "2020/01/02", "'2020-01-02'"},
      {dct_mysql, "date", "2020'01", "'2020\\'01'"},
      {dct_mysql, "geometry", "x", "NULL"},
      {dct_mysql, "time", "", "NULL"},
      {dct_mysql, "datetime", "NULL", "NULL"},
      {dct_mysql, "time", "-838:59:59.123", "'-838:59:59.123'"},
      {dct_mysql, "set", "", "''"},
      {dct_mysql, "enum", "", "NULL"},
      // BIT: a number bare; the words a sheet loaded earlier shows for a single bit; a bit literal.
      {dct_mysql, "bit", "165", "165"},
      {dct_mysql, "bit", "True", "1"},
      {dct_mysql, "bit", " false ", "0"},
      {dct_mysql, "bit", "b'0101'", "b'0101'"},
      {dct_mysql, "bit", "B'12'", "'B\\'12\\''"},
      {dct_mysql, "bit", "", "NULL"},
      {dct_mysql, "bit", "NULL", "NULL"},
      {dct_mysql, "tinyint", "1", "1"},
      // SYBASE
      {dct_sybase, "varchar", "O'Brien\\", "'O''Brien\\'"},
      {dct_sybase, "varchar", "a\nb", "'a' + char(10) + 'b'"},
      {dct_sybase, "varchar", "null", "'null'"},
      {dct_sybase, "int", "null", "NULL"},
      {dct_sybase, "money", "1,000", "1000"},
      {dct_sybase, "image", "0xAB", "0xAB"},
      {dct_sybase, "binary", "ab", "0xab"},
      {dct_sybase, "binary", "zz')--", "'zz'')--'"},
      {dct_sybase, "bit", "True", "1"},
      {dct_sybase, "bit", "false", "0"},
      {dct_sybase, "datetime", "2020/01/02", "'2020/01/02'"},
      {dct_sybase, "date", "2020/01/02", "'2020-01-02'"},
      // PostgreSQL
      {dct_postgre, "int4", "", "NULL"},
      {dct_postgre, "int4", "12", "E'12'"},
      {dct_postgre, "numeric", "1,234.5", "E'1234.5'"},
      {dct_postgre, "int8", "-1,234,567", "E'-1234567'"},
      {dct_postgre, "numeric", "1,2,3", "E'1,2,3'"},  // not a grouping: PostgreSQL refuses it
      {dct_postgre, "varchar", "1,234.5", "E'1,234.5'"},
      {dct_postgre, "money", "1,234.5", "E'1,234.5'"},
      {dct_postgre, "text", "null", "E'null'"},
      {dct_postgre, "text", "a\\b'c\r\nd", "E'a\\\\b''c\\r\\nd'"},
      // SQL Server
      {dct_sqlsrv, "nvarchar", "first\nsecond", "N'first' + Char(10) + N'second'"},
      {dct_sqlsrv, "varchar", "O'Brien", "N'O''Brien'"},
      {dct_sqlsrv, "varbinary", "0x0AFF", "0x0AFF"},
      {dct_sqlsrv, "int", "1,000", "1000"},
      {dct_sqlsrv, "int", "1,2,3", "N'1,2,3'"},
      {dct_mysql, "int", "12,34", "'12,34'"},
      {dct_sqlite, "REAL", "1,234,567.89", "1234567.89"},
      {dct_sqlsrv, "bit", "True", "N'True'"},
      {dct_sqlsrv, "int", "NULL", "NULL"},
      {dct_sqlsrv, "datetime", "2020/01/02", "'2020-01-02'"},
      {dct_sqlsrv, "xml", "x<a>'</a>", "CONVERT(XML,'<a>''</a>',2)"},
      {dct_sqlsrv, "xml", "<a/>", "CONVERT(XML,'<a/>',2)"},
      {dct_sqlsrv, "xml", "\xEF\xBB\xBF<a/>", "CONVERT(XML,'<a/>',2)"},  // a leading character, not a byte
      {dct_sqlsrv, "uniqueidentifier", "6F9619FF-8B86-D011-B42D-00C04FC964FF",
       "CAST('6F9619FF-8B86-D011-B42D-00C04FC964FF' AS UNIQUEIDENTIFIER)"},
      // Sqlite
      {dct_sqlite, "", "a'b", "'a''b'"},
      {dct_sqlite, "INTEGER", "12", "12"},
      {dct_sqlite, "INTEGER", "12 OR 1=1", "'12 OR 1=1'"},
      {dct_sqlite, "TEXT", "a\\b\nc", "'a\\b' || char(10) || 'c'"},
      {dct_sqlite, "DATE", "2020/01/02", "'2020-01-02'"},
      {dct_sqlite, "TEXT", "null", "NULL"},
      // Only the word itself, in any case, is NULL: not a longer or shorter text, nor one
      // with blanks or other letters of the same shape.
      {dct_sqlite, "TEXT", "nUlL", "NULL"},
      {dct_sqlite, "TEXT", "NULLS", "'NULLS'"},
      {dct_sqlite, "TEXT", "NUL", "'NUL'"},
      {dct_sqlite, "TEXT", " NULL", "' NULL'"},
      {dct_sqlite, "TEXT", "ＮＵＬＬ", "'ＮＵＬＬ'"},
  };
  // Dates depend on the database and the type. DB2 writes '2013-01-01-10.20.30.000000' with dots
  // in the time. MySQL timestamp and date, and the date types of SQL Server, Sybase and SQLite,
  // turn slashes into dashes. MySQL and Sybase datetime keep the slashes.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + c.typeText + " [" + c.text + "]");
    // The Oracle case with the text "anything" is the one whose type cell shows '' itself. The
    // loop puts that type in, and such a column inserts '' whatever the cell holds.
    const char* typeText = (c.type == dct_oracle && c.text == "anything") ? "''" : c.typeText;
    // A valid thousands grouping is dropped before a number goes bare. Anything else is quoted as
    // text: "1,2,3" in a SQL Server int gives N'1,2,3', and "12,34" in a MySQL int gives '12,34'.
    // PostgreSQL writes every value as an E string, numbers included. SQL Server writes N'' even
    // for varchar and for bit text. Its xml drops anything before the first < and goes inside
    // CONVERT.
    EXPECT_EQ(insertValue(c.type, typeText, c.text), c.want);
  }
}

// Whatever a cell holds, a value meant to be written bare is a number or it is quoted.
TEST(InsertValue, NoTextIsSplicedBare) {
  // The check below accepts a value that starts with ' or N', the two quoted forms these rules
  // produce for text.
  const std::string hostile = "1); DROP TABLE T; --";
  struct Case {
    udDbConnType type;
    const char* typeText;
  } cases[] = {{dct_oracle, "NUMBER"}, {dct_db2, "INTEGER"}, {dct_db2, "DOUBLE PRECISION"}, {dct_mysql, "int"},
               {dct_sybase, "numeric"}, {dct_sybase, "bit"},   {dct_sqlsrv, "money"},    {dct_sqlite, "REAL"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typeText);
    // The cases include Sybase bit, which turns True and False into 1 and 0, and a DB2 type name
    // with a blank in it. Each must still quote this text instead of writing it bare.
    std::string value = insertValue(c.type, c.typeText, hostile);
    EXPECT_TRUE(value.starts_with("'") || value.starts_with("N'")) << value;
  }
}

// A column named "ID(I)" is left out of the INSERT on both SQL Server and Oracle. By type, Oracle
// leaves out BLOB, XMLTYPE and BFILE, and MySQL leaves out blob and varbinary. Oracle TIMESTAMP,
// INTERVAL and long raw, and PostgreSQL bytea, stay in.
TEST(InsertColumns, WhichColumnsTakePart) {
  EXPECT_FALSE(takesPartInInsert(dct_sqlsrv, "ID(I)", "int"));
  EXPECT_FALSE(takesPartInInsert(dct_oracle, "ID(I)", "NUMBER"));
  EXPECT_TRUE(takesPartInInsert(dct_oracle, "TS", "TIMESTAMP(6)"));
  EXPECT_TRUE(takesPartInInsert(dct_oracle, "IV", "INTERVAL DAY(2) TO SECOND(6)"));
  EXPECT_TRUE(takesPartInInsert(dct_oracle, "L", "long raw"));
  EXPECT_FALSE(takesPartInInsert(dct_oracle, "B", "BLOB"));
  EXPECT_FALSE(takesPartInInsert(dct_oracle, "X", "XMLTYPE"));
  EXPECT_FALSE(takesPartInInsert(dct_oracle, "F", "BFILE"));
  EXPECT_FALSE(takesPartInInsert(dct_mysql, "B", "blob"));
  EXPECT_FALSE(takesPartInInsert(dct_mysql, "B", "varbinary"));
  EXPECT_TRUE(takesPartInInsert(dct_mysql, "I", "int"));
  EXPECT_TRUE(takesPartInInsert(dct_postgre, "B", "bytea"));
}

// Oracle dates and timestamps are read through TO_CHAR, and LOBs through a substring. Types with
// no text form are read as an empty string under the column's name. Other databases read the
// column as it is, even blob and image.
TEST(SelectExpression, OracleAndDb2ConvertWhatACellCannotHold) {
  struct Case {
    udDbConnType type;
    const char *typeText, *digits, *want;
  } cases[] = {
      {dct_oracle, "NUMBER", "", "C"},
      {dct_oracle, "DATE", "", "TO_CHAR(C,'yyyy-mm-dd hh24:mi:ss')"},
      {dct_oracle, "TIMESTAMP(6)", "", "TO_CHAR(C,'yyyy-mm-dd hh24:mi:ss.ff')"},
      {dct_oracle, "CLOB", "4000", "DBMS_LOB.SUBSTR(C,4000)"},
      {dct_oracle, "NCLOB", "", "DBMS_LOB.SUBSTR(C,1024)"},
      {dct_oracle, "CLOB", "40000", "DBMS_LOB.SUBSTR(C,32767)"},
      {dct_oracle, "CLOB", "1) FROM DUAL --", "DBMS_LOB.SUBSTR(C,1024)"},
      {dct_oracle, "INTERVAL YEAR(2) TO MONTH", "", "C"},
      {dct_oracle, "BLOB", "", "'' AS C"},
      {dct_oracle, "XMLTYPE", "", "'' AS C"},
      {dct_db2, "CLOB", "1048576", "SUBSTR(C,10000) AS C"},
      {dct_db2, "CLOB", "", "SUBSTR(C,1024) AS C"},
      {dct_db2, "TIMESTAMP", "", "CHAR(C) AS C"},
      {dct_db2, "XML", "", "'' AS C"},
      {dct_db2, "BOOLEAN", "", "'' AS C"},
      {dct_db2, "LONG VARCHAR", "", "C"},
      {dct_db2, "VARGRAPHIC", "", "C"},
      {dct_db2, "ROWID", "", "'' AS C"},
      {dct_mysql, "blob", "", "C"},
      {dct_sqlsrv, "image", "", "C"},
      {dct_sqlite, "", "", "C"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typeText) + " " + c.digits);
    // The digits text sets the substring length only when it is a number; empty or other text
    // gives 1024. Oracle caps the length at the limit passed, so 40000 gives 32767. DB2 gives
    // 10000 for 1048576, and its forms carry AS C.
    EXPECT_EQ(selectExpression(c.type, "C", c.typeText, c.digits, 32767), c.want);
  }
}

// A condition comes back with its trailing AND so that conditions can be joined. nullopt means the
// column gives no condition.
TEST(DeleteCondition, EveryTypeByItsRules) {
  struct Case {
    udDbConnType type;
    const char* typeText;
    std::string value;
    std::optional<std::string> want;
  } cases[] = {
      {dct_oracle, "NUMBER", "101", "C=101 AND "},
      {dct_oracle, "number", "101", std::nullopt},  // equality tests take the type as written
      {dct_oracle, "VARCHAR2", "O'Brien", "C='O' || CHR(39) || 'Brien' AND "},
      {dct_oracle, "timestamp(6)", "2020-01-01 00:00:00.0", "C='2020-01-01 00:00:00.0' AND "},
      {dct_oracle, "BLOB", "x", std::nullopt},
      {dct_oracle, "NUMBER", "", "C IS NULL AND "},
      {dct_oracle, "BLOB", "NULL", "C IS NULL AND "},
      {dct_db2, "DATE", "2020'01", "C='2020' || CHR(39) || '01' AND "},
      {dct_db2, "INTEGER", "1,000", "C=1000 AND "},
      {dct_db2, "BLOB", "x", std::nullopt},
      {dct_mysql, "varchar", "O'Brien", "C='O\\'Brien' AND "},
      {dct_mysql, "varchar", "a\\b", "C='a\\\\b' AND "},
      {dct_mysql, "enum", "a", std::nullopt},
      {dct_mysql, "int", "5", "C=5 AND "},
      {dct_mysql, "bit", "True", "C=1 AND "},
      {dct_mysql, "bit", "165", "C=165 AND "},
      {dct_mysql, "bit", "b'1'", "C=b'1' AND "},
      {dct_sybase, "varchar", "O'Brien", "C='O''Brien' AND "},
      {dct_sybase, "bit", "1", "C=1 AND "},
      {dct_postgre, "int4", "5", "C=E'5' AND "},
      {dct_postgre, "numeric", "1,234.5", "C=E'1234.5' AND "},
      {dct_postgre, "text", "1,234.5", "C=E'1,234.5' AND "},
      {dct_postgre, "text", "a\\b\n", "C=E'a\\\\b\\n' AND "},
      {dct_sqlsrv, "int", "5", "C=5 AND "},
      {dct_sqlsrv, "nvarchar", "日本\n語", "C=N'日本' + Char(10) + N'語' AND "},
      {dct_sqlsrv, "datetime", "2020-01-01", "C='2020-01-01' AND "},
      {dct_sqlsrv, "ntext", "x", std::nullopt},
      {dct_sqlsrv, "uniqueidentifier", "x", std::nullopt},
      {dct_sqlite, "", "a'b", "C='a''b' AND "},
      {dct_sqlite, "TEXT", "a\r\nb", "C='a' || char(13) || char(10) || 'b' AND "},
      {dct_sqlite, "INTEGER", "7", "C=7 AND "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + c.typeText + " [" + c.value + "]");
    // Oracle "number" in lower case gives no condition, while "timestamp(6)" in lower case does.
    // Empty text, or NULL, gives IS NULL even for a BLOB, which otherwise gives nothing.
    // PostgreSQL compares against the same E string an INSERT writes.
    EXPECT_EQ(deleteCondition(c.type, "C", c.typeText, c.value), c.want);
  }
  // A type cell showing '' compares with the empty text, with blanks around the equals sign unlike
  // the other forms.
  EXPECT_EQ(deleteCondition(dct_oracle, "C", "''", "x"), "C = '' AND ");
}

}  // namespace
}  // namespace tabrix

namespace tabrix {
namespace {

// A number past what a double holds, or infinity or NaN in words, is caught in every column
// written as a number, whichever way the dialect writes it; a text column takes the same text
// as it is, and a tiny number (read as 0) or the largest double still goes.
TEST(UnwritableNumber, NonFiniteNumbersInNumberColumnsOnly) {
  // One case: the database, the column type, the cell text, and whether isUnwritableNumber must
  // reject it.
  struct Case {
    udDbConnType type;
    const char* typeText;
    std::string text;
    bool unwritable;
  };
  // Overflow is judged on the value, not on how many digits are written. 0.0000001e317 is 1e310
  // and is rejected, and 1 followed by 308 zeros is 1e308 and passes. Underflow such as 1e-400
  // passes as well. A comma grouping together with an exponent is not read as a number, so
  // "1,000e306" goes as text.
  const Case cases[] = {
      {dct_sqlite, "INTEGER", "1e309", true},
      {dct_sqlite, "REAL", "-1e400", true},
      {dct_sqlite, "REAL", " 1E+309 ", true},
      {dct_sqlite, "REAL", "1,000e306", false},  // not a number with separators: goes as text
      {dct_sqlite, "REAL", "999999999999999999999999999999e300", true},
      {dct_sqlite, "REAL", "0.0000001e317", true},
      {dct_sqlite, "REAL", "inf", true},
      {dct_sqlite, "REAL", "-Infinity", true},
      {dct_sqlite, "REAL", "NaN", true},
      {dct_sqlite, "REAL", "nan", true},
      {dct_sqlite, "REAL", "1E309", true},
      {dct_sqlite, "REAL", "1e99999999999", true},
      {dct_sqlite, "REAL", "1.7976931348623157e308", false},
      // Written out in full, without an exponent.
      {dct_sqlite, "REAL", "1" + std::string(309, '0'), true},
      {dct_sqlite, "REAL", "-1" + std::string(309, '0') + ".5", true},
      {dct_sqlite, "REAL", "1" + std::string(308, '0'), false},
      {dct_sqlite, "REAL", "1e-400", false},
      {dct_sqlite, "REAL", "0.0000001e-320", false},
      {dct_sqlite, "REAL", "1e-99999999999", false},
      {dct_sqlite, "REAL", "12.5", false},
      {dct_sqlite, "REAL", "", false},
      {dct_sqlite, "REAL", "NULL", false},
      {dct_sqlite, "TEXT", "1e309", false},
      {dct_sqlite, "TEXT", "inf", false},
      {dct_postgre, "FLOAT8", "1e309", true},
      {dct_postgre, "NUMERIC", "NaN", true},
      {dct_postgre, "VARCHAR", "NaN", false},
      {dct_mysql, "DOUBLE", "1,000,000e400", false},
      {dct_mysql, "DOUBLE", "-1e309", true},
      {dct_mysql, "BIT(1)", "1e309", true},
      {dct_oracle, "NUMBER", "1e309", true},
      {dct_oracle, "VARCHAR2", "1e309", false},
      {dct_sqlsrv, "FLOAT", "inf", true},
      {dct_db2, "DOUBLE", "1e309", true},
  };
  // Upper-case type names count as number columns, including forms with a length such as BIT(1).
  // Any text type lets every one of these texts through.
  for (const Case& c : cases)
    EXPECT_EQ(isUnwritableNumber(c.type, c.typeText, c.text), c.unwritable) << c.typeText << " " << c.text;
}

}  // namespace
}  // namespace tabrix
