// The ODBC connection and record sets on real databases: SQLite always, PostgreSQL and MariaDB
// when their servers run (scripts/test-servers.sh).

#include <gtest/gtest.h>

#include <chrono>

#include "platform/ado_errors.h"
#include "platform/connection_string.h"
#include "platform/odbc/odbc_connection.h"
#include "tests/platform/odbc/test_databases.h"

namespace tabrix {
namespace {

using testing::TestDb;

// The class of a type code, as the sheets group them.
std::string typeClass(int ado) {
  // Maps the numeric type code a field reports to the class name the case tables expect. Several
  // codes share one class, and an unlisted code comes back as OTHER followed by the number, so a
  // mismatch shows the code actually reported.
  switch (ado) {
    case 2: case 18: return "SMALLINT";
    case 3: case 19: return "INTEGER";
    case 4: return "SINGLE";
    case 5: return "DOUBLE";
    case 11: return "BOOLEAN";
    case 16: case 17: return "TINYINT";
    case 20: case 21: return "BIGINT";
    case 128: case 204: case 205: return "BINARY";
    case 129: case 130: return "CHAR";
    case 131: case 139: return "NUMERIC";
    case 133: return "DATE";
    case 134: return "TIME";
    case 135: return "TIMESTAMP";
    case 200: case 202: return "VARCHAR";
    case 203: return "CLOB";
    default: return "OTHER " + std::to_string(ado);
  }
}

// One column type under test: the DDL type, the literal inserted, and the class and value expected
// back.
struct TypeCase {
  const char* column;   // column type in the CREATE TABLE
  const char* literal;  // value in the INSERT
  const char* klass;    // expected type class
  DbValue expected;
  int64_t size = -1;    // expected defined size, when it matters
  // Like size, precision and scale are checked only when zero or more; -1 leaves them unchecked.
  int precision = -1;
  int scale = -1;
};

// Builds a Bytes from a brace list of octets, for the expected values of the binary cases.
Bytes bytes(std::initializer_list<uint8_t> b) { return Bytes(b); }

// Returns the column cases for one database, since each database and its driver report types
// differently. The same DDL type can give another class or value; for example, char(5) holding
// 'ab' comes back padded to five characters on PostgreSQL but not on MariaDB.
std::vector<TypeCase> typeCases(TestDb db) {
  switch (db) {
    case TestDb::SQLite:
      return {
          {"integer", "42", "INTEGER", int64_t{42}},
          {"smallint", "-7", "SMALLINT", int64_t{-7}},
          {"bigint", "9007199254740993", "BIGINT", int64_t{9007199254740993}},
          // The SQLite driver keeps a decimal's precision and drops its scale.
          {"decimal(10,2)", "12.34", "NUMERIC", std::string("12.34"), -1, 10, 255},
          {"double", "2.5", "DOUBLE", 2.5},
          {"varchar(10)", "'abc'", "VARCHAR", std::string("abc"), 10},
          {"text", "'long text'", "CLOB", std::string("long text")},
          {"date", "'2024-02-29'", "DATE", std::string("2024-02-29")},
          {"time", "'13:45:30'", "TIME", std::string("13:45:30")},
          {"timestamp", "'2024-02-29 13:45:30'", "TIMESTAMP", std::string("2024-02-29 13:45:30")},
          {"timestamp", "'2024-02-29 13:45:30.125'", "TIMESTAMP", std::string("2024-02-29 13:45:30.125")},
          {"timestamp", "'0987-06-05 04:03:02.5'", "TIMESTAMP", std::string("0987-06-05 04:03:02.5")},
          {"blob", "x'00ff10'", "BINARY", bytes({0x00, 0xff, 0x10})},
          {"boolean", "1", "BOOLEAN", true},
      };
    case TestDb::PostgreSQL:
      return {
          {"integer", "42", "INTEGER", int64_t{42}},
          {"smallint", "-7", "SMALLINT", int64_t{-7}},
          {"bigint", "9007199254740993", "BIGINT", int64_t{9007199254740993}},
          {"numeric(10,2)", "12.5", "NUMERIC", std::string("12.50"), -1, 10, 2},
          {"numeric(30,10)", "12345678901234567890.0123456789", "NUMERIC",
           std::string("12345678901234567890.0123456789"), -1, 30, 10},
          {"real", "2.5", "SINGLE", 2.5},
          {"double precision", "0.1", "DOUBLE", 0.1},
          {"char(5)", "'ab'", "CHAR", std::string("ab   "), 5},
          {"varchar(10)", "'abc'", "VARCHAR", std::string("abc"), 10},
          {"text", "'long text'", "CLOB", std::string("long text")},
          {"date", "'2024-02-29'", "DATE", std::string("2024-02-29")},
          {"time(0)", "'13:45:30'", "TIME", std::string("13:45:30")},
          {"timestamp(0)", "'2024-02-29 13:45:30'", "TIMESTAMP", std::string("2024-02-29 13:45:30"), -1, -1, 0},
          {"timestamp(3)", "'2024-02-29 13:45:30.125'", "TIMESTAMP", std::string("2024-02-29 13:45:30.125"), -1, -1, 3},
          {"date", "'0001-01-01'", "DATE", std::string("0001-01-01")},
          {"timestamp(6)", "'9999-12-31 23:59:59.000001'", "TIMESTAMP", std::string("9999-12-31 23:59:59.000001"), -1, -1,
           6},
          {"bytea", "'\\x00ff10'", "BINARY", bytes({0x00, 0xff, 0x10})},
          // psqlODBC hands booleans over as text by default.
          {"boolean", "true", "VARCHAR", std::string("1")},
      };
    case TestDb::MariaDB:
      // An unsigned bigint at its largest value does not fit a signed 64-bit integer, so it is
      // expected back as decimal text.
      return {
          {"integer", "42", "INTEGER", int64_t{42}},
          {"smallint", "-7", "SMALLINT", int64_t{-7}},
          {"bigint", "9007199254740993", "BIGINT", int64_t{9007199254740993}},
          {"bigint unsigned", "18446744073709551615", "BIGINT", std::string("18446744073709551615")},
          {"tinyint unsigned", "200", "TINYINT", int64_t{200}},
          {"decimal(10,2)", "12.5", "NUMERIC", std::string("12.50"), -1, 10, 2},
          {"float", "2.5", "SINGLE", 2.5},
          {"double", "0.1", "DOUBLE", 0.1},
          {"char(5)", "'ab'", "CHAR", std::string("ab"), 5},
          {"varchar(10)", "'abc'", "VARCHAR", std::string("abc"), 10},
          {"text", "'long text'", "CLOB", std::string("long text")},
          {"date", "'2024-02-29'", "DATE", std::string("2024-02-29")},
          {"time", "'13:45:30'", "TIME", std::string("13:45:30")},
          {"datetime", "'2024-02-29 13:45:30'", "TIMESTAMP", std::string("2024-02-29 13:45:30"), -1, -1, 0},
          {"datetime(3)", "'2024-02-29 13:45:30.125'", "TIMESTAMP", std::string("2024-02-29 13:45:30.125"), -1, -1, 3},
          {"varbinary(10)", "x'00ff10'", "BINARY", bytes({0x00, 0xff, 0x10}), 10},
          {"blob", "x'00ff10'", "BINARY", bytes({0x00, 0xff, 0x10})},
          {"bit(1)", "b'1'", "BOOLEAN", true},
      };
  }
  // Reached for any database the switch does not list; the test then builds a table with only the
  // id column.
  return {};
}

// Runs each test once per database, with a fresh connection opened in SetUp.
class OdbcDatabase : public ::testing::TestWithParam<TestDb> {
 protected:
  void SetUp() override {
    std::string why;
    // testDbConnect returns an empty string and fills why when the database cannot be used, and
    // the test is then skipped with that reason instead of failing.
    connect_ = testing::testDbConnect(GetParam(), folder_, why);
    if (connect_.empty()) GTEST_SKIP() << why;
    conn_ = factory_.create();
    conn_->open(connect_, 10);
  }

