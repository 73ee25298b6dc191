// Rows and columns as the file states them (hidden, grouped, formatted whole) survive an edit and a
// save without a word; alike columns are written once; texts of several lines wrap; and a new
// workbook does not carry its empty first sheet beside Tabrix's own.

#include <gtest/gtest.h>

#include <functional>
#include <regex>

#include "platform/memory/memory_application.h"
#include "platform/xlsx/xlsx_file.h"
#include "tests/platform/xlsx/xlsx_test_support.h"

namespace tabrix::xlsx {
namespace {

using namespace test;

// Styles as a desktop office suite writes them: every format states the default alignment and
// protection; format 1 is italic (nothing the model holds), format 2 is text.
const std::string kSuiteStyles =
    "<?xml version=\"1.0\"?><styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"2\"><font><sz val=\"10\"/><name val=\"Arial\"/><family val=\"2\"/></font>"
    "<font><i val=\"true\"/><sz val=\"10\"/><name val=\"Arial\"/><family val=\"2\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border diagonalUp=\"false\" diagonalDown=\"false\"><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"3\">"
    "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"false\" applyProtection=\"false\">"
    "<alignment horizontal=\"general\" vertical=\"bottom\" textRotation=\"0\" wrapText=\"false\" indent=\"0\" "
    "shrinkToFit=\"false\"/><protection locked=\"true\" hidden=\"false\"/></xf>"
    "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"true\">"
    "<alignment horizontal=\"general\" vertical=\"bottom\" textRotation=\"0\" wrapText=\"false\" indent=\"0\" "
    "shrinkToFit=\"false\"/><protection locked=\"true\" hidden=\"false\"/></xf>"
    "<xf numFmtId=\"49\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyProtection=\"false\">"
    "<alignment horizontal=\"general\" vertical=\"bottom\" textRotation=\"0\" wrapText=\"false\" indent=\"0\" "
    "shrinkToFit=\"false\"/><protection locked=\"true\" hidden=\"false\"/></xf>"
    "</cellXfs></styleSheet>";

// Columns B:C hidden and grouped, D italic as a whole, E:Z text, each 11.52 wide though not
// marked as its own width; row 2 hidden and grouped, row 3 grouped, row 4 collapsed and italic as
// a whole; attributes spelt "true"/"false" as some writers do.
const std::string kLayoutSheet =
    "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<sheetFormatPr defaultRowHeight=\"12.8\" outlineLevelRow=\"1\" outlineLevelCol=\"1\"/><cols>"
    "<col collapsed=\"false\" customWidth=\"true\" hidden=\"false\" outlineLevel=\"0\" max=\"1\" min=\"1\" style=\"0\" width=\"15\"/>"
    "<col collapsed=\"false\" customWidth=\"false\" hidden=\"true\" outlineLevel=\"1\" max=\"3\" min=\"2\" style=\"0\" width=\"11.52\"/>"
    "<col collapsed=\"true\" customWidth=\"false\" hidden=\"false\" outlineLevel=\"0\" max=\"4\" min=\"4\" style=\"1\" width=\"11.52\"/>"
    "<col collapsed=\"false\" customWidth=\"false\" hidden=\"false\" outlineLevel=\"0\" max=\"26\" min=\"5\" style=\"2\" width=\"11.52\"/>"
    "</cols><sheetData>"
    "<row r=\"1\" customFormat=\"false\" ht=\"12.8\" hidden=\"false\" customHeight=\"false\" outlineLevel=\"0\" collapsed=\"false\">"
    "<c r=\"A1\" s=\"0\" t=\"inlineStr\"><is><t>見出し</t></is></c><c r=\"E1\" s=\"2\" t=\"inlineStr\"><is><t>007</t></is></c></row>"
    "<row r=\"2\" customFormat=\"false\" ht=\"12.8\" hidden=\"true\" customHeight=\"false\" outlineLevel=\"1\" collapsed=\"false\">"
    "<c r=\"A2\"><v>1</v></c></row>"
    "<row r=\"3\" customFormat=\"false\" ht=\"12.8\" hidden=\"false\" customHeight=\"false\" outlineLevel=\"1\" collapsed=\"false\"/>"
    "<row r=\"4\" s=\"1\" customFormat=\"true\" ht=\"12.8\" hidden=\"false\" customHeight=\"false\" outlineLevel=\"0\" collapsed=\"true\"/>"
    "</sheetData></worksheet>";

// The <col> or <row> start tags of a saved sheet part, without their widths (the width in the
// file's unit is the writer's business).
std::vector<std::string> tags(const std::string& xml, const std::string& name) {
  std::vector<std::string> found;
  std::regex tag("<" + name + " [^>]*>"), width(" width=\"[^\"]*\"");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), tag); it != std::sregex_iterator(); ++it) {
    found.push_back(std::regex_replace(it->str(), width, ""));
  }
  return found;
}

class Layout : public ::testing::Test {
 protected:
  MemoryApplication app_;
  TempFolder folder_;
};

