// The logical-name window driven as a user drives it: a path, a mapping sheet, four column
// numbers, the target sheets, then 取得. The mapping workbooks come from a stand-in for the
// host's file opening, built from rows in memory, so every case shows its mapping beside it.

#include "browser/frm_get_logical_name.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "browser/browser_commands.h"
#include "host/connect.h"
#include "host/context.h"
#include "platform/host_error.h"
#include "platform/memory/memory_application.h"
#include "platform/spreadsheet.h"
#include "platform/workbook_files.h"
#include "tests/support/memory_settings.h"
#include "tests/support/scripted_ui.h"

namespace tabrix::testing {
namespace {

using Rows = std::vector<std::vector<CellValue>>;

// Opens "files" that are rows in memory; a path it does not know fails as an unreadable file.
class RowFiles : public WorkbookFiles {
 public:
  std::map<std::string, std::map<std::string, Rows>> files;  // path → sheet → rows
  std::vector<std::string> opened;

  Workbook& openWorkbook(Application& application, const std::string& path) override {
    opened.push_back(path);
    auto file = files.find(path);
    if (file == files.end()) throw host_errors::applicationDefined("ブック " + path + " を開けません: ファイルがありません");
    Workbook& book = application.addWorkbook();
    Worksheet* placeholder = &book.sheet(1);
    for (const auto& [name, rows] : file->second) {
      Worksheet& sheet = book.addSheet(nullptr, name);
      for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
          if (!isEmpty(rows[r][c])) sheet.setValue(static_cast<int32_t>(r + 1), static_cast<int32_t>(c + 1), rows[r][c]);
    }
    book.deleteSheet(*placeholder);
    book.setPath(path);
    book.setSaved(true);
    return book;
  }
};

const Rows kMapping = {
    {"テーブル名", "テーブル論理名", "カラム名", "カラム論理名"},
    {"emp", "社員", "empno", "社員番号"},
    {"EMP", "社員（重複）", "Ename", "氏名"},
    {"EMP", "", "ENAME", "氏名（重複）"},
    {"EMP", "", "order", "並び順"},
    {"Emp", "", "ID", "識別子"},
    {"EMP", "", "SAL", 1000.0},
    {"EMP", "", "COMM", ""},
    {"", "", "DNAME", "名前だけの行"},
};

class LogicalNameWindow : public ::testing::Test {
 protected:
  MemoryApplication app{"12.0"};
  ScriptedUserInterface ui;
  MemorySettings settings;
  RowFiles files;
  Context context;
  Workbook* book = nullptr;

  void SetUp() override {
    context.application = &app;
    context.ui = &ui;
    context.settings = &settings;
    context.workbookFiles = &files;
    context.resourceFolder = "/opt/tabrix/resources";
    files.files["/maps/names.xlsx"] = {{"定義", kMapping}, {"メモ", {{"覚え書き"}}}};
    book = &app.addWorkbook();
    book->setPath("/work/book.xlsx");
  }

  // A table sheet as a load leaves it: A1 the table, row 2 the names, row 3 what the database said.
  Worksheet& tableSheet(const std::string& name, const std::string& a1, const std::vector<std::string>& columns) {
    Worksheet& sheet = book->sheetCount() == 1 && book->sheet(1).name() == "Sheet1" ? book->sheet(1) : book->addSheet();
    sheet.setName(name);
    sheet.setValue(1, 1, a1);
    for (size_t c = 0; c < columns.size(); ++c) {
      sheet.setValue(2, static_cast<int32_t>(c + 1), columns[c]);
      sheet.setValue(3, static_cast<int32_t>(c + 1), "DB:" + columns[c]);
    }
    sheet.setComment(3, 1, CellComment{"論理名を表示"});
    return sheet;
  }

  // The window opened on the book, the mapping chosen as a user types it.
  std::unique_ptr<frmGetLogicalName> openWindow(const std::string& path = "/maps/names.xlsx",
                                                const std::string& sheet = "定義") {
    auto window = std::make_unique<frmGetLogicalName>(context);
    window->setWorkbook(book);
    window->showModeless();
    window->txtColumnListPath.Text = path;
    window->txtColumnListPath_LostFocus();
    if (!sheet.empty()) {
      EXPECT_TRUE(window->chooseMappingSheet(sheet));
    }
    return window;
  }

