/*
 * Checks the in-memory application and workbook: how the version string sets the sheet limits, how
 * workbooks are named, activated and closed, the host flags and the command bars the host starts
 * with, and a workbook's rules for naming, looking up, selecting, hiding, moving and deleting
 * sheets. Refusals are read through errorOf, which turns a thrown HostError into a value so that
 * each case can compare error numbers.
 */
#include "platform/memory/memory_application.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/host_error.h"

namespace tabrix {
namespace {

// Returns the HostError the action throws, or one numbered 0 when it throws nothing, so a number
// of 0 reads as success.
HostError errorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const HostError& e) {
    return e;
  }
  return HostError(0, "no error");
}

TEST(MemoryApplication, VersionDecidesTheSheetLimits) {
  struct Case {
    const char* version;
    int32_t rows, columns;
  };
  // Versions 12.0 and 16.0 get the large grid, while 11.0 and the older 9.0 keep the small one.
  const Case cases[] = {{"11.0", 65536, 256}, {"12.0", 1048576, 16384}, {"16.0", 1048576, 16384}, {"9.0", 65536, 256}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    MemoryApplication app(c.version);
    EXPECT_EQ(app.version(), c.version);
    EXPECT_EQ(app.maxRows(), c.rows);
    EXPECT_EQ(app.maxColumns(), c.columns);
  }
  // An application made without a version reports 12.0.
  EXPECT_EQ(MemoryApplication().version(), "12.0");
}

TEST(MemoryApplication, SheetsOfAnOldVersionStopAtItsLimits) {
  MemoryApplication app("11.0");
  Worksheet& sheet = app.addWorkbook().sheet(1);
  // One past each limit is refused: row 65537 and column 257.
  EXPECT_EQ(errorOf([&] { sheet.setValue(65537, 1, 1.0); }).number(), 1004);
  EXPECT_EQ(errorOf([&] { sheet.setValue(1, 257, 1.0); }).number(), 1004);
  sheet.setValue(65536, 256, 1.0);
  sheet.setColumnNumberFormat(2, "@");
  EXPECT_EQ(sheet.style(65536, 2).numberFormat, "@");
  sheet.setNumberFormat({1, 1, 65536, 256}, "0");  // the whole sheet: kept per column, no cells made
  EXPECT_EQ(sheet.style(70, 200).numberFormat, "0");
  // Only the corner cell holds a value, and the format spread over the whole sheet does not widen
  // the used range.
  EXPECT_EQ(sheet.usedRange(), (CellRect{65536, 256, 1, 1}));
  // A point far beyond the grid clamps to the last row and column.
  EXPECT_EQ(sheet.cellAtPoint(1e9, 1e9), std::make_pair(65536, 256));
}

TEST(MemoryApplication, WorkbooksComeAndGo) {
  MemoryApplication app;
  EXPECT_EQ(app.activeWorkbook(), nullptr);
  Workbook& first = app.addWorkbook();
  Workbook& second = app.addWorkbook();
  EXPECT_EQ(first.name(), "Book1");
  EXPECT_EQ(second.name(), "Book2");
  // The newest workbook becomes the active one.
  EXPECT_EQ(app.activeWorkbook(), &second);
  EXPECT_EQ(app.workbookCount(), 2);
  app.setActiveWorkbook(first);
  // Indexes follow the order in which books were added, not which one is active, and with two
  // books index 3 throws 9.
  EXPECT_EQ(&app.workbook(1), &first);
  EXPECT_EQ(errorOf([&] { app.workbook(3); }).number(), 9);

  first.close();
  EXPECT_EQ(app.workbookCount(), 1);
  // Closing the active book hands activity to the one that is left; closing the last one leaves
  // none.
  EXPECT_EQ(app.activeWorkbook(), &second);
  second.close();
  EXPECT_EQ(app.activeWorkbook(), nullptr);
}

TEST(MemoryApplication, HostStateFlags) {
  MemoryApplication app;
  app.setScreenUpdating(false);
  app.setStatusBar("データベースに問い合わせています...");
  app.setCellEditMode(true);
  EXPECT_FALSE(app.screenUpdating());
  EXPECT_EQ(app.statusBar(), "データベースに問い合わせています...");
  EXPECT_TRUE(app.cellEditMode());
  // The main window handle is only checked to be non-zero.
  EXPECT_NE(app.mainWindowHandle(), 0);
}