TEST_F(Layout, HiddenGroupedAndWholeFormattedLinesSurviveAnEditQuietly) {
  std::string path = folder_.file("suite.xlsx");
  writeZip(path, oneSheetBook(kLayoutSheet, kSuiteStyles));
  OpenResult opened = openWorkbook(app_, path);
  ASSERT_TRUE(opened.ok()) << opened.error->description();
  EXPECT_TRUE(opened.notKept.empty()) << opened.notKept.front();
  Worksheet& sheet = opened.workbook->sheet(1);
  const LineLook hiddenInGroup{true, 1, false};
  EXPECT_EQ(sheet.columnLooks(), (std::vector<std::pair<int32_t, LineLook>>{
                                     {2, hiddenInGroup}, {3, hiddenInGroup}, {4, LineLook{false, 0, true}}}));
  EXPECT_EQ(sheet.rowLooks(), (std::vector<std::pair<int32_t, LineLook>>{
                                  {2, hiddenInGroup}, {3, LineLook{false, 1, false}}, {4, LineLook{false, 0, true}}}));
  EXPECT_EQ(sheet.style(9, 5).numberFormat, "@");
  // Widths stated without being marked as the column's own still show as stated.
  EXPECT_DOUBLE_EQ(sheet.columnWidth(5), 10.81);
  EXPECT_DOUBLE_EQ(sheet.columnWidth(27), sheet.columnWidth(100));

  sheet.setValue(6, 1, std::string("Tabrix が書いた"));
  std::vector<std::string> told;
  SaveOptions options;
  options.confirmLosses = [&](const std::vector<std::string>& losses) {
    told = losses;
    return true;
  };
  SaveReport report = saveWorkbook(*opened.workbook, path, options);
  ASSERT_TRUE(report.saved) << report.error->description();
  EXPECT_TRUE(told.empty()) << told.front();
  EXPECT_TRUE(report.backupPath.empty());

  std::string xml = zipPart(path, "xl/worksheets/sheet1.xml");
  EXPECT_EQ(tags(xml, "col"), (std::vector<std::string>{
                                  "<col min=\"1\" max=\"1\" customWidth=\"1\"/>",
                                  "<col min=\"2\" max=\"3\" customWidth=\"1\" hidden=\"1\" outlineLevel=\"1\"/>",
                                  "<col min=\"4\" max=\"4\" customWidth=\"1\" style=\"1\" collapsed=\"1\"/>",
                                  "<col min=\"5\" max=\"26\" customWidth=\"1\" style=\"2\"/>"}))
      << xml;
  std::vector<std::string> rows = tags(xml, "row");
  ASSERT_EQ(rows.size(), 5u) << xml;
  EXPECT_EQ(rows[1], "<row r=\"2\" hidden=\"1\" outlineLevel=\"1\">");
  EXPECT_EQ(rows[2], "<row r=\"3\" outlineLevel=\"1\"/>");
  EXPECT_EQ(rows[3], "<row r=\"4\" s=\"1\" customFormat=\"1\" collapsed=\"1\"/>");
  EXPECT_NE(xml.find("<sheetFormatPr defaultRowHeight=\"12.8\" outlineLevelRow=\"1\" outlineLevelCol=\"1\"/>"),
            std::string::npos);

  // Opened again, the lines read as before.
  MemoryApplication again;
  OpenResult back = openWorkbook(again, path);
  ASSERT_TRUE(back.ok());
  EXPECT_TRUE(back.notKept.empty());
  EXPECT_EQ(back.workbook->sheet(1).rowLooks(), sheet.rowLooks());
  EXPECT_EQ(back.workbook->sheet(1).columnLooks(), sheet.columnLooks());
}

// A whole column's or row's format the model shows differently after an edit takes the model's.
TEST_F(Layout, ALineTabrixFormatsTakesTheModelsFormat) {
  std::string path = folder_.file("suite.xlsx");
  writeZip(path, oneSheetBook(kLayoutSheet, kSuiteStyles));
  OpenResult opened = openWorkbook(app_, path);
  ASSERT_TRUE(opened.ok());
  Worksheet& sheet = opened.workbook->sheet(1);
  sheet.setBold(CellRect{1, 4, app_.maxRows(), 1}, true);
  sheet.setBold(CellRect{4, 1, 1, app_.maxColumns()}, true);
  ASSERT_TRUE(saveWorkbook(*opened.workbook, path).saved);
  std::string xml = zipPart(path, "xl/worksheets/sheet1.xml");
  EXPECT_EQ(xml.find("style=\"1\""), std::string::npos) << xml;
  EXPECT_EQ(xml.find("<row r=\"4\" s=\"1\""), std::string::npos) << xml;
  MemoryApplication again;
  OpenResult back = openWorkbook(again, path);
  ASSERT_TRUE(back.ok());
  EXPECT_TRUE(back.workbook->sheet(1).style(100, 4).bold);
  EXPECT_TRUE(back.workbook->sheet(1).style(4, 100).bold);
}

