/*
 * Checks how the SQL window commands split editor text into statements and how the registered
 * buttons open SQL windows. The first test runs statementsToSend over a table of texts. The
 * fixture wires a memory application, a scripted UI and a scripted connection factory into one
 * Context, then registers the commands on a Connect and calls OnConnection. Tests that expect a
 * window call login() first, because the last test shows that nothing opens without a current
 * session.
 */
#include "console/sql_window_commands.h"

#include <gtest/gtest.h>

#include "console/frm_sql.h"
#include "db/orv_ado.h"
#include "host/connect.h"
#include "platform/memory/memory_application.h"
#include "tests/support/scripted_database.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_folder.h"

namespace tabrix {
namespace {

TEST(StatementsToSend, CommentsBlankStatementsAndLineEnds) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"one", "select 1", {"select 1"}},
      {"split and trimmed", "  select 1 ;\r\n\r\nupdate t set a=1;  ;\n", {"select 1", "update t set a=1"}},
      {"comments", "-- head\nselect /* x */ a\r\nfrom t -- tail\n;delete from t", {"select   a\nfrom t", "delete from t"}},
      {"blank only", " \r\n\t ", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(statementsToSend(c.text), c.expected);
  }
}

class SqlWindowCommandsTest : public ::testing::Test {
 protected:
  SqlWindowCommandsTest() {
    context.application = &app;
    context.ui = &ui;
    context.connections = &factory;
    // runCommand dispatches by button name to the commands registered here, and each frmSql they
    // open is appended to the shared windows list that the tests inspect.
    registerSqlWindowCommands(connect, windows);
    connect.OnConnection(app, 1);
    context.session.userDataFolder = folder.path().string();
    // The window's text file starts as the shipped one.
    context.resourceFolder = TABRIX_SOURCE_RESOURCES;
  }
  void login() {
    // Initialize goes through context.connections, which here is the scripted factory, and the
    // session declares the postgre type.
    auto session = std::make_shared<ORVAdo>(context);
    session->Initialize("Driver=SQLite3;Database=x.db", "", "", dct_postgre);
    context.session.currentSession = session;
  }

  testing::TempFolder folder{"sqlcmd"};
  MemoryApplication app;
  testing::ScriptedUserInterface ui;
  testing::ScriptedDatabase database;
  testing::ScriptedConnectionFactory factory{database};
  Context context;
  Connect connect{context};
  std::shared_ptr<SqlWindows> windows = std::make_shared<SqlWindows>();
};

TEST_F(SqlWindowCommandsTest, DeleteByConditionOpensTheWindowWithAPreparedDelete) {
  login();
  Workbook& book = app.addWorkbook();
  // Cell (1,1) of the first sheet holds the table name that the delete command reads.
  book.sheet(1).setValue(1, 1, std::string("SCOTT.EMP"));

  EXPECT_EQ(connect.runCommand("btnDeleteDataByCondition"), CommandOutcome::Done);

  ASSERT_EQ(windows->size(), 1u);
  frmSql& window = *windows->front();
  EXPECT_EQ(window.Caption, "DELETE文を入力して実行してください。");
  EXPECT_EQ(window.rtSql.Text, "DELETE FROM SCOTT.EMP WHERE ");
  EXPECT_EQ(window.workbook(), &book);
  // Preparing the DELETE sends nothing to the database; the user finishes the WHERE clause in the
  // window.
  EXPECT_TRUE(database.calls.empty());

  // A name that is not plain is offered quoted, so the prepared text deletes from that table.
  book.sheet(1).setValue(1, 1, std::string("s.emp old"));
  EXPECT_EQ(connect.runCommand("btnDeleteDataByCondition"), CommandOutcome::Done);
  // Only the table part "emp old" holds a space, so only it is quoted; the schema "s" stays bare.
  EXPECT_EQ(windows->back()->rtSql.Text, "DELETE FROM s.\"emp old\" WHERE ");
}

TEST_F(SqlWindowCommandsTest, WhileACellIsEditedTheCommandsSayWhy) {
  login();
  app.addWorkbook();
  // In cell edit mode each command shows its own message instead of opening, in the order called.
  app.setCellEditMode(true);
  connect.runCommand("btnExecuteSql");
  connect.runCommand("btnDeleteDataByCondition");
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[0].text, "編集中ではSQL実行できません。");
  EXPECT_EQ(ui.messages[1].text, "編集中では削除できません。");
}

TEST_F(SqlWindowCommandsTest, WithoutWorkbookOrLoginNothingOpens) {
  login();
  // This first call has a session but no workbook; the next has a workbook but no session, and
  // neither opens a window.
  connect.runCommand("btnExecuteSql");
  context.session.currentSession.reset();
  app.addWorkbook();
  connect.runCommand("btnExecuteSql");
  EXPECT_TRUE(windows->empty());
}

}  // namespace
}  // namespace tabrix
