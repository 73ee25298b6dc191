// The SQL window's run on a real SQLite database through the loader: queries land in result
// sheets, other statements run, in the order written.

#include <gtest/gtest.h>

#include "console/frm_sql.h"
#include "console/sql_window_commands.h"
#include "db/orv_ado.h"
#include "host/connect.h"
#include "platform/connection_string.h"
#include "platform/memory/memory_application.h"
#include "platform/odbc/odbc_connection.h"
#include "tests/platform/odbc/test_databases.h"
#include "tests/support/scripted_ui.h"

namespace tabrix {
namespace {

class SqlWindowLive : public ::testing::Test {
 protected:
  // The ASSERT_TRUE below stops the test here if the SQLite file cannot be opened, before any
  // command runs.
  void SetUp() override {
    context.application = &app;
    context.ui = &ui;
    context.connections = &factory;
    registerSqlWindowCommands(connect, windows);
    connect.OnConnection(app, 1);
    // Data files go under "data" in the temp folder, apart from the database file t.db.
    context.session.userDataFolder = folder.path().string() + "/data";
    // The window's text file starts as the shipped one.
    context.resourceFolder = TABRIX_SOURCE_RESOURCES;
    auto session = std::make_shared<ORVAdo>(context);
    ASSERT_TRUE(session->Initialize("DRIVER=SQLite3;Database=" + folder.path().string() + "/t.db", "", "", dct_sqlite));
    context.session.currentSession = session;
    // One row, id 1, whose name the test reads before and after the update.
    session->ExecuteSql("CREATE TABLE item (id INTEGER PRIMARY KEY, name TEXT)");
    session->ExecuteSql("INSERT INTO item VALUES (1, 'りんご')");
    // Results are appended to this workbook as new sheets after its first sheet, so result sheets
    // are numbered from 2.
    book = &app.addWorkbook();
  }

  testing::TempFolder folder;
  MemoryApplication app;
  testing::ScriptedUserInterface ui;
  OdbcConnectionFactory factory{TABRIX_SOURCE_RESOURCES};
  Context context;
  Connect connect{context};
  std::shared_ptr<SqlWindows> windows = std::make_shared<SqlWindows>();
  Workbook* book = nullptr;
};

TEST_F(SqlWindowLive, QueriesAroundAnUpdateGiveTwoResultSheetsInOrder) {
  ASSERT_EQ(connect.runCommand("btnExecuteSql"), CommandOutcome::Done);
  ASSERT_EQ(windows->size(), 1u);
  frmSql& window = *windows->front();
  // Three statements split on ';' with CRLF between them: two queries with an update between.
  window.rtSql.Text = "select name from item;\r\nupdate item set name = 'みかん' where id = 1;\r\nselect id, name from item";
  window.menuRun_Click();

  EXPECT_EQ(ui.lastMessage().text, "SQLを実行しました。");
  // After a run without errors the window is no longer loaded.
  EXPECT_FALSE(window.Loaded);
  // One sheet per query plus the original: the update adds no sheet, so 1 + 2 = 3.
  ASSERT_EQ(book->sheetCount(), 3);
  // The first result shows the row before the update, the second after it.
  std::string first, second;
  // Column 1 of every used row is joined with '|' so the find below works wherever the header and
  // data rows fall.
  for (int32_t r = 1; r <= book->sheet(2).usedRange().lastRow(); ++r) first += book->sheet(2).text(r, 1) + "|";
  // Column 2 here because the second query selects id, name.
  for (int32_t r = 1; r <= book->sheet(3).usedRange().lastRow(); ++r) second += book->sheet(3).text(r, 2) + "|";
  EXPECT_NE(first.find("りんご"), std::string::npos) << first;
  EXPECT_NE(second.find("みかん"), std::string::npos) << second;
}

TEST_F(SqlWindowLive, FailingSecondStatementKeepsTheFirstResultAndTheWindow) {
  connect.runCommand("btnExecuteSql");
  frmSql& window = *windows->front();
  // The insert names a table that does not exist, so it fails after the first query has already
  // made its sheet.
  window.rtSql.Text = "select name from item; insert into missing values (1)";
  window.menuRun_Click();

  // After an error the window stays loaded with its text.
  EXPECT_TRUE(window.Loaded);
  // The first query's sheet stays: 1 original + 1 result = 2.
  EXPECT_EQ(book->sheetCount(), 2);
  EXPECT_NE(ui.lastMessage().text.find("エラー箇所："), std::string::npos);
}

// The plan and the cost need Oracle: on the databases at hand both items refuse with the
// message and send nothing, so the table is untouched and the window stays.
class SqlPlanLive : public ::testing::TestWithParam<testing::TestDb> {};

TEST_P(SqlPlanLive, PlanAndCostAreRefusedOnOtherDatabases) {
  testing::TempFolder folder;
  std::string why;
  // An empty connection string means this database is unavailable, and the test is skipped with
  // the reason.
  const std::string connectString = testing::testDbConnect(GetParam(), folder, why);
  if (connectString.empty()) GTEST_SKIP() << why;
  MemoryApplication app;
  testing::ScriptedUserInterface ui;
  OdbcConnectionFactory factory{TABRIX_SOURCE_RESOURCES};
  Context context;
  Connect connect{context};
  auto windows = std::make_shared<SqlWindows>();
  context.application = &app;
  context.ui = &ui;
  context.connections = &factory;
  context.resourceFolder = TABRIX_SOURCE_RESOURCES;
  context.session.userDataFolder = folder.path().string() + "/data";
  // The log folder is set by hand because this session is made directly rather than through the
  // login dialog.
  context.session.sqlLogFolder = folder.path().string() + "/data/sqllog/day";
  registerSqlWindowCommands(connect, windows);
  connect.OnConnection(app, 1);
  // The user comes from Uid, else from User, else it is empty.
  const std::string user =
      connectionStringValue(connectString, "Uid").value_or(connectionStringValue(connectString, "User").value_or(""));
  auto session = std::make_shared<ORVAdo>(context);
  ASSERT_TRUE(session->Initialize(connectString, user, "", testing::testDbType(GetParam())));
  context.session.currentSession = session;
  app.addWorkbook();
  ASSERT_EQ(connect.runCommand("btnExecuteSql"), CommandOutcome::Done);
  frmSql& window = *windows->front();
  // A CREATE is used so that whether it was sent shows afterwards as a table that exists or not.
  window.rtSql.Text = "create table tbx_plan_refused (id int)";
  window.menuSqlPlan_Click();
  EXPECT_EQ(ui.lastMessage().text, "Oracle以外は実行計画を取得できません。");
  window.mnuCost_Click();
  EXPECT_EQ(ui.lastMessage().text, "Oracle以外は実行計画を取得できません。");
  EXPECT_TRUE(window.Loaded);
  // Neither item sent the statement: the table was never made.
  EXPECT_EQ(session->GetRecordset("select count(*) from tbx_plan_refused", "0"), nullptr);
  EXPECT_NE(session->ErrorCode(), 0);
}

// One instance per test database, named after it so a failure shows which database it hit.
INSTANTIATE_TEST_SUITE_P(Databases, SqlPlanLive, ::testing::ValuesIn(testing::allTestDbs()),
                         [](const ::testing::TestParamInfo<testing::TestDb>& info) {
                           return testing::testDbName(info.param);
                         });

}  // namespace
}  // namespace tabrix
