// The database session on real databases: SQLite always, PostgreSQL and MariaDB when their
// servers run (scripts/test-servers.sh). Bad logins end with a message, fast, without secrets.

#include <gtest/gtest.h>

#include <chrono>

#include "db/orv_ado.h"
#include "host/context.h"
#include "platform/ado_errors.h"
#include "platform/connection_string.h"
#include "platform/odbc/odbc_connection.h"
#include "platform/text_file.h"
#include "tests/platform/odbc/test_databases.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_folder.h"

namespace tabrix {
namespace {

using testing::TestDb;


// A missing or unreadable file reads as empty text.
std::string fileText(const std::string& path) { return readTextFile(path).value_or(""); }

class ORVAdoDatabase : public ::testing::TestWithParam<TestDb> {
 protected:
  // Skips when the database cannot be reached. The SQL log goes to a fixed day folder inside the
  // temporary folder so the test can read it back.
  void SetUp() override {
    std::string why;
    connect_ = testing::testDbConnect(GetParam(), folder_, why);
    if (connect_.empty()) GTEST_SKIP() << why;
    context_.ui = &ui_;
    context_.connections = &factory_;
    context_.session.sqlLogFolder = folder_ / "sqllog/20261212";
  }

  testing::TempFolder folder_{"orvado_db"};
  std::string connect_;
  OdbcConnectionFactory factory_{TABRIX_SOURCE_RESOURCES};
  testing::ScriptedUserInterface ui_;
  Context context_;
};

TEST_P(ORVAdoDatabase, FailingStatementIsRecordedAndTheCollectionEmptied) {
  ORVAdo ado(context_);
  ASSERT_TRUE(ado.Initialize(connect_, "tabrix", "", testing::testDbType(GetParam())));
  // A failed query returns nullptr and records the provider error: code, text naming the table and
  // SQLSTATE, and the backend's native code.
  EXPECT_EQ(ado.GetRecordset("SELECT * FROM no_such_table_at_all"), nullptr);
  EXPECT_EQ(ado.ErrorCode(), ado_error::kProviderFailure);
  EXPECT_NE(ado.ErrorText().find("no_such_table_at_all"), std::string::npos) << ado.ErrorText();
  EXPECT_NE(ado.ErrorText().find("SQLSTATE"), std::string::npos);
  switch (GetParam()) {
    case TestDb::SQLite: EXPECT_EQ(ado.NativeError(), 1); break;       // SQLITE_ERROR
    case TestDb::PostgreSQL: EXPECT_NE(ado.NativeError(), 0); break;   // psqlODBC's own code
    case TestDb::MariaDB: EXPECT_EQ(ado.NativeError(), 1146); break;   // ER_NO_SUCH_TABLE
  }
  // Recording the error also empties the connection's error collection, so a later failure is not
  // mixed with this one.
  EXPECT_TRUE(ado.DBConnection()->errors().empty());

  // Then a transaction of statements through the session, rolled back and committed.
  ado.ExecuteSql("DROP TABLE IF EXISTS t_session");
  ASSERT_EQ(ado.ExecuteSql("CREATE TABLE t_session (id integer PRIMARY KEY, name varchar(20))"), 0) << ado.ErrorText();
  Connection* conn = ado.DBConnection();
  // Row 1 is rolled back. Row 2 is committed even though the duplicate insert in the same
  // transaction returned -1, so only id 2 remains.
  conn->beginTrans();
  EXPECT_EQ(ado.ExecuteSql("INSERT INTO t_session VALUES (1, '山田𠮷')"), 0);
  conn->rollbackTrans();
  conn->beginTrans();
  EXPECT_EQ(ado.ExecuteSql("INSERT INTO t_session VALUES (2, '山田𠮷')"), 0);
  EXPECT_EQ(ado.ExecuteSql("INSERT INTO t_session VALUES (2, 'x')"), -1);  // a duplicate key
  EXPECT_NE(ado.ErrorCode(), 0);
  conn->commitTrans();
  auto rs = ado.GetRecordset("SELECT id, name FROM t_session ORDER BY id");
  ASSERT_TRUE(rs);
  ASSERT_FALSE(rs->eof());
  // The name holds a character outside the Basic Multilingual Plane, four bytes in UTF-8, which
  // must come back unchanged.
  EXPECT_EQ(rs->value(0), DbValue(int64_t{2}));
  EXPECT_EQ(rs->value(1), DbValue(std::string("山田𠮷")));
  rs->moveNext();
  EXPECT_TRUE(rs->eof());

  long affected = 0;
  // ExecuteAllSql returns nullptr on success and sets the affected count. On failure it throws
  // DbFailure instead, and neither path shows a message.
  EXPECT_EQ(ado.ExecuteAllSql("UPDATE t_session SET name = 'z'", &affected), nullptr);
  EXPECT_EQ(affected, 1);
  EXPECT_THROW(ado.ExecuteAllSql("UPDATE no_such_table_at_all SET a = 1"), DbFailure);
  EXPECT_TRUE(ui_.messages.empty());

  // Everything that went through ExecuteSql and ExecuteAllSql is in the log, failures too.
  std::string log;
  // Every file in the log folder is joined, so the check does not depend on the log file's name.
  for (const auto& entry : std::filesystem::directory_iterator(context_.session.sqlLogFolder))
    log += fileText(entry.path().string());
  // Each statement is logged with a semicolon and CR LF, the failed ones included; the SELECTs run
  // through GetRecordset must not appear.
  EXPECT_NE(log.find("INSERT INTO t_session VALUES (2, '山田𠮷');\r\n"), std::string::npos);
  EXPECT_NE(log.find("INSERT INTO t_session VALUES (2, 'x');\r\n"), std::string::npos);
  EXPECT_NE(log.find("UPDATE no_such_table_at_all SET a = 1;\r\n"), std::string::npos);
  EXPECT_EQ(log.find("SELECT"), std::string::npos);
}

TEST_P(ORVAdoDatabase, WrongPasswordFailsWithAMessageAndNoSecret) {
  if (GetParam() == TestDb::SQLite) GTEST_SKIP() << "SQLite has no passwords";
  // The process id makes the password unique, so finding it in any text below can only mean it was
  // copied there.
  const std::string wrong = "WrongSecret" + std::to_string(::getpid());
  // The PostgreSQL connection string takes the password as Pwd, the MariaDB one as Password.
  std::string cs = setConnectionStringValue(connect_, GetParam() == TestDb::PostgreSQL ? "Pwd" : "Password", wrong);
  ORVAdo ado(context_);
  auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(ado.Initialize(cs, "tabrix", wrong, testing::testDbType(GetParam())));
  // A rejected login must end within 15 seconds with one error message. The session must be reset
  // to no type, no connection and an empty summary.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(15));
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].icon, MessageIcon::Error);
  EXPECT_EQ(ui_.messages[0].text.find(wrong), std::string::npos) << ui_.messages[0].text;
  EXPECT_EQ(ado.ErrorText().find(wrong), std::string::npos);
  EXPECT_NE(ado.ErrorCode(), 0);
  EXPECT_EQ(ado.DbType(), dct_none);
  EXPECT_EQ(ado.DBConnection(), nullptr);
  EXPECT_EQ(context_.session.connectionSummary, "");
}

