// The SQL window's run on a real SQLite database through the loader: queries land in result
// sheets, other statements run, in the order written.

#include <gtest/gtest.h>

#include "console/frm_sql.h"
#include "console/sql_window_commands.h"
#include "db/orv_ado.h"
#include "host/connect.h"
#include "platform/memory/memory_application.h"
#include "platform/odbc/odbc_connection.h"
#include "tests/platform/odbc/test_databases.h"
#include "tests/support/scripted_ui.h"

namespace tabrix {
namespace {

class SqlWindowLive : public ::testing::Test {
 protected:
  void SetUp() override {
    context.application = &app;
    context.ui = &ui;
    context.connections = &factory;
    registerSqlWindowCommands(connect, windows);
    connect.OnConnection(app, 1);
    context.session.userDataFolder = folder.path().string() + "/data";
    // The window's text file starts as the shipped one.
    context.resourceFolder = TABRIX_SOURCE_RESOURCES;
    auto session = std::make_shared<ORVAdo>(context);
    ASSERT_TRUE(session->Initialize("DRIVER=SQLite3;Database=" + folder.path().string() + "/t.db", "", "", dct_sqlite));
    context.session.currentSession = session;
    session->ExecuteSql("CREATE TABLE item (id INTEGER PRIMARY KEY, name TEXT)");
    session->ExecuteSql("INSERT INTO item VALUES (1, 'りんご')");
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
  window.rtSql.Text = "select name from item;\r\nupdate item set name = 'みかん' where id = 1;\r\nselect id, name from item";
  window.menuRun_Click();

  EXPECT_EQ(ui.lastMessage().text, "SQLを実行しました。");
  EXPECT_FALSE(window.Loaded);
  ASSERT_EQ(book->sheetCount(), 3);
  // The first result shows the row before the update, the second after it.
  std::string first, second;
  for (int32_t r = 1; r <= book->sheet(2).usedRange().lastRow(); ++r) first += book->sheet(2).text(r, 1) + "|";
  for (int32_t r = 1; r <= book->sheet(3).usedRange().lastRow(); ++r) second += book->sheet(3).text(r, 2) + "|";
  EXPECT_NE(first.find("りんご"), std::string::npos) << first;
  EXPECT_NE(second.find("みかん"), std::string::npos) << second;
}

TEST_F(SqlWindowLive, FailingSecondStatementKeepsTheFirstResultAndTheWindow) {
  connect.runCommand("btnExecuteSql");
  frmSql& window = *windows->front();
  window.rtSql.Text = "select name from item; insert into missing values (1)";
  window.menuRun_Click();

  EXPECT_TRUE(window.Loaded);
  EXPECT_EQ(book->sheetCount(), 2);
  EXPECT_NE(ui.lastMessage().text.find("エラー箇所："), std::string::npos);
}

}  // namespace
}  // namespace tabrix
