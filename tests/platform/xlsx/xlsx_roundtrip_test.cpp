// Saving a workbook and opening it again gives back what the model held.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <tuple>

#include "platform/memory/memory_application.h"
#include "platform/xlsx/styles_part.h"
#include "platform/xlsx/worksheet_writer.h"
#include "platform/xlsx/xlsx_file.h"
#include "platform/xlsx/xml_text.h"
#include "tests/platform/xlsx/xlsx_test_support.h"

namespace tabrix::xlsx {
namespace {

using test::TempFolder;

// Saves to book.xlsx and opens the file into a second application, so what a test reads comes from
// the file and not from the model it wrote.
class RoundTrip : public ::testing::Test {
 protected:
  Workbook& saveAndReopen(Workbook& book) {
    std::string path = folder_.file("book.xlsx");
    SaveReport report = saveWorkbook(book, path);
    // The error is only described when one is present.
    EXPECT_TRUE(report.saved) << (report.error ? report.error->description() : "");
    OpenResult opened = openWorkbook(reopened_, path);
    EXPECT_TRUE(opened.ok()) << (opened.error ? opened.error->description() : "");
    // A file written from the model should have nothing that cannot be kept.
    EXPECT_TRUE(opened.notKept.empty());
    return *opened.workbook;
  }

