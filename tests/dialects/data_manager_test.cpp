/*
 * Exercises DataManager, which builds SELECT, INSERT, DELETE and comment statements from a table
 * sheet's definition block and data rows for one database type. It quotes names that are reserved
 * or not plain and writes values as literals of that database. The fixture builds sheets inside an
 * in-memory application. session_ carries the reserved words and an Oracle column query that the
 * manager reads at call time. Each test fills a sheet, asks for a statement for a given row, and
 * compares the exact text.
 */
#include "dialects/data_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/host_error.h"
#include "platform/memory/memory_application.h"

namespace tabrix {
namespace {

// One table column of a table sheet: rows 2 to 7 of the definition block.
struct Column {
  // The fields follow the sheet's rows 2 to 7 in order: name, logical name, type, digits, nullable
  // flag and default.
  std::string name, logical, type, digits, nullable, defaultValue;
};

class DataManagerTest : public ::testing::Test {
 protected:
  // Each call adds a new workbook and returns its first sheet, so sheets within one test never
  // share cells.
  Worksheet& sheet() { return application_.addWorkbook().sheet(1); }

  // A table sheet: A1, the definition block from row 2, data rows from row 8.
  Worksheet& tableSheet(const std::string& a1, const std::vector<Column>& columns,
                        const std::vector<std::vector<CellValue>>& rows = {}) {
    Worksheet& ws = sheet();
    ws.setValue(1, 1, a1);
    // Column i of the list goes to sheet column i + 1. Empty strings are left unset rather than
    // written as empty cells.
    for (size_t i = 0; i < columns.size(); ++i) {
      auto c = static_cast<int32_t>(i + 1);
      const Column& col = columns[i];
      const std::string cells[] = {col.name, col.logical, col.type, col.digits, col.nullable, col.defaultValue};
      for (int32_t r = 0; r < 6; ++r)
        if (!cells[r].empty()) ws.setValue(2 + r, c, cells[r]);
    }
    // Data row r goes to sheet row 8 + r, which matches the row numbers that the statement methods
    // are given.
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t c = 0; c < rows[r].size(); ++c)
        ws.setValue(static_cast<int32_t>(8 + r), static_cast<int32_t>(c + 1), rows[r][c]);
    return ws;
  }

  DataManager manager(udDbConnType type) { return DataManager(session_, type); }