  // Drops and creates a table of this test.
  void createTable(const std::string& name, const std::string& columns) {
    // Dropping first lets a test run again on a database still holding the table from an earlier
    // run.
    conn_->execute("DROP TABLE IF EXISTS " + name);
    conn_->execute("CREATE TABLE " + name + " (" + columns + ")");
  }

  int64_t count(const std::string& table) {
    auto rs = conn_->execute("SELECT COUNT(*) FROM " + table);
    EXPECT_TRUE(rs && !rs->eof());
    // The count must arrive as an int64_t; std::get throws if the driver hands it over as any
    // other alternative.
    return std::get<int64_t>(rs->value(0));
  }

  // Members are destroyed in reverse order, so conn_ is gone before the factory and the folder
  // given to testDbConnect.
  testing::TempFolder folder_{"odbc_db"};
  std::string connect_;
  OdbcConnectionFactory factory_{TABRIX_SOURCE_RESOURCES};
  std::unique_ptr<Connection> conn_;
};

// SQLite results are stepped through by default, and the stepping driver hands a column without
// a declared type over as text: a value written as SQLite writes a number is still that number,
// any other text stays text, and the column takes the type of its first value.
TEST_P(OdbcDatabase, SqliteExpressionColumnsKeepTheirNumbers) {
  if (GetParam() != TestDb::SQLite) GTEST_SKIP() << "SQLite's typeless expression columns";
  createTable("t_expr", "id integer, price integer, name varchar(10)");
  // '5' reads as SQLite writes the number five while '007' does not, so the names exercise both
  // sides of the typeless-column rule. MIN(name) compares them as text and picks '007'.
  conn_->execute("INSERT INTO t_expr VALUES (1, 10, '5'), (2, 25, '007')");
  struct Case {
    const char* expression;
    DbValue expected;
    const char* klass;  // of the field, from the first row
  } cases[] = {
      {"COUNT(*)", int64_t{2}, "BIGINT"},
      {"2.5 * 2", 5.0, "DOUBLE"},
      {"MAX(price)", int64_t{25}, "BIGINT"},
      // SQLite writes a real with 15 significant digits.
      {"SUM(price) / 3.0", 11.6666666666667, "DOUBLE"},
      {"-7 - 5", int64_t{-12}, "BIGINT"},
      {"1e300 * 10", 1e301, "DOUBLE"},
      {"'x' || 1", std::string("x1"), "VARCHAR"},
      {"'007' || ''", std::string("007"), "VARCHAR"},
      {"'1.50' || ''", std::string("1.50"), "VARCHAR"},
      {"NULL", std::monostate{}, "VARCHAR"},
      {"MIN(name)", std::string("007"), "VARCHAR"},
  };
  std::string select = "SELECT ";
  // Joins every expression into one SELECT, putting no comma before the first entry, which is
  // found by comparing its address with the array start. COUNT(*) makes the query an aggregate, so
  // exactly one row returns.
  for (const Case& c : cases) select += std::string(&c == cases ? "" : ", ") + c.expression;
  auto rs = conn_->execute(select + " FROM t_expr");
  ASSERT_TRUE(rs && !rs->eof());
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].expression);
    EXPECT_EQ(rs->value(static_cast<int>(i)), cases[i].expected);
    EXPECT_EQ(typeClass(rs->field(static_cast<int>(i)).type), cases[i].klass);
  }
  // A declared column keeps its declaration: the text '5' of a varchar stays text.
  rs = conn_->execute("SELECT name FROM t_expr WHERE id = 1");
  ASSERT_TRUE(rs && !rs->eof());
  EXPECT_EQ(rs->value(0), DbValue(std::string("5")));
}