  MemoryApplication app_;
  MemoryApplication reopened_;
  TempFolder folder_;
};

TEST_F(RoundTrip, ValuesKeepTheirTypes) {
  struct Case {
    const char* name;
    CellValue value;
    std::string formula;
  };
  // Texts cover the hard cases: digits as text, edge spaces, line feed and tab, control
  // characters, and a text shaped like an _x0041_ escape, which must come back unchanged. The
  // formula cases check that a cached result keeps its type: number, text, Boolean and the error
  // "#DIV/0!".
  const std::vector<Case> cases = {
      {"number", 1234.5, ""},
      {"negative small", -1.25e-7, ""},
      {"large", 1e300, ""},
      {"text", std::string("テキスト"), ""},
      {"number written as text", std::string("00123"), ""},
      {"text with edge spaces", std::string("  a b  "), ""},
      {"text with line feed and tab", std::string("一行目\n二行目\tタブ"), ""},
      {"text with control character", std::string("a\x01" "b\rc"), ""},
      {"text that looks like an escape", std::string("_x0041_"), ""},
      {"markup characters", std::string("<a href=\"x\">&amp;</a>"), ""},
      {"true", true, ""},
      {"false", false, ""},
      {"formula with number", 3.0, "SUM(A1:A2)"},
      {"formula with text", std::string("ab"), "\"a\"&\"b\""},
      {"formula with Boolean", true, "1<2"},
      {"formula with error", std::string("#DIV/0!"), "1/0"},
  };
  Workbook& book = app_.addWorkbook();
  Worksheet& sheet = book.sheet(1);
  for (size_t i = 0; i < cases.size(); ++i) {
    // Case i goes to row i+1 of column 2.
    sheet.setCell(static_cast<int32_t>(i + 1), 2, CellData{cases[i].value, CellStyle{}, cases[i].formula});
  }
  Worksheet& back = saveAndReopen(book).sheet(1);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    int32_t row = static_cast<int32_t>(i + 1);
    EXPECT_EQ(back.value(row, 2), cases[i].value);
    EXPECT_EQ(back.formula(row, 2), cases[i].formula);
  }
}

TEST_F(RoundTrip, FormatsAsTheModelHoldsThem) {
  std::vector<CellStyle> styles(10);
  styles[0].numberFormat = "@";
  styles[1].numberFormat = "0_ ;[赤]-0 ";
  styles[2].numberFormat = "#,##0.00;[青]\"▲\"#,##0.00";
  styles[3].numberFormat = "yyyy/mm/dd hh:mm:ss";
  styles[4].bold = true;
  styles[4].fontColorIndex = 3;
  styles[5].interiorColorIndex = colour_index::kGrey;
  styles[6].interiorColorIndex = colour_index::kLightYellow;
  styles[6].borderLineStyle = line_style::kContinuous;
  styles[7].interiorRgb = 0x123456;
  styles[8].verticalAlignment = VerticalAlignment::Top;
  styles[9].numberFormat = "0.00";
  styles[9].verticalAlignment = VerticalAlignment::Center;
  styles[9].bold = true;

  Workbook& book = app_.addWorkbook();
  Worksheet& sheet = book.sheet(1);
  for (size_t i = 0; i < styles.size(); ++i) {
    sheet.setCell(static_cast<int32_t>(i + 1), 1, CellData{std::string("x"), styles[i], ""});
    sheet.setCell(static_cast<int32_t>(i + 1), 3, CellData{std::monostate{}, styles[i], ""});  // formatted, empty
  }
  Worksheet& back = saveAndReopen(book).sheet(1);
  for (size_t i = 0; i < styles.size(); ++i) {
    SCOPED_TRACE(i);
    // Column 1 has text and column 3 is empty. Both must keep the full style, so formatted empty
    // cells are written too.
    EXPECT_EQ(back.style(static_cast<int32_t>(i + 1), 1), styles[i]);
    EXPECT_EQ(back.style(static_cast<int32_t>(i + 1), 3), styles[i]);
  }
}

// The model's "[赤]" is written to the file as "[Red]", and "赤" appears nowhere in the stylesheet.
TEST_F(RoundTrip, FileHoldsCanonicalNumberFormats) {
  Workbook& book = app_.addWorkbook();
  CellStyle style;
  style.numberFormat = "0_ ;[赤]-0 ";
  book.sheet(1).setCell(1, 1, CellData{1.0, style, ""});
  std::string path = folder_.file("formats.xlsx");
  ASSERT_TRUE(saveWorkbook(book, path).saved);
  std::string styles = test::zipPart(path, "xl/styles.xml");
  EXPECT_NE(styles.find("formatCode=\"0_ ;[Red]-0 \""), std::string::npos) << styles;
  EXPECT_EQ(styles.find("赤"), std::string::npos);
}

// Sheet names with & and < must survive escaping. The third sheet is hidden, the second is active,
// the second and fourth are selected, and the second holds two selected ranges.
TEST_F(RoundTrip, SheetsOrderNamesVisibilityActiveAndSelected) {
  Workbook& book = app_.addWorkbook();
  book.sheet(1).setName("データ関係");
  Worksheet& second = book.addSheet(&book.sheet(1), "EMP");
  Worksheet& third = book.addSheet(&second, "隠し");
  Worksheet& fourth = book.addSheet(&third, "A&B <x>");
  third.setVisible(false);
  book.setActiveSheet(second);
  book.setSelectedSheets({&second, &fourth});
  second.setSelection({CellRect{2, 2, 3, 2}, CellRect{10, 1, 1, 1}});

  Workbook& back = saveAndReopen(book);
  ASSERT_EQ(back.sheetCount(), 4);
  EXPECT_EQ(back.sheet(1).name(), "データ関係");
  EXPECT_EQ(back.sheet(2).name(), "EMP");
  EXPECT_EQ(back.sheet(3).name(), "隠し");
  EXPECT_EQ(back.sheet(4).name(), "A&B <x>");
  EXPECT_FALSE(back.sheet(3).visible());
  EXPECT_TRUE(back.sheet(1).visible());
  EXPECT_EQ(back.activeSheet().name(), "EMP");
  std::vector<std::string> selected;
  for (Worksheet* s : back.selectedSheets()) selected.push_back(s->name());
  EXPECT_EQ(selected, (std::vector<std::string>{"EMP", "A&B <x>"}));
  EXPECT_EQ(back.sheet(2).selection(), (std::vector<CellRect>{CellRect{2, 2, 3, 2}, CellRect{10, 1, 1, 1}}));
}

TEST_F(RoundTrip, ColumnWidthsAndRowHeights) {
  Workbook& book = app_.addWorkbook();
  Worksheet& sheet = book.sheet(1);
  sheet.setColumnWidth(1, 20);
  sheet.setColumnWidth(3, 8.43);
  sheet.setColumnWidth(5, 0.5);
  sheet.setRowHeight(2, 30);
  sheet.setRowHeight(7, 12.75);  // a row with no cells
  sheet.setValue(2, 1, std::string("a"));
  CellStyle text;
  text.numberFormat = "@";
  CellStyle bold;
  bold.bold = true;
  sheet.setColumnStyle(4, text);
  sheet.setRowStyle(9, bold);
  Worksheet& back = saveAndReopen(book).sheet(1);
  EXPECT_EQ(back.columnStyles(), (std::vector<std::pair<int32_t, CellStyle>>{{4, text}}));
  EXPECT_EQ(back.rowStyles(), (std::vector<std::pair<int32_t, CellStyle>>{{9, bold}}));
  EXPECT_DOUBLE_EQ(back.columnWidth(1), 20);
  EXPECT_DOUBLE_EQ(back.columnWidth(3), 8.43);
  EXPECT_DOUBLE_EQ(back.columnWidth(5), 0.5);
  // An untouched column comes back with the same default width the source sheet reports.
  EXPECT_DOUBLE_EQ(back.columnWidth(2), sheet.columnWidth(2));
  EXPECT_DOUBLE_EQ(back.rowHeight(2), 30);
  EXPECT_DOUBLE_EQ(back.rowHeight(7), 12.75);
  // Only rows 2 and 7 have heights; the styled row 9 does not count.
  EXPECT_EQ(back.customRowHeights().size(), 2u);
}

// A long sheet's rows go into the model on a second thread, in blocks: every row comes back
// with its own values, height, look and style, across the blocks' edges and in a short last block.
TEST_F(RoundTrip, EveryRowOfALongSheetKeepsItsCellsAndLook) {
  // 1300 rows. Every fifth row lacks column 1. Every seventh gets height 20 + r%3, so row 7 gets
  // 21 and row 14 gets 22. Every eleventh gets a look, and every thirteenth a bold style.
  constexpr int32_t kRows = 1300;
  Workbook& book = app_.addWorkbook();
  Worksheet& sheet = book.sheet(1);
  CellStyle bold;
  bold.bold = true;
  for (int32_t r = 1; r <= kRows; ++r) {
    if (r % 5 != 0) sheet.setValue(r, 1, static_cast<double>(r));
    sheet.setValue(r, 2, "行 " + std::to_string(r) + " 𠮷");
    if (r % 7 == 0) sheet.setRowHeight(r, 20 + r % 3);
    if (r % 11 == 0) sheet.setRowLook(r, LineLook{true, 1, false});
    if (r % 13 == 0) sheet.setRowStyle(r, bold);
  }
  Worksheet& back = saveAndReopen(book).sheet(1);
  for (int32_t r = 1; r <= kRows; ++r) {
    SCOPED_TRACE("row " + std::to_string(r));
    EXPECT_EQ(back.value(r, 1), r % 5 != 0 ? CellValue(static_cast<double>(r)) : CellValue());
    EXPECT_EQ(back.value(r, 2), CellValue("行 " + std::to_string(r) + " 𠮷"));
    EXPECT_DOUBLE_EQ(back.rowHeight(r), sheet.rowHeight(r));
  }
  EXPECT_EQ(back.rowLooks(), sheet.rowLooks());
  EXPECT_EQ(back.rowStyles(), sheet.rowStyles());
  // The last row, with its value in column 2, still ends the used range.
  EXPECT_EQ(back.usedRange().lastRow(), kRows);
}

TEST_F(RoundTrip, NotesAndLinks) {
  Workbook& book = app_.addWorkbook();
  Worksheet& sheet = book.sheet(1);
  book.addSheet(&sheet, "EMP");
  // The fields used below are text, visibility, width and height, here 200 by 80.25.
  sheet.setComment(1, 1, CellComment{"WHERE SAL > 1000\n二行目", true, 200, 80.25});
  sheet.setComment(5, 3, CellComment{"隠れたメモ", false, 108, 59.25});
  sheet.setValue(3, 1, std::string("EMP"));
  // Both links point inside the workbook through subAddress; the second quotes a sheet name with a
  // space.
  sheet.addHyperlink(3, 1, Hyperlink{"EMP!A1", "EMP"});
  sheet.addHyperlink(4, 2, Hyperlink{"'Sheet 1'!B2", "表示"});

  Worksheet& back = saveAndReopen(book).sheet(1);
  auto first = back.comment(1, 1);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->text, "WHERE SAL > 1000\n二行目");
  EXPECT_TRUE(first->visible);
  EXPECT_NEAR(first->width, 200, 0.01);
  EXPECT_NEAR(first->height, 80.25, 0.01);
  auto second = back.comment(5, 3);
  ASSERT_TRUE(second);
  EXPECT_FALSE(second->visible);
  EXPECT_EQ(back.comments().size(), 2u);
  auto link = back.hyperlink(3, 1);
  ASSERT_TRUE(link);
  EXPECT_EQ(link->subAddress, "EMP!A1");
  EXPECT_EQ(link->text, "EMP");
  ASSERT_TRUE(back.hyperlink(4, 2));
  EXPECT_EQ(back.hyperlink(4, 2)->subAddress, "'Sheet 1'!B2");
  EXPECT_EQ(back.value(3, 1), CellValue(std::string("EMP")));
}