  MemoryApplication application_;
  SessionState session_;
};

// EMPNO is the key through "(P)" in its nullable cell. The data rows below leave COMM out, so COMM
// comes out as NULL.
const std::vector<Column> kEmp{
    {"EMPNO", "社員番号", "NUMBER", "4", "N(P)", ""},
    {"ENAME", "氏名", "VARCHAR2", "10", "Y", ""},
    {"HIREDATE", "入社日", "DATE", "", "Y", ""},
    {"COMM", "手当", "NUMBER", "7,2", "Y", ""},
};

TEST_F(DataManagerTest, OracleSelectConvertsDatesAndLobs) {
  Worksheet& ws = tableSheet("SCOTT.EMP", {{"EMPNO", "", "NUMBER", "4", "N(P)", ""},
                                           {"HIREDATE", "", "DATE", "", "Y", ""},
                                           {"NOTE", "", "CLOB", "4000", "Y", ""}});
  // The DATE column is wrapped in TO_CHAR with the session's date format. The CLOB column is cut
  // by DBMS_LOB.SUBSTR, using its digits (4000) as the length.
  EXPECT_EQ(manager(dct_oracle).getDataSql(ws, "SCOTT", "EMP"),
            "SELECT EMPNO, TO_CHAR(HIREDATE,'yyyy-mm-dd hh24:mi:ss'), DBMS_LOB.SUBSTR(NOTE,4000) FROM SCOTT.EMP");
}

// Row 2 shows a reserved word in double quotes; the statement quotes it, and any name that is not
// plain, by the database's own characters.
TEST_F(DataManagerTest, SelectPerTypeAndItsFromClause) {
  session_.reservedWords = {"ORDER"};
  // The "(I)" suffix is dropped from the name. The double-quoted ORDER and the name with a space
  // are quoted with each database's own characters. The schema dbo stays plain, and SQLite leaves
  // the schema out.
  Worksheet& ws = tableSheet("dbo.emp old", {{"ID(I)", "", "int", "", "NO(P)", ""},
                                             {"\"ORDER\"", "", "int", "", "YES", ""},
                                             {"unit price", "", "nvarchar", "", "YES", ""}});
  // Column 4 is empty, so the name in column 5 is never read.
  ws.setValue(2, 5, std::string("AFTER_GAP"));  // row 2 ends at its first empty cell
  struct Case {
    udDbConnType type;
    const char* want;
  } cases[] = {
      {dct_sqlsrv, "SELECT ID, [ORDER], [unit price] FROM dbo.[emp old]"},
      {dct_sqlite, "SELECT ID, \"ORDER\", \"unit price\" FROM \"emp old\""},
      {dct_mysql, "SELECT ID, `ORDER`, `unit price` FROM dbo.`emp old`"},
      {dct_postgre, "SELECT ID, \"ORDER\", \"unit price\" FROM dbo.\"emp old\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(manager(c.type).getDataSql(ws, "dbo", "emp old"), c.want);
  }
}

TEST_F(DataManagerTest, OracleInsertOfTheEmpRow) {
  Worksheet& ws = tableSheet("SCOTT.EMP", kEmp, {{101.0, std::string("O'Brien"), std::string("1980-12-17 00:00:00")}});
  // 101.0 is written as 101. The apostrophe in O'Brien becomes ' || CHR(39) ||, and the missing
  // COMM becomes NULL.
  EXPECT_EQ(manager(dct_oracle).getInsertDataSql(ws, 8, "SCOTT", "EMP"),
            "INSERT INTO SCOTT.EMP (EMPNO,ENAME,HIREDATE,COMM) VALUES "
            "(101,'O' || CHR(39) || 'Brien','1980-12-17 00:00:00',NULL);");
}

TEST_F(DataManagerTest, InsertLeavesOutIdentityAndUnwritableColumns) {
  Worksheet& sqlsrv = tableSheet("dbo.T", {{"ID(I)", "", "int", "", "NO(P)", ""},
                                           {"NAME", "", "nvarchar", "", "YES", ""},
                                           {"a]b", "", "int", "", "YES", ""}},
                                 {{1.0, std::string("x"), 2.0}});
  // The identity column (I) is left out, and ']' inside a bracketed name is doubled. SQL Server
  // text values take the N'' prefix.
  EXPECT_EQ(manager(dct_sqlsrv).getInsertColumnList(sqlsrv, "dbo", "T"), "INSERT INTO dbo.T (NAME,[a]]b])");
  EXPECT_EQ(manager(dct_sqlsrv).getInsertDataSql(sqlsrv, 8, "dbo", "T"),
            "INSERT INTO dbo.T (NAME,[a]]b]) VALUES (N'x',2);");

  Worksheet& mysql = tableSheet("db.T", {{"ID", "", "int unsigned", "11", "NO(P)", ""},
                                         {"PIC", "", "blob", "", "YES", ""},
                                         {"NAME", "", "varchar", "20", "YES", ""}},
                                {{std::string("1"), std::string("ff"), std::string("a\\b'c")}});
  // The blob column is left out. The text "1" in an int column is written as a number. The
  // backslash and apostrophe are escaped with backslashes.
  EXPECT_EQ(manager(dct_mysql).getInsertDataSql(mysql, 8, "db", "T"),
            "INSERT INTO db.T (ID,NAME) VALUES (1,'a\\\\b\\'c');");

  Worksheet& sqlite = tableSheet("T", {{"ID", "", "INTEGER", "", "NO(P)", ""}, {"NAME", "", "TEXT", "", "YES", ""}},
                                 {{std::string("1"), std::string("")}});
  // On SQLite an empty text cell is written as NULL.
  EXPECT_EQ(manager(dct_sqlite).getInsertDataSql(sqlite, 8, "", "T"), "INSERT INTO T (ID,NAME) VALUES (1,NULL);");
}

// Only a nullable cell containing "(P)" marks a key. YES, NO, Y, N and "(F)" do not count.
TEST_F(DataManagerTest, IsPkExist) {
  EXPECT_TRUE(manager(dct_oracle).isPkExist(tableSheet("S.T", kEmp)));
  Worksheet& noKey = tableSheet("S.T", {{"A", "", "NUMBER", "", "YES", ""},
                                        {"B", "", "NUMBER", "", "NO", ""},
                                        {"C", "", "NUMBER", "", "Y", ""},
                                        {"D", "", "NUMBER", "", "N", ""},
                                        {"E", "", "NUMBER", "", "YES(F)", ""}});
  EXPECT_FALSE(manager(dct_oracle).isPkExist(noKey));
}

TEST_F(DataManagerTest, DeleteByKeyOrByEveryColumn) {
  Worksheet& ws = tableSheet("SCOTT.EMP", kEmp, {{101.0, std::string("O'Brien"), std::string("1980-12-17 00:00:00")}});
  DataManager dm = manager(dct_oracle);
  // With a key, only the key column is compared. Without one, every column is compared, and an
  // empty cell becomes IS NULL. Both forms end in " ;".
  EXPECT_EQ(dm.getDeleteDataSql(ws, 8, "SCOTT", "EMP", dm.isPkExist(ws)), "DELETE FROM SCOTT.EMP WHERE EMPNO=101 ;");
  EXPECT_EQ(dm.getDeleteDataSql(ws, 8, "SCOTT", "EMP", false),
            "DELETE FROM SCOTT.EMP WHERE EMPNO=101 AND ENAME='O' || CHR(39) || 'Brien' AND "
            "HIREDATE='1980-12-17 00:00:00' AND COMM IS NULL ;");
}

TEST_F(DataManagerTest, DeleteOnSqlServerAndMysqlKeys) {
  Worksheet& sqlsrv = tableSheet("dbo.T", {{"ID(I)", "", "int", "", "NO(P)", ""}, {"NAME", "", "nvarchar", "", "YES", ""}},
                                 {{5.0, std::string("x")}});
  EXPECT_EQ(manager(dct_sqlsrv).getDeleteDataSql(sqlsrv, 8, "dbo", "T", true), "DELETE FROM dbo.T WHERE ID=5 ;");

  Worksheet& mysql = tableSheet("db.T", {{"NAME", "", "varchar", "20", "NO(P)", ""}}, {{std::string("O'Brien")}});
  EXPECT_EQ(manager(dct_mysql).getDeleteDataSql(mysql, 8, "db", "T", true), "DELETE FROM db.T WHERE NAME='O\\'Brien' ;");
}

// A reserved word shown in double quotes and a name holding SQL each stay one column name, in the
// comparison and in the IS NULL test alike: "order" would be a text on MySQL and match every row.
TEST_F(DataManagerTest, DeleteConditionsNameTheColumnsOnly) {
  session_.reservedWords = {"ORDER"};
  Worksheet& ws = tableSheet("tb.k", {{"\"order\"", "", "varchar", "10", "YES", ""},
                                      {"k<>k OR 1=1 OR k", "", "varchar", "10", "YES", ""}},
                             {{std::string("a"), std::string("")}});
  EXPECT_EQ(manager(dct_mysql).getDeleteDataSql(ws, 8, "tb", "k", false),
            "DELETE FROM tb.k WHERE `order`='a' AND `k<>k OR 1=1 OR k` IS NULL ;");
  EXPECT_EQ(manager(dct_sqlite).getDeleteDataSql(ws, 8, "", "k", false),
            "DELETE FROM k WHERE \"order\"='a' AND \"k<>k OR 1=1 OR k\" IS NULL ;");
  // getDeleteAllDataSql quotes the reserved table name as well.
  EXPECT_EQ(manager(dct_mysql).getDeleteAllDataSql("tb", "order"), "DELETE FROM tb.`order`");
}

// With nothing to compare, a DELETE would lose its WHERE (or leave "WH", read as an alias) and
// empty the table: it is refused.
TEST_F(DataManagerTest, DeleteWithoutAnyComparableColumnIsRefused) {
  // The only key column is a BLOB, which cannot be compared, so the condition would be empty.
  Worksheet& ws = tableSheet("SCOTT.T", {{"PIC", "", "BLOB", "", "N(P)", ""}}, {{std::string("ff")}});
  try {
    manager(dct_oracle).getDeleteDataSql(ws, 8, "SCOTT", "T", true);
    FAIL() << "a DELETE without condition was built";
  } catch (const HostError& e) {
    // The refusal must carry exactly kInvalidArgument.
    EXPECT_EQ(e.number(), host_errors::kInvalidArgument);
  }
}

// The table list has the schema in A1 and, from row 3, the name in column A and the comment in
// column B. The column list has "schema.table" in A1. The comment shows "(I)" removed. Oracle
// doubles the apostrophe and keeps the raw line break, PostgreSQL writes E'' with \n, and MySQL
// escapes with backslashes.
TEST_F(DataManagerTest, CommentStatements) {
  Worksheet& tables = sheet();
  tables.setValue(1, 1, std::string("SCOTT"));
  tables.setValue(3, 1, std::string("EMP"));
  tables.setValue(3, 2, std::string("社員"));
  tables.setValue(4, 1, std::string("DEPT"));
  tables.setValue(4, 2, std::string("O'Brien(I)の\n部署"));
  Worksheet& columns = sheet();
  columns.setValue(1, 1, std::string("SCOTT.EMP"));
  columns.setValue(3, 1, std::string("ENAME"));
  columns.setValue(3, 2, std::string("氏名"));

  EXPECT_EQ(manager(dct_oracle).getChangeTableCommentSql(tables, 3, "SCOTT", "EMP"), "COMMENT ON TABLE SCOTT.EMP IS '社員'");
  // The fourth argument, "ignored", is not used here; the column name comes from A3 of the sheet.
  EXPECT_EQ(manager(dct_oracle).getChangeColumnCommentSql(columns, 3, "SCOTT.EMP", "ignored"),
            "COMMENT ON COLUMN SCOTT.EMP.ENAME IS '氏名'");
  EXPECT_EQ(manager(dct_oracle).getChangeTableCommentSql(tables, 4, "SCOTT", "DEPT"),
            "COMMENT ON TABLE SCOTT.DEPT IS 'O''Brienの\n部署'");
  EXPECT_EQ(manager(dct_postgre).getChangeTableCommentSql(tables, 4, "s", "dept"),
            "COMMENT ON TABLE s.dept IS E'O''Brienの\\n部署'");
  EXPECT_EQ(manager(dct_mysql).getChangeTableCommentSql(tables, 4, "db", "DEPT"),
            "ALTER TABLE db.DEPT COMMENT='O\\'Brienの\\n部署'");
  // Names that are not plain, in the list's A1 and column A, are quoted part by part.
  session_.reservedWords = {"ORDER"};
  Worksheet& odd = sheet();
  odd.setValue(1, 1, std::string("s.emp old"));
  odd.setValue(3, 1, std::string("order"));
  odd.setValue(3, 2, std::string("順"));
  // MySQL has to restate the column type, and it takes that type from column C.
  odd.setValue(3, 3, std::string("int(11)"));
  EXPECT_EQ(manager(dct_postgre).getChangeColumnCommentSql(odd, 3, "s.emp old", "order"),
            "COMMENT ON COLUMN s.\"emp old\".\"order\" IS E'順'");
  EXPECT_EQ(manager(dct_mysql).getChangeColumnCommentSql(odd, 3, "s.emp old", "order"),
            "ALTER TABLE s.`emp old` CHANGE `order` `order` int(11) COMMENT '順'");
  EXPECT_EQ(manager(dct_postgre).getChangeTableCommentSql(odd, 3, "my schema", "x\"y"),
            "COMMENT ON TABLE \"my schema\".\"x\"\"y\" IS E'順'");
  // These four types have no comment statement, so each gives an empty string.
  for (udDbConnType type : {dct_db2, dct_sybase, dct_sqlsrv, dct_sqlite}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(manager(type).getChangeTableCommentSql(tables, 3, "SCOTT", "EMP"), "");
    EXPECT_EQ(manager(type).getChangeColumnCommentSql(columns, 3, "SCOTT.EMP", "ENAME"), "");
  }
}

// MySQL restates the column when it changes a comment: name, type, nullability and default kept.
// A default the sheet shows with an apostrophe was written with one more in front.
TEST_F(DataManagerTest, MysqlColumnCommentKeepsTheColumnDefinition) {
  // Nullable values starting with NO add NOT NULL. An empty default or NULL adds no DEFAULT, and
  // numbers and function calls stay unquoted. For "''a''b'", the extra leading apostrophe is
  // dropped, leaving the literal 'a''b', which MySQL receives as 'a\'b'.
  struct Case {
    const char *type, *nullable, *defaultText, *want;
  } cases[] = {
      {"int(11) unsigned", "NO(P)", "", "ALTER TABLE db.T CHANGE C C int(11) unsigned NOT NULL COMMENT 'x'"},
      {"varchar(20)", "YES", "''a''b'", "ALTER TABLE db.T CHANGE C C varchar(20) DEFAULT 'a\\'b' COMMENT 'x'"},
      {"varchar(20)", "YES", "plain", "ALTER TABLE db.T CHANGE C C varchar(20) DEFAULT 'plain' COMMENT 'x'"},
      {"decimal(10,2)", "NO", "0.00", "ALTER TABLE db.T CHANGE C C decimal(10,2) NOT NULL DEFAULT 0.00 COMMENT 'x'"},
      {"timestamp", "NO", "current_timestamp()",
       "ALTER TABLE db.T CHANGE C C timestamp NOT NULL DEFAULT current_timestamp() COMMENT 'x'"},
      {"enum('a','b''c')", "YES", "NULL", "ALTER TABLE db.T CHANGE C C enum('a','b''c') COMMENT 'x'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    Worksheet& ws = sheet();
    const char* cells[] = {"C", "x", c.type, "", c.nullable, c.defaultText};
    for (int32_t col = 1; col <= 6; ++col)
      if (*cells[col - 1]) ws.setValue(3, col, std::string(cells[col - 1]));
    EXPECT_EQ(manager(dct_mysql).getChangeColumnCommentSql(ws, 3, "db.T", "C"), c.want);
  }
  Worksheet& bad = sheet();
  bad.setValue(3, 1, std::string("C"));
  bad.setValue(3, 3, std::string("int; DROP TABLE T"));
  // A type that holds more than a column type is refused with HostError.
  EXPECT_THROW(manager(dct_mysql).getChangeColumnCommentSql(bad, 3, "db.T", "C"), HostError);
}

// This DataManager asks the function for the type on every call, so changing current switches the
// queries without building a new object.
TEST_F(DataManagerTest, CatalogueQueriesFollowTheSessionType) {
  udDbConnType current = dct_mysql;
  DataManager dm(session_, [&] { return current; });
  EXPECT_EQ(dm.GET_ALL_USERS_SQL(), "SELECT SCHEMA_NAME FROM information_schema.SCHEMATA ");
  current = dct_sqlite;
  EXPECT_EQ(dm.GET_ALL_USERS_SQL(), "");
  // fillQuery writes the SQLite table name as a quoted literal.
  EXPECT_EQ(dm.fillQuery(dm.GET_ALL_COLUMNS_SQL(), {.table = "T"}), "PRAGMA table_info('T')");
  current = dct_oracle;
  // The Oracle column query is the assembled one of 1002 characters until the session holds its
  // own text; then the session text is used.
  EXPECT_EQ(dm.GET_ALL_COLUMNS_SQL().size(), 1002u);
  session_.oracleColumnQuery = "assembled at start-up";
  EXPECT_EQ(dm.GET_ALL_COLUMNS_SQL(), "assembled at start-up");
}

}  // namespace
}  // namespace tabrix