TEST_P(OdbcDatabase, TypeClassesValuesAndNulls) {
  auto cases = typeCases(GetParam());
  // Builds a table with an id column and one column per case, named c0, c1 and so on. Row 1 holds
  // every literal and row 2 holds NULL in every case column, so all types are read in one query.
  std::string columns = "id integer";
  std::string values = "1";
  std::string nulls = "2";
  for (size_t i = 0; i < cases.size(); ++i) {
    columns += ", c" + std::to_string(i) + " " + cases[i].column;
    values += std::string(", ") + cases[i].literal;
    nulls += ", NULL";
  }
  createTable("t_types", columns);
  conn_->execute("INSERT INTO t_types VALUES (" + values + ")");
  conn_->execute("INSERT INTO t_types VALUES (" + nulls + ")");
  auto rs = conn_->execute("SELECT * FROM t_types ORDER BY id");
  ASSERT_TRUE(rs);
  ASSERT_EQ(rs->fieldCount(), static_cast<int>(cases.size()) + 1);
  ASSERT_FALSE(rs->eof());
  for (size_t i = 0; i < cases.size(); ++i) {
    const TypeCase& c = cases[i];
    // Field 0 is id, so case i is at field i + 1.
    const FieldInfo& f = rs->field(static_cast<int>(i) + 1);
    SCOPED_TRACE(std::string(c.column) + " " + c.literal);
    EXPECT_EQ(f.name, "c" + std::to_string(i));
    EXPECT_EQ(typeClass(f.type), c.klass);
    EXPECT_EQ(rs->value(static_cast<int>(i) + 1), c.expected);
    if (c.size >= 0) { EXPECT_EQ(f.definedSize, c.size); }
    if (c.precision >= 0) { EXPECT_EQ(f.precision, c.precision); }
    if (c.scale >= 0) { EXPECT_EQ(f.numericScale, c.scale); }
  }
  rs->moveNext();
  ASSERT_FALSE(rs->eof());
  // Starting at 1 skips id, which holds 2 in this row.
  for (int i = 1; i < rs->fieldCount(); ++i) EXPECT_TRUE(isNull(rs->value(i))) << rs->field(i).name;
  rs->moveNext();
  EXPECT_TRUE(rs->eof());
  // Past the last row the set still reports state 1, and only after close does it report 0.
  EXPECT_EQ(rs->state(), 1);
  rs->close();
  EXPECT_EQ(rs->state(), 0);
}