// The relation sheet reads a line's begin and end cells from its corner cells and flips.
TEST_F(RoundTrip, LinesKeepTheirCellsFlipsAndLook) {
  struct Case {
    double bx, by, ex, ey;
  };
  // Each case swaps begin and end on one or both axes, which sets the flips. The last case has
  // begin and end in the same column.
  const std::vector<Case> cases = {
      {60, 20, 300, 200},   // no flip
      {300, 20, 60, 200},   // horizontal
      {60, 200, 300, 20},   // vertical
      {300, 200, 60, 20},   // both
      {100, 50, 100, 400},  // vertical line, no width
  };
  Workbook& book = app_.addWorkbook();
  Worksheet& sheet = book.sheet(1);
  // A wider column 2 and a taller row 4 make cell edges uneven, so the corner cells depend on the
  // sheet's geometry.
  sheet.setColumnWidth(2, 30);
  sheet.setRowHeight(4, 40);
  for (const Case& c : cases) {
    LineShape& line = sheet.addLine(c.bx, c.by, c.ex, c.ey);
    line.rgbColor = 0x1F2F03;
    line.endArrowheadStyle = 3;
    line.weight = 1;
  }
  std::vector<LineShape> before = sheet.shapes();
  Worksheet& back = saveAndReopen(book).sheet(1);
  std::vector<LineShape> after = back.shapes();
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(after[i].name, before[i].name);
    EXPECT_EQ(after[i].horizontalFlip, before[i].horizontalFlip);
    EXPECT_EQ(after[i].verticalFlip, before[i].verticalFlip);
    // The corner cells of the reopened line match those computed on the source sheet.
    EXPECT_EQ(back.topLeftCell(after[i]), sheet.topLeftCell(before[i]));
    EXPECT_EQ(back.bottomRightCell(after[i]), sheet.bottomRightCell(before[i]));
    EXPECT_NEAR(after[i].beginX, before[i].beginX, 0.01);
    EXPECT_NEAR(after[i].endY, before[i].endY, 0.01);
    EXPECT_EQ(after[i].rgbColor, 0x1F2F03u);
    EXPECT_EQ(after[i].endArrowheadStyle, 3);
    EXPECT_DOUBLE_EQ(after[i].weight, 1);
  }
}