// A sheet formatted as text on every column, as a table sheet is, with two columns of their own
// width: three <col> elements, not 16,384.
TEST_F(Layout, AlikeColumnsAreWrittenAsOneRange) {
  Workbook& book = app_.addWorkbook();
  Worksheet& sheet = book.sheet(1);
  sheet.setNumberFormat(CellRect{1, 1, app_.maxRows(), app_.maxColumns()}, "@");
  sheet.setColumnWidth(2, 20);
  sheet.setColumnWidth(3, 20);
  sheet.setValue(1, 1, std::string("x"));
  std::string path = folder_.file("text.xlsx");
  ASSERT_TRUE(saveWorkbook(book, path).saved);
  std::vector<std::string> cols = tags(zipPart(path, "xl/worksheets/sheet1.xml"), "col");
  ASSERT_EQ(cols.size(), 3u);
  EXPECT_NE(cols[0].find("min=\"1\" max=\"1\""), std::string::npos) << cols[0];
  EXPECT_NE(cols[1].find("min=\"2\" max=\"3\""), std::string::npos) << cols[1];
  EXPECT_NE(cols[2].find("min=\"4\" max=\"16384\""), std::string::npos) << cols[2];

  MemoryApplication again;
  OpenResult back = openWorkbook(again, path);
  ASSERT_TRUE(back.ok());
  Worksheet& read = back.workbook->sheet(1);
  EXPECT_EQ(read.columnStyles().size(), static_cast<size_t>(app_.maxColumns()));
  EXPECT_EQ(read.style(500, 16384).numberFormat, "@");
  EXPECT_DOUBLE_EQ(read.columnWidth(3), 20);
  EXPECT_DOUBLE_EQ(read.columnWidth(4), read.columnWidth(1));
}

TEST_F(Layout, TextsOfSeveralLinesWrap) {
  Workbook& book = app_.addWorkbook();
  Worksheet& sheet = book.sheet(1);
  sheet.setValue(1, 1, std::string("一行目\n二行目"));
  sheet.setValue(2, 1, std::string("一行"));
  ValueBlock block(1, 1);
  block.at(0, 0) = std::string("a\nb");
  sheet.setValues(3, 1, block);
  EXPECT_TRUE(sheet.style(1, 1).wrapText);
  EXPECT_FALSE(sheet.style(2, 1).wrapText);
  EXPECT_TRUE(sheet.style(3, 1).wrapText);
  std::string path = folder_.file("wrap.xlsx");
  ASSERT_TRUE(saveWorkbook(book, path).saved);
  EXPECT_NE(zipPart(path, "xl/styles.xml").find("<alignment wrapText=\"1\"/>"), std::string::npos);
  MemoryApplication again;
  OpenResult back = openWorkbook(again, path);
  ASSERT_TRUE(back.ok());
  EXPECT_TRUE(back.workbook->sheet(1).style(1, 1).wrapText);
  EXPECT_FALSE(back.workbook->sheet(1).style(2, 1).wrapText);
}

// The empty first sheet of a new workbook goes once other sheets stand beside it; a first sheet
// that holds anything, or one of an opened file, stays.
TEST_F(Layout, ANewWorkbooksEmptyFirstSheetGoesOnceSheetsAreAdded) {
  struct Case {
    const char* name;
    std::function<void(Worksheet& first)> touch;
    bool addSheet;
    std::vector<std::string> saved;
  };
  const std::vector<Case> cases = {
      {"untouched, a sheet added", [](Worksheet&) {}, true, {"emp"}},
      {"untouched, alone", [](Worksheet&) {}, false, {"Sheet1"}},
      {"holding a value", [](Worksheet& s) { s.setValue(1, 1, std::string("x")); }, true, {"Sheet1", "emp"}},
      {"a column width", [](Worksheet& s) { s.setColumnWidth(2, 30); }, true, {"Sheet1", "emp"}},
      {"renamed", [](Worksheet& s) { s.setName("表紙"); }, true, {"表紙", "emp"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryApplication app;
    Workbook& book = app.addWorkbook();
    c.touch(book.sheet(1));
    if (c.addSheet) book.addSheet(nullptr, "emp").setValue(1, 1, std::string("emp"));
    std::string path = folder_.file(std::string(c.name) + ".xlsx");
    ASSERT_TRUE(saveWorkbook(book, path).saved);
    MemoryApplication again;
    OpenResult back = openWorkbook(again, path);
    ASSERT_TRUE(back.ok());
    std::vector<std::string> names;
    for (int32_t i = 1; i <= back.workbook->sheetCount(); ++i) names.push_back(back.workbook->sheet(i).name());
    EXPECT_EQ(names, c.saved);
    EXPECT_EQ(book.sheetCount(), static_cast<int32_t>(c.saved.size())) << "the model agrees with the file";
  }

  // An opened file's empty "Sheet1" is the user's.
  std::string path = folder_.file("untouched, alone.xlsx");
  OpenResult opened = openWorkbook(app_, path);
  ASSERT_TRUE(opened.ok());
  opened.workbook->addSheet(nullptr, "emp");
  ASSERT_TRUE(saveWorkbook(*opened.workbook, path).saved);
  MemoryApplication again;
  OpenResult back = openWorkbook(again, path);
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(back.workbook->sheetCount(), 2);
}

}  // namespace
}  // namespace tabrix::xlsx