TEST_P(OdbcDatabase, JapaneseAndFourByteTextRoundTrip) {
  const std::string text = "日本語ｶﾀｶﾅ①〜𠮷野家🍣";  // BMP, half-width, and characters beyond it
  createTable("t_text", "id integer, v varchar(40), t text");
  conn_->execute("INSERT INTO t_text VALUES (1, '" + text + "', '" + text + text + "')");
  // The WHERE compares against the stored text, so altering any character would return no row and
  // fail the assertion. The alias checks that column names keep non-ASCII text too.
  auto rs = conn_->execute("SELECT v AS 名前, t FROM t_text WHERE v = '" + text + "'");
  ASSERT_TRUE(rs && !rs->eof());
  EXPECT_EQ(rs->field(0).name, "名前");
  EXPECT_EQ(rs->value(0), DbValue(text));
  EXPECT_EQ(rs->value(1), DbValue(text + text));
}

// The MySQL login methods written for Windows ask the server for cp932; characters beyond it
// (an emoji, a rare kanji) must still arrive and come back as they are.
TEST_P(OdbcDatabase, MySqlWindowsCharacterSetKeepsEveryCharacter) {
  if (GetParam() != TestDb::MariaDB) GTEST_SKIP() << "the character set of a MySQL connection";
  conn_->close();
  // Reopens with a charset attribute and a STMT attribute that issues SET NAMES, both through
  // setConnectionStringValue, which replaces a key already present.
  conn_->open(setConnectionStringValue(setConnectionStringValue(connect_, "charset", "cp932"), "STMT",
                                       "SET NAMES cp932"),
              10);
  const std::string text = "表示ｶﾅ𠮷野家🍣";
  // v is utf8mb4 and takes the four-byte characters, while w is cp932 and is given only characters
  // that set holds.
  createTable("t_cp932", "id integer, v varchar(40) CHARACTER SET utf8mb4, w varchar(40) CHARACTER SET cp932");
  conn_->execute("INSERT INTO t_cp932 VALUES (1, '" + text + "', '表示ｶﾅ')");
  auto rs = conn_->execute("SELECT v, w, HEX(v) FROM t_cp932");
  ASSERT_TRUE(rs && !rs->eof());
  EXPECT_EQ(rs->value(0), DbValue(text));
  EXPECT_EQ(rs->value(1), DbValue(std::string("表示ｶﾅ")));
  // HEX(v) is computed by the server, so this checks the stored bytes apart from any conversion on
  // the way back.
  EXPECT_EQ(rs->value(2), DbValue(std::string("E8A1A8E7A4BAEFBDB6EFBE85F0A0AEB7E9878EE5AEB6F09F8DA3")));
}