TEST(MemoryApplication, CommandBarsStartWithTheHostBars) {
  MemoryApplication app;
  CommandBars& bars = app.commandBars();
  ASSERT_NE(bars.find("Worksheet Menu Bar"), nullptr);
  ASSERT_NE(bars.find("Cell"), nullptr);
  // item throws 9 for a missing bar, where find returns null.
  EXPECT_EQ(errorOf([&] { bars.item("Tabrix"); }).number(), 9);

  CommandBar& toolbar = bars.add("Tabrix", true);
  CommandBarControl& popup = bars.item("Worksheet Menu Bar").controls().add(ControlType::Popup, 0, true);
  popup.caption = "DBﾂｰﾙ(&S)";
  popup.controls().add(ControlType::Button, 0, true).tag = "btnGetData";
  toolbar.controls().add(ControlType::Button, 0, true).tag = "barBtnGetData";
  EXPECT_NE(bars.findControl("btnGetData"), nullptr);
  EXPECT_NE(bars.findControl("barBtnGetData"), nullptr);

  bars.dropTemporary();
  EXPECT_EQ(bars.find("Tabrix"), nullptr);
  EXPECT_EQ(bars.findControl("btnGetData"), nullptr);
  // The temporary popup is gone, and the host menu bar keeps its nine permanent controls.
  EXPECT_EQ(bars.item("Worksheet Menu Bar").controls().count(), 9);
}

TEST(MemoryWorkbook, NewBookHasSheet1AndNewSheetsCountOn) {
  MemoryApplication app;
  Workbook& book = app.addWorkbook();
  ASSERT_EQ(book.sheetCount(), 1);
  EXPECT_EQ(book.sheet(1).name(), "Sheet1");
  EXPECT_EQ(&book.activeSheet(), &book.sheet(1));
  // A new book starts saved, and adding a sheet marks it unsaved.
  EXPECT_TRUE(book.saved());

  Worksheet& second = book.addSheet();
  EXPECT_EQ(second.name(), "Sheet2");
  EXPECT_EQ(&book.activeSheet(), &second);
  EXPECT_FALSE(book.saved());
  // The first argument is the sheet to add after, so the new sheet lands at index 2.
  Worksheet& between = book.addSheet(&book.sheet(1), "データ関係");
  EXPECT_EQ(&book.sheet(2), &between);
  second.setName("Sheet3");
  // Sheet2 is free again after the rename, yet the next default name is Sheet4, so default names
  // do not go back to a freed lower number.
  EXPECT_EQ(book.addSheet().name(), "Sheet4");  // Sheet3 is taken
}

TEST(MemoryWorkbook, SheetNameRules) {
  MemoryApplication app;
  Workbook& book = app.addWorkbook();
  Worksheet& sheet = book.sheet(1);
  struct Case {
    std::string name;
    long error;  // 0: accepted
  };
  // Length is counted in characters: the 31 CJK characters pass even though they take more bytes,
  // while 32 letters fail. Each refused case must leave the previous name in place.
  const Case cases[] = {
      {"TABLE一覧EMP", 0},
      {std::string("一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一"), 0},  // 31 characters
      {std::string(32, 'a'), 1004},
      {"", 1004},
      {"a:b", 1004},
      {"a\\b", 1004},
      {"a/b", 1004},
      {"a?b", 1004},
      {"a*b", 1004},
      {"a[b", 1004},
      {"a]b", 1004},
      {"'quoted'", 1004},
      {"sheet2", 1004},  // the same name as Sheet2 but for letter case
  };
  // Sheet2 exists so that the last case collides with it in another letter case.
  book.addSheet(nullptr, "Sheet2");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostError e = errorOf([&] { sheet.setName(c.name); });
    EXPECT_EQ(e.number(), c.error);
    if (c.error) {
      EXPECT_NE(e.description(), "");
      EXPECT_NE(sheet.name(), c.name);
    } else {
      EXPECT_EQ(sheet.name(), c.name);
    }
  }
  // Adding a sheet applies the same uniqueness rule, which ignores letter case.
  EXPECT_EQ(errorOf([&] { book.addSheet(nullptr, "SHEET2"); }).number(), 1004);
  sheet.setName("Sheet1");
  sheet.setName("SHEET1");  // renaming a sheet to itself in another case is allowed
  EXPECT_EQ(sheet.name(), "SHEET1");
}

