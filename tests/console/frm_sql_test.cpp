/*
 * Tests the SQL window: opening it loads the remembered text, running hands the text to a runner
 * given at construction, and the outcome decides whether the text is logged and saved and the
 * window closed. The fixture wires one Context to an in-memory application, a scripted interface
 * and a scripted database. Its ORVAdo session has a clock fixed at hour 9, so the session's log
 * goes to sql09.txt in the folder set as sqlLogFolder. The remembered text lives in QuerySql.djs
 * in the user data folder; a successful run rewrites it, and the next window opened shows it.
 */
#include "console/frm_sql.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "db/orv_ado.h"
#include "db/sql_log.h"
#include "host/connect.h"
#include "platform/memory/memory_application.h"
#include "platform/text_file.h"
#include "tests/support/scripted_database.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_folder.h"

namespace tabrix {
namespace {

class FrmSqlTest : public ::testing::Test {
 protected:
  FrmSqlTest() {
    context.application = &app;
    context.ui = &ui;
    context.connections = &factory;
    context.resourceFolder = "/opt/tabrix/resources";
    connect.OnConnection(app, 1);
    context.session.userDataFolder = folder.path().string();
    context.session.sqlLogFolder = folder.file("sqllog/20261212");
    book = &app.addWorkbook();
    auto session = std::make_shared<ORVAdo>(context);
    session->Initialize("Driver=SQLite3;Database=x.db", "", "", dct_sqlite);
    // std::tm counts years from 1900 and months from zero. The hour of 9 is what names the log
    // file that logText reads.
    session->setClock([] {
      std::tm t{};
      t.tm_year = 126, t.tm_mon = 11, t.tm_mday = 12, t.tm_hour = 9;
      return t;
    });
    context.session.currentSession = session;
  }

  // A window as the command opens it, whose runs are recorded (or refused).
  std::unique_ptr<frmSql> open() {
    // The runner records every text and checks that it targets the fixture's workbook. For a text
    // containing "bad" it sends "bad" through the session, so a refusal scripted on the database
    // fails the run the way a real statement would.
    auto window = std::make_unique<frmSql>(connect, [this](const std::string& sql, Workbook& target) {
      runs.push_back(sql);
      EXPECT_EQ(&target, book);
      if (sql.find("bad") != std::string::npos) {
        context.session.currentSession->ExecuteAllSql("bad");
      }
    });
    // Showing the window loads it, so the remembered text is already in rtSql when open returns.
    connect.showOwnedWindow(*window);
    return window;
  }
  // A missing log file reads as an empty string.
  std::string logText() { return readTextFile(folder.file("sqllog/20261212/sql09.txt")).value_or(""); }

  testing::TempFolder folder{"frmsql"};
  MemoryApplication app;
  testing::ScriptedUserInterface ui;
  testing::ScriptedDatabase database;
  testing::ScriptedConnectionFactory factory{database};
  Context context;
  Connect connect{context};
  Workbook* book = nullptr;
  std::vector<std::string> runs;
};

TEST_F(FrmSqlTest, LoadShowsTheRememberedTextAndClearsTheStopFlag) {
  writeFileAtomically(folder.file("QuerySql.djs"), "select 1 from t;\nupdate t set a = 1\n");
  context.session.loadCancelRequested = true;
  auto window = open();
  // The file's LF line breaks are shown as CR LF, and its final line break is dropped.
  EXPECT_EQ(window->rtSql.Text, "select 1 from t;\r\nupdate t set a = 1");
  EXPECT_FALSE(context.session.loadCancelRequested);
  EXPECT_EQ(window->menuHelp.Caption, "ヘルプ(&H)");
  EXPECT_EQ(window->menuRun.Shortcut, "Ctrl+R");
  EXPECT_EQ(window->workbook(), book);
  EXPECT_TRUE(window->Visible);
}

// With no QuerySql.djs the window still loads, empty, after one error message.
TEST_F(FrmSqlTest, MissingRememberedTextIsReportedAndTheWindowGoesOn) {
  auto window = open();
  EXPECT_TRUE(window->Loaded);
  EXPECT_EQ(window->rtSql.Text, "");
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].icon, MessageIcon::Error);
}

TEST_F(FrmSqlTest, BlankTextIsRefused) {
  auto window = open();
  ui.messages.clear();
  // Text made only of blanks, tabs and line breaks counts as empty: nothing runs and the window
  // stays open.
  window->rtSql.Text = "  \r\n\t\r\n ";
  window->menuRun_Click();
  EXPECT_TRUE(runs.empty());
  EXPECT_TRUE(window->Loaded);
  EXPECT_EQ(ui.lastMessage().text, "SQL文を入力してください。");
}