// Characters whose UTF-16 unit ends in D8-DB (ベ U+30D9, Ø U+00D8) in values, in column names
// and in the driver's messages: nothing is cut from any of them.
TEST_P(OdbcDatabase, NamesValuesAndMessagesKeepTheirLastCharacters) {
  auto rs = conn_->execute("SELECT 'ラベル' AS ラベル, 'ØÙx' AS Ø");
  ASSERT_TRUE(rs && !rs->eof());
  EXPECT_EQ(rs->field(0).name, "ラベル");
  EXPECT_EQ(rs->field(1).name, "Ø");
  EXPECT_EQ(rs->value(0), DbValue(std::string("ラベル")));
  EXPECT_EQ(rs->value(1), DbValue(std::string("ØÙx")));
  rs->close();
  try {
    conn_->execute("SELECT * FROM no_such_ベル");
    FAIL() << "no failure";
  } catch (const DbFailure& f) {
    EXPECT_NE(f.error().description.find("no_such_ベル"), std::string::npos) << f.error().description;
    // The wording of the message is checked only on MariaDB.
    if (GetParam() == TestDb::MariaDB) {
      EXPECT_NE(f.error().description.find("doesn't exist"), std::string::npos) << f.error().description;
    }
  }
  if (GetParam() != TestDb::MariaDB) return;
  // The same on a connection the shipped Japanese MySQL method opens in CP932.
  auto cp932 = factory_.create();
  cp932->open(setConnectionStringValue(connect_, "charset", "cp932"), 10);
  rs = cp932->execute("SELECT 'ラベル\\\\n' AS ラベル");
  ASSERT_TRUE(rs && !rs->eof());
  EXPECT_EQ(rs->field(0).name, "ラベル");
  EXPECT_EQ(rs->value(0), DbValue(std::string("ラベル\\n")));
}

TEST_P(OdbcDatabase, LongValuesAndManyRowsReadWhole) {
  std::string longText;
  for (int i = 0; i < 3000; ++i) longText += "あ𠮷b";  // 9000 characters, 12000 UTF-16 units
  const bool sqlite = GetParam() == TestDb::SQLite;
  createTable("t_long", std::string("id integer, short_v varchar(5), t text, b ") +
                            (GetParam() == TestDb::PostgreSQL ? "bytea" : sqlite ? "blob" : "longblob"));
  conn_->execute("INSERT INTO t_long VALUES (0, 'x', '" + longText + "', NULL)");
  // The 2499 short rows are inserted in one transaction and committed together.
  conn_->beginTrans();
  for (int i = 1; i < 2500; ++i)
    conn_->execute("INSERT INTO t_long VALUES (" + std::to_string(i) + ", 'v" + std::to_string(i % 10) + "', 't" +
                   std::to_string(i) + "', NULL)");
  conn_->commitTrans();
  // The update runs on SQLite alone, whose varchar(5) takes the 16-character text.
  if (sqlite) conn_->execute("UPDATE t_long SET short_v = 'longer than five' WHERE id = 7");
  auto rs = conn_->execute("SELECT id, short_v, t FROM t_long ORDER BY id");
  ASSERT_TRUE(rs);
  // The long text is read from the first row before any moveNext. Comparing through ASSERT_TRUE
  // keeps a failure from printing both 24000-byte strings.
  const auto* first = std::get_if<std::string>(&rs->value(2));
  ASSERT_TRUE(first);
  ASSERT_EQ(first->size(), longText.size());
  ASSERT_TRUE(*first == longText);
  int64_t rows = 0;
  int64_t idSum = 0;
  for (; !rs->eof(); rs->moveNext()) {
    int64_t id = std::get<int64_t>(rs->value(0));
    idSum += id;
    ++rows;
    // Row 0 holds the long text, so the short-text check starts at id 1.
    if (id > 0) {
      ASSERT_EQ(rs->value(2), DbValue("t" + std::to_string(id)));
    }
    // SQLite keeps any length in a varchar(5); the whole value is read.
    if (sqlite && id == 7) { EXPECT_EQ(rs->value(1), DbValue(std::string("longer than five"))); }
  }
  EXPECT_EQ(rows, 2500);
  // Ids 0 to 2499 sum to 2499 × 2500 / 2 = 3123750, which together with the row count shows no row
  // was lost or read twice.
  EXPECT_EQ(idSum, 2499 * 2500 / 2);
}