INSTANTIATE_TEST_SUITE_P(Databases, ORVAdoDatabase, ::testing::ValuesIn(testing::allTestDbs()),
                         [](const auto& info) { return testing::testDbName(info.param); });

// Logins that cannot work: each ends at once with false and a message, never a hang.
TEST(ORVAdoBadLogin, EndsWithAMessageWithinTheTimeout) {
  testing::ScriptedUserInterface ui;
  OdbcConnectionFactory factory{TABRIX_SOURCE_RESOURCES};
  Context context;
  context.ui = &ui;
  context.connections = &factory;
  // Each case must fail fast with one message. mustMention is searched for in that message; an
  // empty one is always found, so it demands nothing.
  struct Case {
    const char* name;
    std::string connect;
    udDbConnType type;
    const char* mustMention;
  } cases[] = {
      // Port 1 on loopback: nothing listens there.
      {"unreachable PostgreSQL", "Driver={PostgreSQL};Server=127.0.0.1;Port=1;Database=d;Uid=u;Pwd=Secret123;",
       dct_postgre, ""},
      {"unreachable MariaDB",
       "Driver={MySQL ODBC 5.1 Driver};Server=127.0.0.1;Port=1;Database=d;User=u;Password=Secret123;Option=3;",
       dct_mysql, ""},
      {"unreachable SQL Server", "Driver={SQL Server};Server=127.0.0.1,1;Database=d;Uid=u;Pwd=Secret123;", dct_sqlsrv,
       ""},
      {"driver not installed", "Driver={IBM DB2 ODBC DRIVER};Database=d;Uid=u;Pwd=Secret123;", dct_db2,
       "IBM DB2 ODBC DRIVER"},
      {"OLE DB provider", "Provider=SQLNCLI11;Server=h;Database=d;Uid=u;Pwd=Secret123;", dct_sqlsrv,
       "Microsoft SQL Server ODBC Driver(2000)"},
      {"malformed", "this is not a connection string Pwd=Secret123", dct_sqlite, "Driver="},
      {"SQLite file in a missing folder", "DRIVER=SQLite3 ODBC Driver;Database=/no/such/folder/x.db;Pwd=Secret123",
       dct_sqlite, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui.messages.clear();
    ORVAdo ado(context);
    auto started = std::chrono::steady_clock::now();
    // The password is also passed on its own, and it must appear in neither the message nor
    // ErrorText.
    EXPECT_FALSE(ado.Initialize(c.connect, "u", "Secret123", c.type));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    ASSERT_EQ(ui.messages.size(), 1u);
    const std::string& text = ui.messages[0].text;
    EXPECT_NE(text.find(c.mustMention), std::string::npos) << text;
    EXPECT_EQ(text.find("Secret123"), std::string::npos) << text;
    EXPECT_EQ(ado.ErrorText().find("Secret123"), std::string::npos);
    EXPECT_NE(ado.ErrorCode(), 0);
    // After the failure the object holds no type and no connection.
    EXPECT_EQ(ado.DbType(), dct_none);
    EXPECT_EQ(ado.DBConnection(), nullptr);
  }
}

}  // namespace
}  // namespace tabrix
