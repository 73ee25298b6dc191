// The catalogue queries and the INSERT and DELETE statements on real servers: SQLite always,
// PostgreSQL and MariaDB when scripts/test-servers.sh has started them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "db/orv_ado.h"
#include "dialects/data_manager.h"
#include "host/context.h"
#include "platform/memory/memory_application.h"
#include "platform/odbc/odbc_connection.h"
#include "tests/platform/odbc/test_databases.h"
#include "tests/support/hex_text.h"

// The PostgreSQL ODBC driver keeps a few bytes of its own for the life of the process; that is
// not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:psqlodbcw.so\n"; }

namespace tabrix {
namespace {

using testing::TestDb;

// Texts that break naive quoting or that a driver might mangle.
const std::vector<std::string> kAwkwardTexts{
    "O'Brien",        "a\\b",         "ends with \\",     "line1\nline2",      "cr\r\nlf\rlone",
    "\\'",            "日本語テキスト", "😀 4-byte 𠮷",    "'); DROP TABLE x; --", "\\n is not a line break",
    "back\\\nslash",  "%_ wildcards", "'';''",
};

using testing::hexOf;

// Reduces a result value to text for comparison: a string as it is, a 64-bit integer in decimal,
// and any other alternative of DbValue as an empty string.
std::string asText(const DbValue& value) {
  if (auto* text = std::get_if<std::string>(&value)) return *text;
  if (auto* number = std::get_if<int64_t>(&value)) return std::to_string(*number);
  return {};
}

// Each instance runs against one database from allTestDbs. When no connection string comes back,
// the instance is skipped rather than failed.
class DialectsLive : public ::testing::TestWithParam<TestDb> {
 protected:
  void SetUp() override {
    std::string why;
    // On failure, testDbConnect returns an empty string and puts the reason in why, which becomes
    // the skip message.
    connect_ = testing::testDbConnect(GetParam(), folder_, why);
    if (connect_.empty()) GTEST_SKIP() << why;
    type_ = testing::testDbType(GetParam());
    conn_ = factory_.create();
    // The connection opens before the switch because the PostgreSQL and MariaDB branches query the
    // server for their schema and user.
    conn_->open(connect_, 10);
    switch (GetParam()) {
      // SQLite leaves schema_ and user_ empty, so the sheet's cell A1 and the statements name the
      // table alone.
      case TestDb::SQLite: break;
      case TestDb::PostgreSQL:
        schema_ = "public";
        user_ = firstColumn("SELECT current_user").at(0);
        break;
      case TestDb::MariaDB:
        // On MariaDB the schema is the current database, and user_ takes the same text.
        schema_ = firstColumn("SELECT DATABASE()").at(0);
        user_ = schema_;
        break;
    }
  }

  // The first column of every row, as text.
  std::vector<std::string> firstColumn(const std::string& sql) {
    std::vector<std::string> out;
    auto rs = conn_->execute(sql);
    // A failed query is recorded as a failure but still returns an empty list, so the .at(0) calls
    // in SetUp throw instead of reading past the end.
    EXPECT_TRUE(rs) << sql;
    for (; rs && !rs->eof(); rs->moveNext()) out.push_back(asText(rs->value(0)));
    return out;
  }

  // Quotes by hand, apart from the dialect code under test, so the table under test is created
  // independently of the code being checked.
  std::string quotedName(const std::string& name) {
    return type_ == dct_mysql ? "`" + name + "`" : "\"" + name + "\"";
  }

  // Returns an expression giving the column's bytes as upper-case hex, so the stored text is
  // compared byte for byte with hexOf rather than through the driver's text conversion.
  std::string hexSql(const std::string& column) {
    switch (GetParam()) {
      case TestDb::SQLite: return "hex(" + column + ")";
      case TestDb::PostgreSQL: return "upper(encode(convert_to(" + column + ",'UTF8'),'hex'))";
      case TestDb::MariaDB: return "hex(" + column + ")";
    }
    return column;
  }