TEST_P(OdbcDatabase, FailingStatementFillsTheErrorsCollection) {
  try {
    conn_->execute("SELECT * FROM no_such_table_here");
    FAIL() << "no failure";
  } catch (const DbFailure& f) {
    // The failure both throws and records the error on the connection, and the thrown description
    // must equal the first recorded one.
    ASSERT_FALSE(conn_->errors().empty());
    const DbError& e = conn_->errors().front();
    EXPECT_EQ(e.number, ado_error::kProviderFailure);
    EXPECT_EQ(f.error().description, e.description);
    EXPECT_NE(e.description.find("no_such_table_here"), std::string::npos) << e.description;
    // The description carries the five-character SQLSTATE in its text.
    EXPECT_NE(e.description.find("SQLSTATE " + e.sqlState), std::string::npos) << e.description;
    EXPECT_EQ(e.sqlState.size(), 5u);
    if (GetParam() == TestDb::MariaDB) { EXPECT_EQ(e.nativeError, 1146); }
    EXPECT_NE(e.source.find("ODBC"), std::string::npos);
  }
  // clearErrors empties the collection, and the next statement still runs on the same connection.
  conn_->clearErrors();
  EXPECT_TRUE(conn_->errors().empty());
  // The connection goes on working after a failure.
  EXPECT_EQ(std::get<int64_t>(conn_->execute("SELECT 1 + 1")->value(0)), 2);
}

TEST_P(OdbcDatabase, TransactionsCommitAndRollBack) {
  createTable("t_tx", "id integer");
  conn_->beginTrans();
  conn_->execute("INSERT INTO t_tx VALUES (1)");
  conn_->execute("INSERT INTO t_tx VALUES (2)");
  conn_->rollbackTrans();
  // The rollback undoes both inserts, so no rows remain; after the commit one row does.
  EXPECT_EQ(count("t_tx"), 0);
  conn_->beginTrans();
  conn_->execute("INSERT INTO t_tx VALUES (3)");
  conn_->commitTrans();
  EXPECT_EQ(count("t_tx"), 1);
  // Outside a transaction each statement stays.
  conn_->execute("INSERT INTO t_tx VALUES (4)");
  EXPECT_EQ(count("t_tx"), 2);
  try {
    // Committing with no open transaction throws DbFailure carrying kNoTransaction.
    conn_->commitTrans();
    FAIL() << "commit without a transaction";
  } catch (const DbFailure& f) {
    EXPECT_EQ(f.error().number, ado_error::kNoTransaction);
  }
}

TEST_P(OdbcDatabase, ClosingRollsBackAndStopsUse) {
  createTable("t_close", "id integer");
  conn_->beginTrans();
  conn_->execute("INSERT INTO t_close VALUES (1)");
  auto rs = conn_->execute("SELECT id FROM t_close");
  // Closing with a transaction open discards the uncommitted insert, which the count of 0 after
  // reopening confirms. The record set taken before stays closable.
  conn_->close();
  EXPECT_FALSE(conn_->isOpen());
  rs->close();  // after its connection: harmless
  EXPECT_THROW(conn_->execute("SELECT 1"), DbFailure);
  conn_->open(connect_, 10);
  EXPECT_EQ(count("t_close"), 0);
}

TEST_P(OdbcDatabase, CountsAffectedRecords) {
  createTable("t_count", "id integer, v integer");
  for (int i = 0; i < 5; ++i) conn_->execute("INSERT INTO t_count VALUES (" + std::to_string(i) + ", 0)");
  long affected = 0;
  // A statement that returns no rows gives nullptr and writes the affected row count to the out
  // parameter. A SELECT gives a record set even when it is empty, and writes -1 there.
  EXPECT_EQ(conn_->execute("UPDATE t_count SET v = 1 WHERE id < 3", &affected), nullptr);
  EXPECT_EQ(affected, 3);
  EXPECT_EQ(conn_->execute("DELETE FROM t_count WHERE id > 100", &affected), nullptr);
  EXPECT_EQ(affected, 0);
  auto rs = conn_->execute("SELECT id FROM t_count WHERE id = 99", &affected);
  ASSERT_TRUE(rs);
  EXPECT_TRUE(rs->eof());
  EXPECT_EQ(affected, -1);
}

// Instantiates the suite for each database allTestDbs lists, and testDbName gives each instance a
// name showing its database.
INSTANTIATE_TEST_SUITE_P(Databases, OdbcDatabase, ::testing::ValuesIn(testing::allTestDbs()),
                         [](const auto& info) { return testing::testDbName(info.param); });

}  // namespace
}  // namespace tabrix