TEST_F(RoundTrip, EmptyWorkbook) {
  Workbook& book = app_.addWorkbook();
  Workbook& back = saveAndReopen(book);
  ASSERT_EQ(back.sheetCount(), 1);
  // A new workbook has one sheet named Sheet1 and no cells, and comes back that way.
  EXPECT_EQ(back.sheet(1).name(), "Sheet1");
  int cells = 0;
  back.sheet(1).forEachCell([&](int32_t, int32_t, const CellData&) { ++cells; });
  EXPECT_EQ(cells, 0);
}

TEST_F(RoundTrip, LastRowAndColumnOfTheSheet) {
  Workbook& book = app_.addWorkbook();
  // Row 1048576 and column 16384 are the last of the sheet. Row 100000 has zeros inside its
  // digits.
  book.sheet(1).setValue(1048576, 16384, 7.0);
  book.sheet(1).setValue(1, 1, std::string("first"));
  book.sheet(1).setValue(100000, 3, std::string("row number with zeros"));
  Worksheet& back = saveAndReopen(book).sheet(1);
  EXPECT_EQ(back.value(100000, 3), CellValue(std::string("row number with zeros")));
  EXPECT_EQ(back.value(1048576, 16384), CellValue(7.0));
  EXPECT_EQ(back.value(1, 1), CellValue(std::string("first")));
}

