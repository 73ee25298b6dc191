/*
 * Drives the condition window against a scripted SQLite login whose sheet EMP names its table in
 * A1 and its columns in row 2. Each test opens windows through the fixture and calls the click,
 * focus and mouse handlers directly. It then checks the SQL sent, the sheet cells, the A1 comment,
 * the saved settings and the memory object the windows share.
 */
#include "sheets/frm_select.h"

#include "tests/sheets/sheets_fixture.h"

namespace tabrix::testing {
namespace {

class ConditionWindow : public SheetsFixture {
 protected:
  // Every window a test opens shares this memory, so a second window sees what the first one left.
  ConditionWindowMemory memory;

  void SetUp() override {
    SheetsFixture::SetUp();
    login(dct_sqlite);
    sheet->setName("EMP");
    sheet->setValue(1, 1, std::string("EMP"));
    sheet->setValue(2, 1, std::string("ID(I)"));
    sheet->setValue(2, 2, std::string("ENAME"));
    // Any statement holding FROM returns one row, ID 1 and ENAME x, which a run writes into the
    // sheet.
    database.answer("FROM", ScriptedResult{textFields({"ID", "ENAME"}), {{DbValue(std::string("1")), DbValue(std::string("x"))}}});
  }
  std::unique_ptr<frmSelect> open() {
    auto window = std::make_unique<frmSelect>(context, memory);
    window->setWorkbook(book);
    window->showModeless();
    return window;
  }
};

TEST_F(ConditionWindow, LoadShowsTheSheetAndPlacesTheCaret) {
  auto first = open();
  EXPECT_EQ(first->Caption, "検索条件を入力");
  EXPECT_EQ(first->txtTable.Text, "EMP");
  // The row-2 name ID(I) is listed as plain ID.
  EXPECT_EQ(first->listField.List, (std::vector<std::string>{"ID", "ENAME"}));
  EXPECT_EQ(first->rtSql.Text, "WHERE ");
  // The caret sits after the six characters of the default WHERE text.
  EXPECT_EQ(first->rtSql.SelStart, 6);
  EXPECT_EQ(first->Left, 1000);
  EXPECT_EQ(first->Width, 10000);

  // An A1 comment replaces the bare WHERE as the starting condition.
  sheet->setComment(1, 1, CellComment{"WHERE ENAME='x'"});
  auto second = open();
  EXPECT_EQ(second->rtSql.Text, "WHERE ENAME='x'");
  EXPECT_EQ(second->rtSql.SelStart, 15);  // at the end, once a window has been opened before
}

TEST_F(ConditionWindow, DoubleClickInsertsTheNameAtTheCaret) {
  auto window = open();
  window->listField.ListIndex = 1;
  window->listField_DblClick();
  // ENAME, at index 1, is inserted with a leading space at caret 6. That gives two spaces and a
  // length of 12, and the caret moves to the end.
  EXPECT_EQ(window->rtSql.Text, "WHERE  ENAME");
  EXPECT_EQ(window->rtSql.SelStart, 12);
  EXPECT_TRUE(window->rtSql.HasFocus);
  window->rtSql_SelectAll();
  EXPECT_EQ(window->rtSql.SelLength, 12);
  window->listField_GotFocus();
  EXPECT_EQ(window->sbStatusBar.SimpleText, "Insert Column Name to TextBox with Double Click.");
}

TEST_F(ConditionWindow, RunsIntoTheSheetItWasOpenedFor) {
  auto window = open();
  Worksheet& other = book->addSheet(nullptr, "OTHER");
  other.activate();
  // The condition spans two lines, and another sheet is active when the run starts.
  window->rtSql.Text = "WHERE ID=1\r\nORDER BY ENAME";
  window->mnuRun_Click();
  ASSERT_EQ(database.executed.size(), 1u);
  // The CRLF is gone from the statement that was sent, but the comment and the memory keep it.
  EXPECT_EQ(database.executed[0].find('\n'), std::string::npos);
  EXPECT_EQ(&book->activeSheet(), sheet);
  // Loaded data starts on row 8, and the scripted ENAME lands in column 2.
  EXPECT_EQ(text(8, 2), "x");
  EXPECT_EQ(sheet->comment(1, 1)->text, "WHERE ID=1\r\nORDER BY ENAME");
  EXPECT_FALSE(window->Visible);
  EXPECT_EQ(window->sbStatusBar.SimpleText, "Finished!");
  EXPECT_EQ(memory.lastCondition, "WHERE ID=1\r\nORDER BY ENAME");
}

TEST_F(ConditionWindow, WhereAloneLoadsEverythingAndLeavesTheComment) {
  sheet->setComment(1, 1, CellComment{"WHERE ID=5"});
  auto window = open();
  // A condition that is only WHERE with spaces around it loads without a condition and leaves the
  // earlier comment in place.
  window->rtSql.Text = " WHERE ";
  window->mnuRun_Click();
  ASSERT_EQ(database.executed.size(), 1u);
  EXPECT_EQ(database.executed[0].find("WHERE"), std::string::npos);
  EXPECT_EQ(sheet->comment(1, 1)->text, "WHERE ID=5");
}

TEST_F(ConditionWindow, AFailingRunIsReportedAndTheWindowStays) {
  database.refuse("FROM", missingTable());
  auto window = open();
  window->rtSql.Text = "WHERE NOPE=1";
  window->mnuRun_Click();
  // A failing run leaves the window open and unfinished, and reports the error number in a
  // message.
  EXPECT_TRUE(window->Visible);
  EXPECT_FALSE(window->finished());
  EXPECT_NE(ui.lastMessage().text.find("エラー番号：942"), std::string::npos);
}

TEST_F(ConditionWindow, StopAsksTheRunningLoad) {
  auto window = open();
  window->mnuStop_Click();
  // The stop request is passed through the session's cancel flag.
  EXPECT_TRUE(context.session.loadCancelRequested);
}

TEST_F(ConditionWindow, LayoutKeepsItsLimitsAndTheSettingsSurvive) {
  settings.set("Settings", "FormWhereMainWidth", "2000");
  settings.set("Settings", "FormWhereSplitterLeft", "x");
  auto window = open();
  // The stored width of 2000 is raised to 3000, and the unreadable splitter value gives a splitter
  // at 1500, half of that width.
  EXPECT_EQ(window->Width, 3000);
  EXPECT_EQ(window->imgSplitter.Left, 1500);
  EXPECT_EQ(window->txtTable.Width, 1500);
  EXPECT_EQ(window->txtTable.Height, 315);
  // The field list starts 30 below the 315-high table box.
  EXPECT_EQ(window->listField.Top, 345);
  // The condition box reaches the window's right edge.
  EXPECT_EQ(window->rtSql.Left + window->rtSql.Width, 3000);

  window->Width = 9000;
  window->imgSplitter_MouseDown();
  EXPECT_TRUE(window->picSplitter.Visible);
  // With a width of 9000 the drag bar is held between 500 and 8500, so 8900 and 100 are clamped to
  // those limits.
  window->picSplitter_MouseMove(8900);
  EXPECT_EQ(window->picSplitter.Left, 8500);
  window->picSplitter_MouseMove(100);
  EXPECT_EQ(window->picSplitter.Left, 500);
  window->picSplitter_MouseMove(4000);
  // Releasing the drag moves the real splitter to the bar's 4000 and widens the list to match.
  window->picSplitter_MouseUp();
  EXPECT_FALSE(window->picSplitter.Visible);
  EXPECT_EQ(window->imgSplitter.Left, 4000);
  EXPECT_EQ(window->listField.Width, 4000);

  // Unloading writes the width and the splitter position to the settings, and the next window
  // reads them back.
  window->Form_Unload();
  EXPECT_EQ(settings.get("Settings", "FormWhereMainWidth"), "9000");
  EXPECT_EQ(settings.get("Settings", "FormWhereSplitterLeft"), "4000");
  auto again = open();
  EXPECT_EQ(again->imgSplitter.Left, 4000);
}

}  // namespace
}  // namespace tabrix::testing