TEST(MemoryWorkbook, SheetLookupAndErrors) {
  MemoryApplication app;
  Workbook& book = app.addWorkbook();
  book.addSheet(nullptr, "データ関係");
  EXPECT_EQ(&book.sheet("データ関係"), &book.sheet(2));
  // Lookup by name ignores letter case.
  EXPECT_EQ(book.findSheet("sheet1"), &book.sheet(1));
  EXPECT_EQ(book.findSheet("missing"), nullptr);
  EXPECT_EQ(errorOf([&] { book.sheet("missing"); }).number(), 9);
  // Indexes are one-based, so both 0 and one past the count throw 9.
  EXPECT_EQ(errorOf([&] { book.sheet(0); }).number(), 9);
  EXPECT_EQ(errorOf([&] { book.sheet(3); }).number(), 9);
}

TEST(MemoryWorkbook, SelectedSheetsAlwaysHoldTheActiveOne) {
  MemoryApplication app;
  Workbook& book = app.addWorkbook();
  Worksheet& s1 = book.sheet(1);
  Worksheet& s2 = book.addSheet();
  Worksheet& s3 = book.addSheet();
  s1.select();
  // select() on its own replaces the group and activates the sheet; select(false) adds to the
  // group without moving the active sheet.
  s3.select(false);
  EXPECT_EQ(&book.activeSheet(), &s1);
  EXPECT_EQ(book.selectedSheets(), (std::vector<Worksheet*>{&s1, &s3}));
  s3.activate();  // within the group: the group stays
  EXPECT_EQ(book.selectedSheets().size(), 2u);
  s2.activate();  // outside it: alone
  EXPECT_EQ(book.selectedSheets(), std::vector<Worksheet*>{&s2});

  book.setSelectedSheets({&s3, &s1});
  // The first sheet in the list becomes active.
  EXPECT_EQ(&book.activeSheet(), &s3);
  book.setActiveSheet(s1);
  // The group comes back in sheet order, not in the order it was given.
  EXPECT_EQ(book.selectedSheets(), (std::vector<Worksheet*>{&s1, &s3}));
}

TEST(MemoryWorkbook, VisibilityDeletionAndMoving) {
  MemoryApplication app;
  Workbook& book = app.addWorkbook();
  Worksheet& s1 = book.sheet(1);
  Worksheet& s2 = book.addSheet();
  s2.setVisible(false);
  // Hiding the active sheet moves activity to a visible one.
  EXPECT_EQ(&book.activeSheet(), &s1);
  EXPECT_EQ(errorOf([&] { s1.setVisible(false); }).number(), 1004);
  // s1 is now the only visible sheet, so it can be neither hidden nor deleted.
  EXPECT_EQ(errorOf([&] { book.deleteSheet(s1); }).number(), 1004);
  s2.setVisible(true);
  Worksheet& s3 = book.addSheet();
  book.moveSheet(s3, 1);
  EXPECT_EQ(&book.sheet(1), &s3);
  book.deleteSheet(s3);
  EXPECT_EQ(book.sheetCount(), 2);
  // Deleting the active sheet makes the first sheet active, and the selection collapses to it.
  EXPECT_EQ(&book.activeSheet(), &book.sheet(1));
  EXPECT_EQ(book.selectedSheets(), std::vector<Worksheet*>{&book.activeSheet()});
}

TEST(MemoryWorkbook, PathNamesTheBook) {
  MemoryApplication app;
  Workbook& book = app.addWorkbook();
  EXPECT_EQ(book.path(), "");
  book.setPath("/tmp/data/英日対照.xlsx");
  // The name is the last component of the path.
  EXPECT_EQ(book.name(), "英日対照.xlsx");
}

}  // namespace
}  // namespace tabrix