  testing::TempFolder folder_;
  std::string connect_;
  OdbcConnectionFactory factory_{TABRIX_SOURCE_RESOURCES};
  std::unique_ptr<Connection> conn_;
  udDbConnType type_ = dct_none;
  std::string schema_, user_;
  // session_ backs the DataManagers made in these tests, and application_ provides the in-memory
  // workbook for the insert test.
  SessionState session_;
  MemoryApplication application_;
};

TEST_P(DialectsLive, CatalogueQueriesRunAndFindATableWithAnAwkwardName) {
  // The apostrophe and the backslash must survive being filled into each catalogue query, because
  // the table is looked for by this exact name.
  const std::string table = "tbx_cat'a\\log";
  // Dropped first so that a table left by an earlier run does not make CREATE fail.
  conn_->execute("DROP TABLE IF EXISTS " + quotedName(table));
  conn_->execute("CREATE TABLE " + quotedName(table) + " (id int primary key, v varchar(20))");
  DataManager dm(session_, type_);
  // owner takes the schema, and x2 takes the dialect's own word for a table object.
  const CatalogueNames names{.schema = schema_,
                             .table = table,
                             .owner = schema_,
                             .x2 = objectTypeWord(type_, "TABLE")};

  for (const std::string& text : {dm.GET_ALL_USERS_SQL(), dm.GET_ALL_SCHEMA_SQL(), dm.GET_ALL_OBJECTS_SQL()}) {
    // A dialect may have no text for some of these queries; an empty text is skipped rather than
    // run.
    if (text.empty()) continue;
    SCOPED_TRACE(text);
    std::vector<std::string> rows = firstColumn(dm.fillQuery(text, names));
    // Only the objects query must list the new table; the users and schema queries only need to
    // run.
    if (text == dm.GET_ALL_OBJECTS_SQL()) {
      EXPECT_NE(std::find(rows.begin(), rows.end(), table), rows.end());
    }
  }

  std::vector<std::string> tables = firstColumn(dm.fillQuery(dm.GET_ALL_TABLES_SQL(), names));
  EXPECT_NE(std::find(tables.begin(), tables.end(), table), tables.end());

  std::vector<std::string> columns;
  auto rs = conn_->execute(dm.fillQuery(dm.GET_ALL_COLUMNS_SQL(), names));
  ASSERT_TRUE(rs);
  for (; !rs->eof(); rs->moveNext()) columns.push_back(asText(rs->value(1)));  // name: position 1, also in the PRAGMA
  // The comparison is on an ordered vector, so the columns must come back in declaration order.
  EXPECT_EQ(columns, (std::vector<std::string>{"id", "v"}));
  conn_->execute("DROP TABLE " + quotedName(table));
}

TEST_P(DialectsLive, InsertedTextsAreStoredExactlyAndDeletedByTheirOwnValues) {
  const std::string table = "tbx_dialects_rows";
  struct Types {
    const char *id, *text, *create;
  };
  // id and text are the type names written into row 4 of the sheet. create is the type used in
  // CREATE TABLE, and on MariaDB it carries a length.
  const Types types = GetParam() == TestDb::SQLite       ? Types{"INTEGER", "TEXT", "TEXT"}
                      : GetParam() == TestDb::PostgreSQL ? Types{"int4", "text", "text"}
                                                         : Types{"int", "varchar", "varchar(200)"};
  conn_->execute("DROP TABLE IF EXISTS " + table);
  conn_->execute("CREATE TABLE " + table + " (id int primary key, v " + types.create + ")");

  // The sheet holds the table reference in A1, the column names in row 2, the types in row 4 and
  // the row-6 markers NO(P) and YES, with data from row 8 on. getInsertDataSql and
  // getDeleteDataSql then read each data row by its row number.
  Worksheet& ws = application_.addWorkbook().sheet(1);
  ws.setValue(1, 1, schema_.empty() ? table : schema_ + "." + table);
  ws.setValue(2, 1, std::string("id"));
  ws.setValue(2, 2, std::string("v"));
  ws.setValue(4, 1, std::string(types.id));
  ws.setValue(4, 2, std::string(types.text));
  ws.setValue(6, 1, std::string("NO(P)"));
  ws.setValue(6, 2, std::string("YES"));
  for (size_t i = 0; i < kAwkwardTexts.size(); ++i) {
    ws.setValue(static_cast<int32_t>(8 + i), 1, static_cast<double>(i + 1));
    ws.setValue(static_cast<int32_t>(8 + i), 2, "'" + kAwkwardTexts[i]);  // typed as text, as is
  }

  DataManager dm(session_, type_);
  for (size_t i = 0; i < kAwkwardTexts.size(); ++i) {
    // Each row's INSERT is built and run on its own, so a rejected text shows its own statement in
    // the trace.
    std::string sql = dm.getInsertDataSql(ws, static_cast<int32_t>(8 + i), schema_, table);
    SCOPED_TRACE(sql);
    EXPECT_NO_THROW(conn_->execute(sql));
  }
  for (size_t i = 0; i < kAwkwardTexts.size(); ++i) {
    SCOPED_TRACE(kAwkwardTexts[i]);
    // Row i holds id i + 1. Comparing in hex means a CR, LF or 4-byte character changed on the way
    // would show as a mismatch.
    EXPECT_EQ(firstColumn("SELECT " + hexSql("v") + " FROM " + table + " WHERE id=" + std::to_string(i + 1)),
              std::vector<std::string>{hexOf(kAwkwardTexts[i])});
  }

  // Every other row by all its columns (the text must match itself), the rest by the key.
  for (size_t i = 0; i < kAwkwardTexts.size(); ++i) {
    // i % 2 == 1 selects indexes 1, 3, 5 and so on for the all-columns condition.
    std::string sql = dm.getDeleteDataSql(ws, static_cast<int32_t>(8 + i), schema_, table, i % 2 == 1);
    SCOPED_TRACE(sql);
    // Starts at -1, so a count that is never set fails the check below.
    long affected = -1;
    EXPECT_NO_THROW(conn_->execute(sql, &affected));
    // Exactly one row each: zero means the condition missed its row, and more means it matched
    // other rows as well.
    EXPECT_EQ(affected, 1);
  }
  // All 13 rows must be gone once each has been deleted by its own statement.
  EXPECT_EQ(firstColumn("SELECT COUNT(*) FROM " + table), std::vector<std::string>{"0"});
  conn_->execute("DROP TABLE " + table);
}

// A DataManager made on the session state follows whatever database the session is on.
TEST(DialectsSession, FollowsTheCurrentSession) {
  testing::TempFolder folder;
  std::string why;
  OdbcConnectionFactory factory{TABRIX_SOURCE_RESOURCES};
  Context context;
  context.connections = &factory;
  // Made before any session exists. It then reports dct_none and an empty tables query, and it
  // follows the session to dct_sqlite without being rebuilt.
  DataManager dm(context.session);
  EXPECT_EQ(dm.DbType(), dct_none);
  EXPECT_EQ(dm.GET_ALL_TABLES_SQL(), "");

  context.session.currentSession = std::make_shared<ORVAdo>(context);
  // The assert stops the test if the SQLite database cannot be opened, because the checks below
  // need a live session.
  ASSERT_TRUE(context.session.currentSession->Initialize(testing::testDbConnect(TestDb::SQLite, folder, why), "", "",
                                                          dct_sqlite));
  EXPECT_EQ(dm.DbType(), dct_sqlite);
  // The tables query needs no names here. ErrorCode 0 shows that it ran without error.
  auto rs = context.session.currentSession->GetRecordset(dm.fillQuery(dm.GET_ALL_TABLES_SQL(), {}));
  EXPECT_TRUE(rs);
  EXPECT_EQ(context.session.currentSession->ErrorCode(), 0);
}

// Names each instance by testDbName of its database instead of by its index.
INSTANTIATE_TEST_SUITE_P(Servers, DialectsLive, ::testing::ValuesIn(testing::allTestDbs()),
                         [](const auto& info) { return testing::testDbName(info.param); });

}  // namespace
}  // namespace tabrix