  std::vector<std::string> row3(Worksheet& sheet) {
    std::vector<std::string> texts;
    for (int32_t c = 1; c <= sheet.usedRange().lastColumn(); ++c) texts.push_back(sheet.text(3, c));
    return texts;
  }
};

TEST_F(LogicalNameWindow, ShowsItsControlsAndTheDefaultColumnsAtFirst) {
  frmGetLogicalName window(context);
  window.showModeless();
  EXPECT_EQ(window.Caption, "論理名取得");
  EXPECT_EQ(window.OKButton.Caption, "取　　得");
  EXPECT_EQ(window.cmdSelectBook.Caption, "日英対照ファイル");
  EXPECT_EQ(window.cmdExcelSample.Caption, "日英対照サンプル");
  EXPECT_EQ(window.lblJpnColumnNameCol.Caption, "ｶﾗﾑの論理名定義列：");
  EXPECT_TRUE(window.optCurrentSheet.Value);
  EXPECT_FALSE(window.optAllSheets.Value);
  EXPECT_EQ(window.txtColumnListPath.Text, "");
  EXPECT_EQ((std::vector<std::string>{window.txtEngTableNameCol.Text, window.txtJpnTableNameCol.Text,
                                      window.txtEngColumnNameCol.Text, window.txtJpnColumnNameCol.Text}),
            (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_EQ(window.txtEngTableNameCol.MaxLength, 3);
}

// Letter case does not matter, the upper of two rows wins, a name the sheet quotes or marks as an
// identity column is found in either mode, and a column the mapping leaves empty keeps its text.
TEST_F(LogicalNameWindow, FillsTableAndColumnNamesInBothModes) {
  for (bool allSheets : {false, true}) {
    SCOPED_TRACE(allSheets ? "全てのシート" : "選択されたシート");
    while (book->sheetCount() > 1) book->deleteSheet(book->sheet(book->sheetCount()));
    book->sheet(1).setName("Sheet1");
    book->sheet(1).clear(CellRect{1, 1, 10, 10});
    Worksheet& emp = tableSheet("EMP", "SCOTT.EMP", {"EMPNO", "ename", "\"ORDER\"", "ID(I)", "SAL", "COMM", "MGR"});
    book->setSelectedSheets({&emp});
    auto window = openWindow();
    window->chooseAllSheets(allSheets);
    window->OKButton_Click();
    ASSERT_FALSE(window->Loaded) << ui.lastMessage().text;
    EXPECT_EQ(emp.text(1, 2), "社員");
    EXPECT_EQ(row3(emp), (std::vector<std::string>{"社員番号", "氏名", "並び順", "識別子", "1000", "DB:COMM", "DB:MGR"}));
    EXPECT_EQ(window->lastFill.tableNames, 1);
    EXPECT_EQ(window->lastFill.columnNames, 5);
    EXPECT_EQ(window->lastFill.columnsNotFound, (std::vector<std::string>{"EMP.COMM", "EMP.MGR"}));
    EXPECT_EQ(ui.lastMessage().text, "論理名定義を取得しました。");
    EXPECT_EQ(ui.lastMessage().icon, MessageIcon::Information);
  }
}

TEST_F(LogicalNameWindow, SelectedSheetsAreExactlyTheOnesFilled) {
  Worksheet& a = tableSheet("EMP", "EMP", {"EMPNO"});
  Worksheet& b = tableSheet("EMP2", "scott.emp", {"EMPNO"});
  Worksheet& c = tableSheet("EMP3", "emp", {"EMPNO"});
  book->setSelectedSheets({&a, &c});
  auto window = openWindow();
  window->OKButton_Click();
  EXPECT_EQ(a.text(3, 1), "社員番号");
  EXPECT_EQ(b.text(3, 1), "DB:EMPNO");
  EXPECT_EQ(c.text(3, 1), "社員番号");
}

// A table no mapping row names keeps what it shows; a sheet that is not a table sheet (a note
// with an empty A1, a result sheet, the relation sheet) is never written, though the mapping has
// a row with an empty table name.
TEST_F(LogicalNameWindow, AllSheetsLeavesUnknownTablesAndOtherSheetsAlone) {
  Worksheet& dept = tableSheet("DEPT", "SCOTT.DEPT", {"DEPTNO"});
  dept.setValue(1, 2, "部署（DB）");
  Worksheet& notes = book->addSheet(nullptr, "メモ");
  notes.setValue(2, 1, "DNAME");
  Worksheet& result = tableSheet("結果", "結果", {"DNAME"});
  result.setComment(6, 1, CellComment{"NULL可否（主キー/外部キー）"});
  Worksheet& relation = tableSheet("データ関係", "EMP", {"EMPNO"});
  auto window = openWindow();
  window->chooseAllSheets(true);
  window->OKButton_Click();
  ASSERT_FALSE(window->Loaded);
  EXPECT_EQ(dept.text(1, 2), "部署（DB）");
  EXPECT_EQ(dept.text(3, 1), "DB:DEPTNO");
  EXPECT_EQ(notes.text(1, 2), "");
  EXPECT_EQ(notes.text(3, 1), "");
  EXPECT_EQ(result.text(3, 1), "DB:DNAME");
  EXPECT_EQ(relation.text(3, 1), "DB:EMPNO");
  EXPECT_EQ(window->lastFill.tablesNotFound, (std::vector<std::string>{"DEPT"}));
  EXPECT_EQ(window->lastFill.sheetsSkipped, (std::vector<std::string>{"メモ", "結果", "データ関係"}));
}

TEST_F(LogicalNameWindow, OtherColumnNumbersReadAnotherLayout) {
  files.files["/maps/names.xlsx"]["別表"] = {{"", "EMP", "社員", "EMPNO", "社員番号"}};
  Worksheet& emp = tableSheet("EMP", "EMP", {"EMPNO"});
  auto window = openWindow("/maps/names.xlsx", "別表");
  window->txtEngTableNameCol.Text = "2";
  window->txtJpnTableNameCol.Text = "3";
  window->txtEngColumnNameCol.Text = "4";
  window->txtJpnColumnNameCol.Text = "5";
  window->OKButton_Click();
  EXPECT_EQ(emp.text(1, 2), "社員");
  EXPECT_EQ(emp.text(3, 1), "社員番号");
}

TEST_F(LogicalNameWindow, RemembersThePathAndColumnsAfterASuccessfulFill) {
  tableSheet("EMP", "EMP", {"EMPNO"});
  auto window = openWindow();
  window->txtJpnColumnNameCol.Text = "4";
  window->OKButton_Click();
  frmGetLogicalName again(context);
  again.showModeless();
  EXPECT_EQ(again.txtColumnListPath.Text, "/maps/names.xlsx");
  EXPECT_EQ(settings.get("Settings", "LogicNameColumnListPath"), "/maps/names.xlsx");
  EXPECT_EQ(settings.get("Settings", "JpnColumnNameCol"), "4");
  EXPECT_EQ(again.txtEngTableNameCol.Text, "1");
}

// Wrong input is told and changes nothing: no sheet written, no setting saved, the window open.
TEST_F(LogicalNameWindow, RefusesMissingOrWrongInput) {
  struct Case {
    const char* name;
    std::string path;
    std::string sheet;
    std::string column;
    std::string message;  // in the message shown
  };
  const Case cases[] = {
      {"no path", "", "", "3", "パスを指定してください。"},
      {"no mapping sheet", "/maps/names.xlsx", "", "3", "定義シートを選択してください。"},
      {"a column that is no number", "/maps/names.xlsx", "定義", "C", "エラー番号：13"},
      {"column zero", "/maps/names.xlsx", "定義", "0", "エラー番号：13"},
  };
  Worksheet& emp = tableSheet("EMP", "EMP", {"EMPNO"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui.messages.clear();
    auto window = openWindow(c.path, c.sheet);
    window->txtEngColumnNameCol.Text = c.column;
    window->OKButton_Click();
    EXPECT_TRUE(window->Loaded);
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_NE(ui.lastMessage().text.find(c.message), std::string::npos) << ui.lastMessage().text;
    EXPECT_EQ(ui.lastMessage().icon, MessageIcon::Error);
    EXPECT_EQ(emp.text(3, 1), "DB:EMPNO");
    EXPECT_TRUE(settings.values.empty());
    EXPECT_EQ(app.workbookCount(), 1);
  }
  EXPECT_NE(ui.lastMessage().text.find("エラー箇所：OKButton_Click"), std::string::npos);
}

TEST_F(LogicalNameWindow, AnUnreadableMappingIsReportedAndLeavesNothingOpen) {
  auto window = openWindow("/maps/missing.xlsx", "");
  EXPECT_TRUE(window->cmbTableList.List.empty());
  EXPECT_NE(ui.lastMessage().text.find("/maps/missing.xlsx"), std::string::npos);
  EXPECT_NE(ui.lastMessage().text.find("エラー箇所：cmdSelectBook_Click"), std::string::npos);
  EXPECT_EQ(app.workbookCount(), 1);
}

// The window closes the mapping workbook it opened, and nothing else: a workbook the user has
// open (with edits not yet saved) stays open and is read as it stands now.
TEST_F(LogicalNameWindow, ClosesOnlyTheWorkbooksItOpened) {
  Worksheet& emp = tableSheet("EMP", "EMP", {"EMPNO"});
  {
    auto window = openWindow();
    EXPECT_EQ(window->cmbTableList.List, (std::vector<std::string>{"メモ", "定義"}));
    EXPECT_EQ(app.workbookCount(), 1) << "the list is filled and the workbook closed again";
    window->OKButton_Click();
    EXPECT_EQ(app.workbookCount(), 1);
    EXPECT_EQ(app.activeWorkbook(), book);
  }
  Workbook& users = files.openWorkbook(app, "/maps/names.xlsx");
  users.sheet("定義").setValue(2, 4, "社員番号（編集中）");
  users.setSaved(false);
  app.setActiveWorkbook(*book);
  files.opened.clear();
  auto window = openWindow();
  window->OKButton_Click();
  EXPECT_TRUE(files.opened.empty());
  EXPECT_EQ(emp.text(3, 1), "社員番号（編集中）");
  ASSERT_EQ(app.workbookCount(), 2);
  EXPECT_EQ(&app.workbook(2), &users);
  EXPECT_FALSE(users.saved());
}

TEST_F(LogicalNameWindow, AChosenWorkbookStaysOpenUntilTheFillAndThenCloses) {
  tableSheet("EMP", "EMP", {"EMPNO"});
  frmGetLogicalName window(context);
  window.setWorkbook(book);
  window.showModeless();
  ui.chosenFile = "/maps/names.xlsx";
  window.cmdSelectBook_Click();
  EXPECT_EQ(window.txtColumnListPath.Text, "/maps/names.xlsx");
  EXPECT_EQ(window.cmbTableList.List, (std::vector<std::string>{"メモ", "定義"}));
  EXPECT_EQ(app.workbookCount(), 2);
  ASSERT_TRUE(window.chooseMappingSheet("定義"));
  window.OKButton_Click();
  EXPECT_EQ(files.opened.size(), 1u);
  EXPECT_EQ(app.workbookCount(), 1);
}

// A workbook the window opened and the user then edited is theirs now: closing it would lose
// the edits.
TEST_F(LogicalNameWindow, AChosenWorkbookEditedMeanwhileStaysOpen) {
  Worksheet& emp = tableSheet("EMP", "EMP", {"EMPNO"});
  frmGetLogicalName window(context);
  window.setWorkbook(book);
  window.showModeless();
  ui.chosenFile = "/maps/names.xlsx";
  window.cmdSelectBook_Click();
  ASSERT_EQ(app.workbookCount(), 2);
  Workbook& mapping = app.workbook(2);
  mapping.sheet("定義").setValue(2, 4, "社員番号（編集）");
  ASSERT_FALSE(mapping.saved());
  ASSERT_TRUE(window.chooseMappingSheet("定義"));
  window.OKButton_Click();
  EXPECT_EQ(emp.text(3, 1), "社員番号（編集）");
  ASSERT_EQ(app.workbookCount(), 2);
  EXPECT_EQ(app.workbook(2).sheet("定義").text(2, 4), "社員番号（編集）");
}

// The workbook being filled may hold its own mapping sheet: it is read and kept, never filled.
TEST_F(LogicalNameWindow, TheDialogsOwnWorkbookMayBeTheMapping) {
  Worksheet& emp = tableSheet("EMP", "EMP", {"EMPNO"});
  Worksheet& mapping = book->addSheet(nullptr, "対照");
  mapping.setValue(1, 1, "EMP");
  mapping.setValue(1, 2, "社員");
  mapping.setValue(1, 3, "EMPNO");
  mapping.setValue(1, 4, "番号");
  mapping.setValue(2, 1, "EMP");
  mapping.setValue(2, 3, "対照");
  mapping.setValue(2, 4, "書き込まれてはならない");
  auto window = openWindow("/work/book.xlsx", "対照");
  window->chooseAllSheets(true);
  window->OKButton_Click();
  EXPECT_TRUE(files.opened.empty());
  EXPECT_EQ(emp.text(3, 1), "番号");
  EXPECT_EQ(app.workbookCount(), 1);
  // Laid out like a table sheet of EMP as it is, the mapping sheet is still only read.
  EXPECT_EQ(mapping.text(1, 2), "社員");
  EXPECT_EQ(mapping.text(3, 3), "");
  EXPECT_EQ(window->lastFill.sheetsSkipped, (std::vector<std::string>{"対照"}));
}

TEST_F(LogicalNameWindow, TheSampleOpensFromTheProgramsFilesAndStays) {
  const std::string sample = "/opt/tabrix/resources/英日対照サンプル.xlsx";
  files.files[sample] = {{"テーブル定義", kMapping}};
  frmGetLogicalName window(context);
  window.setWorkbook(book);
  window.showModeless();
  window.cmdExcelSample_Click();
  ASSERT_EQ(app.workbookCount(), 2);
  EXPECT_EQ(app.activeWorkbook()->path(), sample);
  EXPECT_TRUE(window.Loaded);
  files.files.clear();
  window.cmdExcelSample_Click();
  EXPECT_EQ(app.workbookCount(), 2) << "an open sample is brought to the front, not opened again";
}

// The command opens the window on the active workbook; while a cell is being edited it says so
// instead, and without a workbook it does nothing.
TEST_F(LogicalNameWindow, TheCommandOpensTheWindowOnTheActiveWorkbook) {
  Connect connect(context);
  connect.OnConnection(app, 1);
  registerBrowserCommands(connect);
  frmGetLogicalName* shown = nullptr;
  ui.onDialog = [&](OwnedWindow& dialog) { shown = dynamic_cast<frmGetLogicalName*>(&dialog); };
  app.setActiveWorkbook(*book);
  EXPECT_EQ(connect.runCommand("btnGetJpnNameAllSheets"), CommandOutcome::Done);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->workbook(), book);
  EXPECT_TRUE(shown->Loaded);
  EXPECT_EQ(shown->txtEngTableNameCol.Text, "1");

  shown = nullptr;
  app.setCellEditMode(true);
  connect.runCommand("btnGetJpnNameAllSheets");
  EXPECT_EQ(shown, nullptr);
  EXPECT_EQ(ui.lastMessage().text, "編集中ではSQLでテーブルデータが取得できません。");
  app.setCellEditMode(false);

  book->close();
  ASSERT_EQ(app.activeWorkbook(), nullptr);
  EXPECT_EQ(connect.runCommand("btnGetJpnNameAllSheets"), CommandOutcome::Done);
  EXPECT_EQ(shown, nullptr);
}

}  // namespace
}  // namespace tabrix::testing