TEST_F(FrmSqlTest, SuccessfulRunLogsSavesClosesAndTheNextWindowShowsTheText) {
  auto window = open();
  window->rtSql.Text = "select * from t;\r\nupdate t set a = 'x'";
  window->menuRun_Click();

  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], "select * from t;\r\nupdate t set a = 'x'");
  EXPECT_FALSE(window->Loaded);
  EXPECT_EQ(ui.lastMessage().text, "SQLを実行しました。");
  // The log holds the text with ";" and CR LF after its last statement.
  EXPECT_EQ(logText(), "select * from t;\r\nupdate t set a = 'x';\r\n");

  auto next = open();
  EXPECT_EQ(next->rtSql.Text, "select * from t;\r\nupdate t set a = 'x'");
}

TEST_F(FrmSqlTest, FailingRunIsReportedAndKeepsTheWindowAndItsText) {
  writeFileAtomically(folder.file("QuerySql.djs"), "old\n");
  // The "bad" statement fails with a constraint violation. The saved text stays "old\n" because
  // only a successful run rewrites it.
  database.refuse("bad", testing::constraintViolation());
  auto window = open();
  window->rtSql.Text = "select 1; bad";
  window->menuRun_Click();

  EXPECT_TRUE(window->Loaded);
  EXPECT_EQ(window->rtSql.Text, "select 1; bad");
  EXPECT_NE(ui.lastMessage().text.find("エラー番号："), std::string::npos);
  EXPECT_EQ(readTextFile(folder.file("QuerySql.djs")).value_or(""), "old\n");
  // Only the statement itself was logged (by the session), not the window's text.
  EXPECT_EQ(logText(), "bad;\r\n");
}

TEST_F(FrmSqlTest, ResizeKeepsTheMinimumAndPlacesTheTextBox) {
  auto window = open();
  window->Width = 3000;
  window->Height = 500;
  // Width and height are raised to at least 4000 and 1000. The text box then takes 180 less than
  // the width and 850 less than the height.
  window->Form_Resize();
  EXPECT_EQ(window->Width, 4000);
  EXPECT_EQ(window->Height, 1000);
  EXPECT_EQ(window->rtSql.Height, 150);
  EXPECT_EQ(window->rtSql.Width, 3820);
}

TEST_F(FrmSqlTest, CtrlASelectsEveryCharacter) {
  auto window = open();
  window->rtSql.Text = "select 'あいう'";
  // Key 65 with shift 0 selects nothing. With shift 2 every character is selected, and SelLength
  // 12 counts "あいう" as three characters, not as their nine UTF-8 bytes.
  window->rtSql_KeyDown(65, 0);
  EXPECT_EQ(window->rtSql.SelLength, 0);
  window->rtSql_KeyDown(65, 2);
  EXPECT_EQ(window->rtSql.SelStart, 0);
  EXPECT_EQ(window->rtSql.SelLength, 12);
}

TEST_F(FrmSqlTest, StopAndHelp) {
  auto window = open();
  window->menuStop_Click();
  EXPECT_TRUE(context.session.loadCancelRequested);
  window->menuHelp_Click();
  ASSERT_EQ(ui.openedDocuments.size(), 1u);
  // Help opens SqlHelp.txt under context.resourceFolder.
  EXPECT_EQ(ui.openedDocuments[0], "/opt/tabrix/resources/SqlHelp.txt");
}

// The window's layout item: the text in CR LF lines, the problems shown in a warning first;
// a text it cannot lay out safely stays exactly as typed.
TEST_F(FrmSqlTest, FormatLaysOutTheTextAndShowsItsProblems) {
  auto window = open();
  ui.messages.clear();
  window->rtSql.Text = "select a,b from t\r\nwhere x='1\r\n2'";
  window->mnuFormat_Click();
  // The layout uses CR LF line breaks, and a text with no problems shows no message.
  EXPECT_EQ(window->rtSql.Text, "SELECT a,\r\n    b\r\n\r\nFROM t\r\n\r\nWHERE x = '1\r\n2'");
  EXPECT_TRUE(ui.messages.empty());

  window->rtSql.Text = "where b=1 from t";
  window->mnuFormat_Click();
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].icon, MessageIcon::Exclamation);
  // The problems arrive in one exclamation message after a heading, with each of their line breaks
  // turned into CR LF.
  EXPECT_EQ(ui.messages[0].text, "The following problems were found:\r\n\r\n"
                                 "Incorrect section ordering: FROM should be before WHERE\r\n\r\n");

  const std::string ambiguous = "select 'a\\' , b from t";
  window->rtSql.Text = ambiguous;
  window->mnuFormat_Click();
  EXPECT_EQ(window->rtSql.Text, ambiguous);
}

}  // namespace
}  // namespace tabrix