// A note's box is drawn to the right of and above its cell; at the sheet's edges there is no
// room, and the box still has to be placed inside the sheet.
TEST_F(RoundTrip, NotesOnTheEdgesOfTheSheet) {
  // Top-right, bottom-right, bottom-left, and one column left of the top-right corner.
  const std::vector<std::pair<int32_t, int32_t>> cells = {{1, 16384}, {1048576, 16384}, {1048576, 1}, {1, 16383}};
  Workbook& book = app_.addWorkbook();
  for (auto [row, column] : cells) {
    book.sheet(1).setComment(row, column, CellComment{"端のメモ " + cellRef(row, column), true, 200, 80});
  }
  Worksheet& back = saveAndReopen(book).sheet(1);
  for (auto [row, column] : cells) {
    auto note = back.comment(row, column);
    ASSERT_TRUE(note) << cellRef(row, column);
    EXPECT_EQ(note->text, "端のメモ " + cellRef(row, column));
    EXPECT_TRUE(note->visible);
  }
  EXPECT_EQ(back.comments().size(), cells.size());
  // Every anchor of the drawing names a cell of the sheet.
  std::string vml = test::zipPart(folder_.file("book.xlsx"), "xl/drawings/vmlDrawing1.vml");
  // The numbers follow each "<x:Anchor>", which is 10 characters long.
  for (size_t at = vml.find("<x:Anchor>"); at != std::string::npos; at = vml.find("<x:Anchor>", at + 1)) {
    std::string numbers = vml.substr(at + 10, vml.find("</x:Anchor>", at) - at - 10);
    int64_t v[8];
    ASSERT_EQ(std::sscanf(numbers.c_str(), "%ld, %ld, %ld, %ld, %ld, %ld, %ld, %ld", &v[0], &v[1], &v[2], &v[3], &v[4],
                          &v[5], &v[6], &v[7]), 8) << numbers;
    // The checks read fields 0 and 4 as the two corners' columns and fields 2 and 6 as their rows.
    // Each must lie within 16384 columns and 1048576 rows.
    for (int corner : {0, 4}) {
      EXPECT_GE(v[corner], 0) << numbers;
      EXPECT_LT(v[corner], 16384) << numbers;
      EXPECT_GE(v[corner + 2], 0) << numbers;
      EXPECT_LT(v[corner + 2], 1048576) << numbers;
    }
  }
}

// A large sheet is written in segments of rows, side by side; with the segments made small, a
// sheet of a few thousand rows spans dozens of them. Boundaries fall inside a run of one short
// text and of one longer text (each kept once in the model), inside rows that have a height or
// format and no cells, and before the rows after the last cell. The sheet part must be byte for
// byte what one pass writes, in cells and as shared strings, and read back as the model held it.
TEST_F(RoundTrip, ASheetWrittenInSegmentsIsTheSheetWrittenInOnePass) {
  Workbook& book = app_.addWorkbook();
  Worksheet& sheet = book.sheet(1);
  const std::string longRun = "同じ長いテキスト <&>\" 𠮷野家 " + std::string(150, 'x');
  CellStyle bold;
  bold.bold = true;
  for (int32_t row = 1; row <= 2000; ++row) {
    if (row >= 800 && row < 1000) continue;  // rows with no cells
    sheet.setValue(row, 1, static_cast<double>(row));
    sheet.setValue(row, 2, std::string(row >= 100 && row < 1500 ? "同じ" : "短い" + std::to_string(row)));
    sheet.setValue(row, 3, row >= 300 && row < 1700 ? longRun : "  前後に空白 " + std::to_string(row) + " 𠮷 " + std::string(40, 'y'));
    if (row % 7 == 0) sheet.setCell(row, 5, CellData{std::string("太字"), bold, ""});
  }
  sheet.setCell(50, 4, CellData{3.0, CellStyle{}, "SUM(A1:A2)"});
  sheet.setValue(2000, 16384, std::string("最後の列"));
  for (int32_t row : {850, 900, 2500}) sheet.setRowHeight(row, 30);
  sheet.setRowStyle(950, bold);

  // The plan cuts the rows into many segments.
  StyleWriter styles(nullptr);
  // With 4096-byte segments, the plan of this sheet has more than 20 segments.
  const SheetPlan plan = planWorksheet(sheet, 1, true, styles, {}, 4096);
  EXPECT_GT(worksheetSegments(plan), 20u);

  // Both string modes: texts inline in the cells, and texts in the shared strings part.
  for (bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "shared strings" : "texts in the cells");
    std::string onePass;
    // SIZE_MAX comes first and writes the sheet in one segment; its part is the reference for the
    // 4096-byte and 1-byte runs.
    for (size_t segmentBytes : {SIZE_MAX, size_t{4096}, size_t{1}}) {
      SCOPED_TRACE("segments of " + std::to_string(segmentBytes) + " bytes");
      SaveOptions options;
      options.sharedStrings = shared;
      options.segmentBytes = segmentBytes;
      const std::string path = folder_.file("segments.xlsx");
      SaveReport report = saveWorkbook(book, path, options);
      ASSERT_TRUE(report.saved) << (report.error ? report.error->description() : "");
      const std::string xml = test::zipPart(path, "xl/worksheets/sheet1.xml");
      if (segmentBytes == SIZE_MAX) {
        onePass = xml;
        continue;
      }
      EXPECT_EQ(xml, onePass);
      MemoryApplication reopened;
      OpenResult opened = openWorkbook(reopened, path);
      ASSERT_TRUE(opened.ok()) << (opened.error ? opened.error->description() : "");
      using Cell = std::tuple<int32_t, int32_t, CellValue, std::string, CellStyle>;
      std::vector<Cell> want, got;
      // Both sheets are walked by forEachCell, and the tuples, style included, must match in
      // order.
      sheet.forEachCell([&](int32_t r, int32_t c, const CellData& d) { want.emplace_back(r, c, d.value, d.formula, d.style); });
      opened.workbook->sheet(1).forEachCell(
          [&](int32_t r, int32_t c, const CellData& d) { got.emplace_back(r, c, d.value, d.formula, d.style); });
      EXPECT_TRUE(want == got) << want.size() << " cells written, " << got.size() << " read back";
      EXPECT_EQ(opened.workbook->sheet(1).rowHeight(900), 30);
      // Row 950 has a bold row style and no cells, so its column 7 reads the row's style.
      EXPECT_TRUE(opened.workbook->sheet(1).style(950, 7).bold);
    }
  }
}

}  // namespace
}  // namespace tabrix::xlsx
