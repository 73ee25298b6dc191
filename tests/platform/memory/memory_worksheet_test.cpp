/*
 * Tests the in-memory worksheet store, with single-cell reads as the reference. It covers values
 * and their shown text, block writes and whole-row writes, a shared pool of longer texts, shared
 * style entries alongside row and column formats, the used range, inserting and deleting rows,
 * clearing and copying, geometry and autofit, line shapes, the cell visits used for saving, and
 * the saved flag. Many tests compare storage counters such as storedCellCount and storedTextBytes,
 * to show what is actually kept and not only what reads back.
 */
#include "platform/memory/memory_worksheet.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <set>
#include <tuple>

#include "platform/host_error.h"
#include "platform/memory/memory_application.h"
#include "platform/sheet_limits.h"

namespace tabrix {
namespace {

// Members are set up in declaration order: the book needs the application and the sheet needs the
// book, so that order must stay. The cast reaches the MemoryWorksheet counters and visits that the
// Worksheet interface lacks.
class MemoryWorksheetTest : public ::testing::Test {
 protected:
  MemoryApplication app;
  Workbook& book = app.addWorkbook();
  MemoryWorksheet& sheet = static_cast<MemoryWorksheet&>(book.sheet(1));

  // The rect fields are first row, first column, row count and column count, so wholeColumns(4, 2)
  // is {1, 4, maxRows, 2}.
  CellRect wholeColumns(int32_t first, int32_t count) const { return {1, first, app.maxRows(), count}; }
};

// Returns the error number of whatever the action throws, or 0 when it throws nothing.
long errorNumberOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const HostError& e) {
    return e.number();
  }
  return 0;
}

TEST_F(MemoryWorksheetTest, ValuesRoundTripAndShowTheirText) {
  struct Case {
    const char* name;
    CellValue value;
    CellValue stored;
    std::string text;
  };
  // Each case goes to its own row in column 3. An apostrophe is dropped only at the start, so
  // 'ABC' keeps its closing one. An empty text or a lone apostrophe leaves no value. Whole numbers
  // show no decimals, and true shows as TRUE.
  const Case cases[] = {
      {"short text", std::string("abc"), std::string("abc"), "abc"},
      {"text longer than a cell holds inline", std::string("一二三四五六七八九十"), std::string("一二三四五六七八九十"),
       "一二三四五六七八九十"},
      {"integer", 42.0, 42.0, "42"},
      {"negative integer", -7.0, -7.0, "-7"},
      {"fraction", 0.1, 0.1, "0.1"},
      {"large number", 1e20, 1e20, "1e+20"},
      {"true", true, true, "TRUE"},
      {"false", false, false, "FALSE"},
      {"apostrophe marks a typed text", std::string("'ABC'"), std::string("ABC'"), "ABC'"},
      {"empty", CellValue{}, CellValue{}, ""},
      {"an empty text empties the cell", std::string(""), CellValue{}, ""},
      {"a lone apostrophe too", std::string("'"), CellValue{}, ""},
  };
  int32_t row = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sheet.setValue(row, 3, c.value);
    EXPECT_EQ(sheet.value(row, 3), c.stored);
    EXPECT_EQ(sheet.text(row, 3), c.text);
    ++row;
  }
}

TEST_F(MemoryWorksheetTest, OverwritingALongTextWithAShortOneFreesNothingItStillNeeds) {
  sheet.setValue(1, 1, std::string(100, 'x'));
  sheet.setValue(2, 1, std::string(50, 'y'));
  sheet.setValue(1, 1, std::string("short"));
  sheet.setValue(3, 1, std::string(70, 'z'));  // may reuse the freed slot
  // The 50-letter text must survive both the freeing of the 100-letter text and the reuse of its
  // room.
  EXPECT_EQ(sheet.value(2, 1), CellValue(std::string(50, 'y')));
  EXPECT_EQ(sheet.value(3, 1), CellValue(std::string(70, 'z')));
  EXPECT_EQ(sheet.value(1, 1), CellValue(std::string("short")));
}

TEST_F(MemoryWorksheetTest, BlocksAreWrittenAndReadInOneCall) {
  // A 2 by 3 block with zero-based at(row, column); written at (5, 2), it covers rows 5..6 and
  // columns 2..4.
  ValueBlock block(2, 3);
  block.at(0, 0) = std::string("a");
  block.at(0, 2) = 3.0;
  block.at(1, 1) = true;
  // Texts go in as setValue takes them: the typed-text apostrophe goes, an empty text is no value.
  block.at(1, 0) = std::string("'007");
  block.at(1, 2) = std::string();
  sheet.setValue(6, 3, std::string("overwritten by an empty"));
  sheet.setValue(6, 4, std::string("cleared by the empty text"));
  sheet.setValue(5, 1, std::string("left of the block"));
  // at(1, 1) lands on (6, 3) and at(1, 2) on (6, 4); the unset at(0, 1) leaves (5, 3) empty, and
  // (5, 1) beside the block is left untouched.
  sheet.setValues(5, 2, block);
  EXPECT_EQ(sheet.value(5, 1), CellValue(std::string("left of the block")));
  EXPECT_EQ(sheet.value(5, 2), CellValue(std::string("a")));
  EXPECT_EQ(sheet.value(5, 4), CellValue(3.0));
  EXPECT_EQ(sheet.value(6, 2), CellValue(std::string("007")));
  EXPECT_EQ(sheet.value(6, 3), CellValue(true));
  EXPECT_TRUE(isEmpty(sheet.value(6, 4)));
  EXPECT_TRUE(isEmpty(sheet.value(5, 3)));

  // The read covers rows 4..7 and columns 1..5, so at(1, 1) is cell (5, 2) and at(2, 2) is cell
  // (6, 3).
  ValueBlock read = sheet.values({4, 1, 4, 5});
  ASSERT_EQ(read.rows, 4);
  ASSERT_EQ(read.columns, 5);
  EXPECT_EQ(read.at(1, 1), CellValue(std::string("a")));
  EXPECT_EQ(read.at(2, 2), CellValue(true));
  EXPECT_TRUE(isEmpty(read.at(0, 0)));
}

// A block read skips columns that hold no value without looking at their rows: whatever puts a
// value into a column or takes it out, the block must read what each cell holds.
TEST_F(MemoryWorksheetTest, ABlockReadsWhatEachCellHoldsWhateverWroteOrRemovedIt) {
  const CellRect rect{1, 1, 40, 4};
  // Formatting every cell of the 40 by 4 rect first gives columns full of stored cells that carry
  // no value.
  sheet.setNumberFormat(rect, "@");  // cells that carry a format and no value
  const std::string longText = "東京都千代田区丸の内一丁目 😀 第二ビル";
  struct Step {
    const char* name;
    std::function<void()> apply;
  };
  const Step steps[] = {
      {"format only", [] {}},
      {"one value", [&] { sheet.setValue(5, 2, longText); }},
      {"a block over a formatted column", [&] {
         ValueBlock block(3, 1);
         block.at(0, 0) = 1.5;
         block.at(2, 0) = std::string("short");
         sheet.setValues(10, 3, block);
       }},
      {"a cell written whole", [&] { sheet.setCell(20, 4, {true, {}, {}}); }},
      {"a row written whole", [&] {
         const ColumnCell cells[] = {{1, {std::string("first"), {}, {}}}, {4, {longText, {}, {}}}};
         sheet.setRowCells(60, cells);
       }},
      {"a link's text", [&] { sheet.addHyperlink(30, 1, {"Sheet1!A1", "リンク"}); }},
      {"a formula empties the value", [&] { sheet.setFormula(5, 2, "=1+1"); }},
      {"an empty value", [&] { sheet.setValue(10, 3, CellValue{}); }},
      {"contents cleared", [&] { sheet.clearContents({11, 3, 5, 1}); }},
      {"rows deleted", [&] { sheet.deleteRows(15, 10); }},
      {"rows inserted", [&] { sheet.insertRows(1, 3); }},
      {"copied within the sheet", [&] { sheet.copyTo({1, 1, 40, 1}, sheet, 1, 2); }},
      {"everything cleared", [&] { sheet.clear({1, 1, 100, 4}); }},
      {"written again", [&] { sheet.setValue(40, 4, longText); }},
  };
  // After each step, both the rect read and each 100-row column read are matched cell by cell
  // against single-cell reads; the column reads also reach rows below the rect, such as row 60,
  // which is written whole.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.apply();
    const ValueBlock block = sheet.values(rect);
    for (int32_t r = 0; r < rect.rowCount; ++r)
      for (int32_t c = 0; c < rect.columnCount; ++c)
        ASSERT_EQ(block.at(r, c), sheet.value(rect.firstRow + r, rect.firstColumn + c)) << r << "," << c;
    for (int32_t c = 1; c <= rect.columnCount; ++c) {
      const ValueBlock column = sheet.values({1, c, 100, 1});
      for (int32_t r = 0; r < 100; ++r) ASSERT_EQ(column.at(r, 0), sheet.value(r + 1, c)) << r << "," << c;
    }
  }
  // The last step wrote row 40 again after everything had been cleared.
  EXPECT_EQ(sheet.value(40, 4), CellValue(longText));
}

// A block's texts are taken as typed input, as one cell's are: the typed-text apostrophe is left
// out (a lone one leaves the cell empty), a text ends the cell's formula, a text of several lines
// turns wrapping on; empty rows at the block's end leave the used range as it was.
TEST_F(MemoryWorksheetTest, ABlocksTextsAreTakenAsTypedInput) {
  // The text the block writes into row 2 must end the formula there.
  sheet.setFormula(2, 1, "=1+1");
  ValueBlock block(6, 1);
  block.at(0, 0) = std::string("'0123");
  block.at(1, 0) = std::string("数式の上に書いた長めのテキストです");
  block.at(2, 0) = std::string("'");
  block.at(3, 0) = std::string("一行目\n二行目");
  sheet.setValues(1, 1, block);
  EXPECT_EQ(sheet.value(1, 1), CellValue(std::string("0123")));
  EXPECT_EQ(sheet.value(2, 1), CellValue(std::string("数式の上に書いた長めのテキストです")));
  EXPECT_EQ(sheet.formula(2, 1), "");
  EXPECT_TRUE(isEmpty(sheet.value(3, 1)));
  EXPECT_TRUE(sheet.style(4, 1).wrapText);
  EXPECT_FALSE(sheet.style(1, 1).wrapText);
  // Rows 5 and 6 of the block are unset, so the used range stops at row 4; the lone apostrophe in
  // row 3 stores no cell, which leaves three stored cells.
  EXPECT_EQ(sheet.usedRange(), (CellRect{1, 1, 4, 1}));
  EXPECT_EQ(sheet.storedCellCount(), 3u);
}

// A large block is written in batches, its longer texts looked up ahead: over many batches, a
// width that does not divide them, formats of a row and of a column, texts repeated and texts that
// only differ by the typed-text mark, it must leave each cell as writing it alone does.
TEST_F(MemoryWorksheetTest, ALargeBlockLeavesEachCellAsWritingItAloneDoes) {
  // A second sheet gets the same starting state and then receives the block cell by cell, to serve
  // as the reference.
  Worksheet& single = book.addSheet();
  for (Worksheet* target : {static_cast<Worksheet*>(&sheet), &single}) {
    // Row 7 bold over columns 1..30 falls inside the block, column 4 carries a text format, and
    // (12, 5) and (13, 2) hold values that the block replaces.
    target->setBold({7, 1, 1, 30}, true);
    target->setColumnNumberFormat(4, "@");
    target->setValue(12, 5, std::string("a text the block replaces, long enough"));
    target->setValue(13, 2, 7.0);
  }
  const int32_t rows = 23, columns = 7;
  ValueBlock block(rows, columns);
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < columns; ++c) {
      CellValue& value = block.at(r, c);
      // With 7 columns and 9 kinds, which share no factor, each column runs through every kind as
      // the rows go on.
      switch ((r * columns + c) % 9) {
        case 0: value = std::string("東京都千代田区丸の内" + std::to_string(r)); break;
        case 1: value = std::string("株式会社サンプル商事 東京本社"); break;  // the same in many cells
        case 2: value = std::string("'株式会社サンプル商事 東京本社"); break;  // the same once typed
        case 3: value = std::string("短い"); break;
        case 4: value = 1.5 * r; break;
        case 5: value = std::string(); break;
        case 6: value = std::string("'0" + std::to_string(c)); break;
        case 7: value = CellValue{}; break;
        case 8: value = std::string("一行目 😀\n二行目 " + std::to_string(c)); break;
      }
    }
  sheet.setValues(5, 2, block);
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < columns; ++c) single.setValue(5 + r, 2 + c, block.at(r, c));
  // The compared area, rows 1..28 and columns 1..9, reaches one row and one column beyond the
  // block, which spans rows 5..27 and columns 2..8.
  for (int32_t row = 1; row <= 5 + rows; ++row)
    for (int32_t column = 1; column <= 2 + columns; ++column) {
      SCOPED_TRACE(::testing::Message() << row << "," << column);
      ASSERT_EQ(sheet.value(row, column), single.value(row, column));
      ASSERT_EQ(sheet.style(row, column), single.style(row, column));
    }
  // Cell (5, 3) is block cell (0, 1), which has kind 1.
  EXPECT_EQ(sheet.value(5, 3), CellValue(std::string("株式会社サンプル商事 東京本社")));
  // Equal pool bytes and equal cell counts show that the block stores no more than cell-by-cell
  // writing does, with repeated texts shared.
  EXPECT_EQ(sheet.storedTextBytes(), static_cast<MemoryWorksheet&>(single).storedTextBytes());
  EXPECT_EQ(sheet.storedCellCount(), static_cast<MemoryWorksheet&>(single).storedCellCount());
}

TEST_F(MemoryWorksheetTest, PlacesOutsideTheSheetAreRefused) {
  // Each of these is refused: row 0, one row past the last, a bold run that starts at the last
  // column and spans two, and a rect with zero rows.
  EXPECT_EQ(errorNumberOf([&] { sheet.setValue(0, 1, 1.0); }), 1004);
  EXPECT_EQ(errorNumberOf([&] { sheet.value(app.maxRows() + 1, 1); }), 1004);
  EXPECT_EQ(errorNumberOf([&] { sheet.setBold({1, app.maxColumns(), 1, 2}, true); }), 1004);
  EXPECT_EQ(errorNumberOf([&] { sheet.clear({1, 1, 0, 1}); }), 1004);
}

TEST_F(MemoryWorksheetTest, FormulasAreKeptAsText) {
  sheet.setFormula(2, 2, "=SUM(A1:A3)");
  // The leading equals sign is not part of what formula returns.
  EXPECT_EQ(sheet.formula(2, 2), "SUM(A1:A3)");
  sheet.setValue(2, 2, 5.0);
  // Writing a value ends the formula.
  EXPECT_EQ(sheet.formula(2, 2), "");
  EXPECT_EQ(sheet.value(2, 2), CellValue(5.0));
}

TEST_F(MemoryWorksheetTest, EqualStylesShareOneEntry) {
  sheet.setBold({1, 1, 100, 10}, true);
  sheet.setBorderLineStyle({1, 1, 100, 10}, line_style::kContinuous);
  sheet.setBold({200, 1, 1, 1}, true);
  sheet.setBorderLineStyle({200, 1, 1, 1}, line_style::kContinuous);
  CellStyle expected;
  expected.bold = true;
  expected.borderLineStyle = line_style::kContinuous;
  // A thousand cells and one separate cell reach the same entry; the bold-only entry made along
  // the way still counts, even though no cell ends up using it.
  EXPECT_EQ(sheet.style(50, 5), expected);
  EXPECT_EQ(sheet.style(200, 1), expected);
  // Row 101 lies outside the first rect, so it keeps the default style.
  EXPECT_EQ(sheet.style(101, 1), CellStyle{});
  // default, bold, bold with border
  EXPECT_EQ(sheet.styleCount(), 3u);
}

TEST_F(MemoryWorksheetTest, EveryFormatSetterReachesTheStyle) {
  CellRect cell{3, 3, 1, 1};
  sheet.setNumberFormat(cell, "@");
  sheet.setFontColorIndex(cell, 3);
  sheet.setInteriorColorIndex(cell, colour_index::kGrey);
  sheet.setVerticalAlignment(cell, VerticalAlignment::Top);
  CellStyle s = sheet.style(3, 3);
  EXPECT_EQ(s.numberFormat, "@");
  EXPECT_EQ(s.fontColorIndex, 3);
  EXPECT_EQ(s.interiorColorIndex, colour_index::kGrey);
  EXPECT_EQ(s.verticalAlignment, VerticalAlignment::Top);
  sheet.setInteriorRgb(cell, 0x123456);
  // Setting an RGB fill resets the colour index to kNone, so the two kinds of fill never stand
  // together.
  EXPECT_EQ(sheet.style(3, 3).interiorRgb, std::optional<uint32_t>(0x123456));
  EXPECT_EQ(sheet.style(3, 3).interiorColorIndex, colour_index::kNone);
}

TEST_F(MemoryWorksheetTest, ColumnFormatReachesEveryCellWithoutStoringThem) {
  sheet.setValue(5, 2, 12.0);
  sheet.setBold({6, 2, 1, 1}, true);
  // The column format stores no cells: only the value at (5, 2) and the bold at (6, 2) are stored,
  // and both show the column's format alongside their own style.
  sheet.setColumnNumberFormat(2, "@");
  EXPECT_EQ(sheet.style(5, 2).numberFormat, "@");
  EXPECT_EQ(sheet.style(6, 2).numberFormat, "@");
  EXPECT_TRUE(sheet.style(6, 2).bold);
  EXPECT_EQ(sheet.style(app.maxRows(), 2).numberFormat, "@");
  EXPECT_EQ(sheet.style(1, 3).numberFormat, "General");
  EXPECT_EQ(sheet.storedCellCount(), 2u);

  // A cell written later in the column takes the column's format.
  sheet.setValue(900000, 2, std::string("x"));
  EXPECT_EQ(sheet.style(900000, 2).numberFormat, "@");
  // The text format does not change how the stored number 12 is shown.
  EXPECT_EQ(sheet.text(5, 2), "12");

  // The whole sheet at once.
  sheet.setNumberFormat({1, 1, app.maxRows(), app.maxColumns()}, "0.00");
  EXPECT_EQ(sheet.style(77, app.maxColumns()).numberFormat, "0.00");
  // A format over the whole sheet keeps the stored cells under ten, so it is not stored cell by
  // cell.
  EXPECT_LT(sheet.storedCellCount(), 10u);
}

TEST_F(MemoryWorksheetTest, ALongerTextHeldByManyCellsIsKeptOnceUntilTheLastLetsItGo) {
  const std::string description(300, 'd'), other = "another text longer than a cell holds inside";
  // A thousand cells that share one 300-letter text keep a single copy, so the pool holds 300
  // bytes.
  for (int32_t row = 1; row <= 1000; ++row) sheet.setValue(row, 1, description);
  EXPECT_EQ(sheet.storedTextBytes(), description.size());

  // Half the cells take another text; the rest still read the first.
  for (int32_t row = 1; row <= 500; ++row) sheet.setValue(row, 1, other);
  // Rows 1..500 now hold the other text, so the pool holds both texts.
  EXPECT_EQ(sheet.storedTextBytes(), description.size() + other.size());
  EXPECT_EQ(sheet.text(500, 1), other);
  EXPECT_EQ(sheet.text(501, 1), description);

  // Rows deleted and cleared let go of their texts; the last cell holding one keeps it.
  sheet.deleteRows(1, 500);
  // Deleting rows 1..500 drops every holder of the other text and moves the rest up to rows
  // 1..500.
  EXPECT_EQ(sheet.storedTextBytes(), description.size());
  sheet.clearContents({1, 1, 499, 1});
  EXPECT_EQ(sheet.text(500, 1), description);
  EXPECT_EQ(sheet.storedTextBytes(), description.size());
  sheet.setValue(500, 1, 1.0);
  // Row 500 was the last holder, so the pool is now empty.
  EXPECT_EQ(sheet.storedTextBytes(), 0u);

  // Texts that went make room for new ones, and a text seen before is kept anew.
  std::vector<std::string> texts;
  for (int i = 0; i < 200; ++i) texts.push_back("text number " + std::to_string(i) + " of the column, long enough");
  // Column 2 gets all 200 texts in an order shifted by 7 each round, while column 3 gets them in
  // order and loses rows 1..100 after each round, so texts leave the pool and come back across the
  // rounds.
  for (int round = 0; round < 3; ++round) {
    for (int32_t row = 1; row <= 200; ++row) sheet.setValue(row, 2, texts[static_cast<size_t>((row + round * 7) % 200)]);
    for (int32_t row = 1; row <= 200; ++row) sheet.setValue(row, 3, texts[static_cast<size_t>(row - 1)]);
    for (int32_t row = 1; row <= 200; ++row) {
      ASSERT_EQ(sheet.text(row, 2), texts[static_cast<size_t>((row + round * 7) % 200)]) << row;
      ASSERT_EQ(sheet.text(row, 3), texts[static_cast<size_t>(row - 1)]) << row;
    }
    sheet.clearContents({1, 3, 100, 1});
  }
  size_t expected = 0;
  for (const auto& text : texts) expected += text.size();
  // Column 2 still holds all 200 texts, so the pool keeps each of them once.
  EXPECT_EQ(sheet.storedTextBytes(), expected);
}

TEST_F(MemoryWorksheetTest, WholeRowFormatAndColumnFormatMeet) {
  sheet.setColumnNumberFormat(2, "@");
  sheet.setBold({3, 1, 1, app.maxColumns()}, true);
  // Bold over every column of row 3 reaches column 500.
  EXPECT_TRUE(sheet.style(3, 500).bold);
  EXPECT_TRUE(sheet.style(3, 2).bold);
  // Cell (3, 2) gets both the row's bold and the column's text format, while row 4 gets only the
  // column format.
  EXPECT_EQ(sheet.style(3, 2).numberFormat, "@");
  EXPECT_EQ(sheet.style(4, 2).numberFormat, "@");
  EXPECT_FALSE(sheet.style(4, 2).bold);
}

TEST_F(MemoryWorksheetTest, TextShowsNumbersThroughTheCellsFormat) {
  sheet.setValue(2, 1, 1234.5);
  sheet.setValue(2, 2, 41277.0);
  sheet.setValue(2, 3, std::string("007"));
  sheet.setNumberFormat({2, 1, 1, 1}, "#,##0.00_ ;[赤]-#,##0.00 ");
  sheet.setColumnNumberFormat(2, "yyyy-mm-dd");
  sheet.setColumnNumberFormat(3, "0.00");
  // The positive section of the format gives the grouping, the two decimals and the trailing
  // space.
  EXPECT_EQ(sheet.text(2, 1), "1,234.50 ");
  EXPECT_EQ(sheet.text(2, 2), "2013-01-03");
  // A text is shown as it is, whatever number format its column has.
  EXPECT_EQ(sheet.text(2, 3), "007");
  EXPECT_EQ(sheet.value(2, 2), CellValue(41277.0));
  // Autofit measures the formatted text of the column, which gives a width of 10.
  sheet.autoFitColumn(2);
  EXPECT_DOUBLE_EQ(sheet.columnWidth(2), 10);
}

TEST_F(MemoryWorksheetTest, ColumnAndRowStylesRoundTripForPersistence) {
  sheet.setColumnNumberFormat(3, "@");
  sheet.setBold({5, 1, 1, app.maxColumns()}, true);
  // The bold over all columns of row 5 comes back as one row style, and column 3's format comes
  // back as one column style.
  auto columns = sheet.columnStyles();
  auto rows = sheet.rowStyles();
  ASSERT_EQ(columns.size(), 1u);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(columns[0].first, 3);
  EXPECT_EQ(columns[0].second.numberFormat, "@");
  EXPECT_EQ(rows[0].first, 5);
  EXPECT_TRUE(rows[0].second.bold);

  MemoryWorksheet& loaded = static_cast<MemoryWorksheet&>(book.addSheet());
  // Rebuilding from the column styles, the row styles and the visited cells gives the same style
  // everywhere: at (5, 3) where the row and column meet, at (5, 9) reached only by the row, and at
  // A1 reached by neither.
  for (const auto& [column, style] : columns) loaded.setColumnStyle(column, style);
  for (const auto& [row, style] : rows) loaded.setRowStyle(row, style);
  sheet.forEachCell([&](int32_t r, int32_t c, const CellData& data) { loaded.setCell(r, c, data); });
  for (auto [r, c] : {std::pair{5, 3}, std::pair{6, 3}, std::pair{5, 9}, std::pair{1, 1}})
    EXPECT_EQ(loaded.style(r, c), sheet.style(r, c)) << r << "," << c;
  EXPECT_EQ(loaded.storedCellCount(), sheet.storedCellCount());
  // Setting the default style on a column removes that column's entry.
  loaded.setColumnStyle(3, CellStyle{});
  EXPECT_TRUE(loaded.columnStyles().empty());
}

TEST_F(MemoryWorksheetTest, UsedRangeCoversValuesFormulasAndFormats) {
  // An empty sheet reports A1 as its used range.
  EXPECT_EQ(sheet.usedRange(), (CellRect{1, 1, 1, 1}));
  sheet.setValue(3, 4, 1.0);
  EXPECT_EQ(sheet.usedRange(), (CellRect{3, 4, 1, 1}));
  sheet.setFormula(10, 2, "A1");
  sheet.setInteriorColorIndex({5, 9, 1, 1}, colour_index::kLightYellow);
  // The value at (3, 4), the formula at (10, 2) and the fill at (5, 9) together span rows 3..10
  // and columns 2..9, which is 8 by 8.
  EXPECT_EQ(sheet.usedRange(), (CellRect{3, 2, 8, 8}));
  // Column formats do not widen it; clearing shrinks it again.
  sheet.setColumnNumberFormat(20, "@");
  EXPECT_EQ(sheet.usedRange(), (CellRect{3, 2, 8, 8}));
  sheet.clear({10, 1, 1, 10});
  sheet.clearFormats({5, 9, 1, 1});
  // With row 10 and the fill cleared, only the first value is left.
  EXPECT_EQ(sheet.usedRange(), (CellRect{3, 4, 1, 1}));
}

TEST_F(MemoryWorksheetTest, InsertAndDeleteRowsShiftEverythingBelow) {
  sheet.setValue(1, 1, std::string("keep"));
  sheet.setValue(5, 1, std::string("five"));
  sheet.setBold({5, 1, 1, 1}, true);
  sheet.setComment(5, 2, {"note"});
  sheet.addHyperlink(6, 1, {"Other!A1", "link"});
  sheet.setFormula(7, 1, "A5");
  sheet.setRowHeight(5, 30);
  // Lines move and size with their cells: one from row 2 to row 6, one above them all.
  LineShape& spanning = sheet.addLine(10, sheet.rowTop(2), 40, sheet.rowTop(6));
  LineShape& above = sheet.addLine(0, 1, 50, 1);
  const LineLook hidden{true, 1, false}, collapsed{false, 0, true};
  sheet.setRowLook(5, hidden);
  sheet.setRowLook(9, collapsed);
  sheet.setColumnLook(3, hidden);

  // Inserting two rows at 3 moves every row from 3 onward down by two: 5 to 7, 6 to 8, 7 to 9 and
  // 9 to 11, and the line's end moves from row 6 to row 8.
  sheet.insertRows(3, 2);
  EXPECT_DOUBLE_EQ(spanning.beginY, sheet.rowTop(2));
  EXPECT_DOUBLE_EQ(spanning.endY, sheet.rowTop(8));
  EXPECT_EQ(sheet.value(1, 1), CellValue(std::string("keep")));
  EXPECT_TRUE(isEmpty(sheet.value(5, 1)));
  EXPECT_EQ(sheet.value(7, 1), CellValue(std::string("five")));
  EXPECT_TRUE(sheet.style(7, 1).bold);
  EXPECT_FALSE(sheet.style(5, 1).bold);
  EXPECT_EQ(sheet.comment(7, 2)->text, "note");
  EXPECT_FALSE(sheet.comment(5, 2));
  EXPECT_EQ(sheet.hyperlink(8, 1)->subAddress, "Other!A1");
  // The formula moves with its cell, but its text, A5, is kept as written.
  EXPECT_EQ(sheet.formula(9, 1), "A5");
  EXPECT_EQ(sheet.rowHeight(7), 30);
  EXPECT_EQ(sheet.rowHeight(5), kDefaultRowHeight);
  EXPECT_EQ(sheet.rowLooks(), (std::vector<std::pair<int32_t, LineLook>>{{7, hidden}, {11, collapsed}}));

  sheet.deleteRows(2, 6);  // rows 2..7 go: "five" and its note with them
  EXPECT_EQ(sheet.value(1, 1), CellValue(std::string("keep")));
  // Row 8 moves up six places to row 2, and row 9 moves to row 3.
  EXPECT_EQ(sheet.value(2, 1), CellValue(std::string("link")));
  EXPECT_EQ(sheet.hyperlink(2, 1)->text, "link");
  EXPECT_EQ(sheet.formula(3, 1), "A5");
  EXPECT_TRUE(sheet.comments().empty());
  // The custom height of row 7 went with the deleted rows.
  EXPECT_TRUE(sheet.customRowHeights().empty());
  // The collapsed look moves from row 11 to row 5, and row deletion leaves column looks untouched.
  EXPECT_EQ(sheet.rowLooks(), (std::vector<std::pair<int32_t, LineLook>>{{5, collapsed}}));
  EXPECT_EQ(sheet.columnLooks(), (std::vector<std::pair<int32_t, LineLook>>{{3, hidden}}));
  EXPECT_EQ(sheet.usedRange(), (CellRect{1, 1, 3, 1}));
  // The band it spanned is gone: the line shrinks to where it was.
  EXPECT_DOUBLE_EQ(spanning.beginY, sheet.rowTop(2));
  EXPECT_DOUBLE_EQ(spanning.endY, sheet.rowTop(2));
  // The line at y 1 lies in row 1, above the deleted band, so it stays where it was.
  EXPECT_DOUBLE_EQ(above.beginY, 1);
  EXPECT_DOUBLE_EQ(above.endY, 1);
}

TEST_F(MemoryWorksheetTest, InsertedRowsTakeTheFormatsOfTheRowAbove) {
  sheet.setValue(8, 1, std::string("data"));
  sheet.setBorderLineStyle({8, 1, 1, 3}, line_style::kContinuous);
  sheet.setVerticalAlignment({8, 1, 1, app.maxColumns()}, VerticalAlignment::Top);
  // Rows 9 and 10 copy row 8's formats, namely the border on three cells and the whole-row
  // alignment that reaches column 200, but not its value.
  sheet.insertRows(9, 2);
  for (int32_t r : {9, 10}) {
    EXPECT_EQ(sheet.style(r, 3).borderLineStyle, line_style::kContinuous);
    EXPECT_EQ(sheet.style(r, 200).verticalAlignment, VerticalAlignment::Top);
    EXPECT_TRUE(isEmpty(sheet.value(r, 1)));
  }
  EXPECT_EQ(sheet.style(11, 3), CellStyle{});
  // Inserted formatted cells count toward the used range, which becomes rows 8..10 and columns
  // 1..3.
  EXPECT_EQ(sheet.usedRange(), (CellRect{8, 1, 3, 3}));
  sheet.insertRows(1, 1);  // nothing above row 1
  EXPECT_EQ(sheet.style(1, 1), CellStyle{});
}

TEST_F(MemoryWorksheetTest, InsertRefusesToPushContentOffTheSheet) {
  sheet.setValue(app.maxRows(), 1, 1.0);
  // The last row holds a value, so shifting it down is refused and nothing moves.
  EXPECT_EQ(errorNumberOf([&] { sheet.insertRows(1, 1); }), 1004);
  EXPECT_EQ(sheet.value(app.maxRows(), 1), CellValue(1.0));
}

TEST_F(MemoryWorksheetTest, ClearVariantsOnALargeBlock) {
  sheet.setColumnNumberFormat(1, "@");
  for (int32_t r = 1; r <= 20; ++r)
    for (int32_t c = 1; c <= 3; ++c) sheet.setValue(r, c, std::to_string(r * 10 + c));
  sheet.setBorderLineStyle({8, 1, 13, 3}, line_style::kContinuous);
  sheet.setComment(9, 1, {"n"});
  sheet.setFormula(10, 2, "B1");

  // Rows 8 to the last row, columns 1..10.
  CellRect data{8, 1, app.maxRows() - 7, 10};
  {
    SCOPED_TRACE("contents");
    sheet.clearContents(data);
    EXPECT_TRUE(isEmpty(sheet.value(9, 1)));
    EXPECT_EQ(sheet.formula(10, 2), "");
    EXPECT_EQ(sheet.style(9, 1).borderLineStyle, line_style::kContinuous);
    EXPECT_TRUE(sheet.comment(9, 1));
    EXPECT_EQ(sheet.value(7, 3), CellValue(std::string("73")));
  }
  {
    SCOPED_TRACE("formats");
    sheet.clearFormats(data);
    EXPECT_EQ(sheet.style(9, 1).borderLineStyle, line_style::kNone);
    EXPECT_EQ(sheet.style(9, 1).numberFormat, "@");  // the column's format stays
    // Rows 8..20 have lost their borders and keep only the column format, so the used range
    // shrinks to rows 1..7.
    EXPECT_EQ(sheet.usedRange(), (CellRect{1, 1, 7, 3}));
  }
  {
    SCOPED_TRACE("all");
    sheet.clear(data);
    EXPECT_FALSE(sheet.comment(9, 1));
    // The 21 cells of rows 1..7 remain.
    EXPECT_EQ(sheet.storedCellCount(), 21u);
  }
  {
    SCOPED_TRACE("whole columns take their format along");
    sheet.clear(wholeColumns(1, 3));
    // Clearing whole columns removes the column format as well, and with it the last stored cells.
    EXPECT_EQ(sheet.style(9, 1).numberFormat, "General");
    EXPECT_EQ(sheet.storedCellCount(), 0u);
  }
}

TEST_F(MemoryWorksheetTest, CopyCarriesValuesFormulasFormatsAndNotes) {
  sheet.setValue(1, 1, std::string("TABLE"));
  sheet.setBold({1, 1, 1, 1}, true);
  sheet.setFormula(2, 2, "A1");
  sheet.setComment(2, 1, {"桁数"});
  sheet.setValue(4, 1, std::string("outside"));
  Worksheet& other = book.addSheet();
  other.setValue(11, 6, std::string("overwritten"));
  other.setComment(12, 5, {"gone"});

  // The 2 by 2 source goes to rows 11..12 and columns 5..6: its empty cells overwrite what was
  // there, and its note replaces the target's note.
  sheet.copyTo({1, 1, 2, 2}, other, 11, 5);
  EXPECT_EQ(other.value(11, 5), CellValue(std::string("TABLE")));
  EXPECT_TRUE(other.style(11, 5).bold);
  EXPECT_EQ(other.formula(12, 6), "A1");
  EXPECT_EQ(other.comment(12, 5)->text, "桁数");
  EXPECT_TRUE(isEmpty(other.value(11, 6)));
  EXPECT_TRUE(isEmpty(other.value(13, 5)));

  // Onto an overlapping place of the same sheet.
  sheet.copyTo({1, 1, 2, 2}, sheet, 2, 1);
  // The source is read as it was before any writing. Had row 2 been written first, (2, 2) would
  // have been emptied from the empty (1, 2) before its formula could reach (3, 2).
  EXPECT_EQ(sheet.value(2, 1), CellValue(std::string("TABLE")));
  EXPECT_EQ(sheet.formula(3, 2), "A1");
  EXPECT_EQ(sheet.value(4, 1), CellValue(std::string("outside")));
}

TEST_F(MemoryWorksheetTest, GeometryUsesDefaultsAndCustomSizes) {
  // The default width is 48 points, and width 20 is 108.75 points.
  const double defaultWidth = columnWidthToPoints(kDefaultColumnWidth);
  EXPECT_DOUBLE_EQ(defaultWidth, 48.0);
  EXPECT_DOUBLE_EQ(columnWidthToPoints(20), 108.75);
  sheet.setColumnWidth(2, 20);
  sheet.setRowHeight(3, 30);
  EXPECT_DOUBLE_EQ(sheet.columnLeft(1), 0);
  // Column 3 starts after column 1 at 48 points and column 2 at 108.75 points.
  EXPECT_DOUBLE_EQ(sheet.columnLeft(3), 48 + 108.75);
  EXPECT_DOUBLE_EQ(sheet.columnLeft(5), 48 * 3 + 108.75);
  // Rows 1 and 2 take the default 15 points each, and row 3 takes its own 30.
  EXPECT_DOUBLE_EQ(sheet.rowTop(4), 15 * 2 + 30);

  struct Case {
    double x, y;
    std::pair<int32_t, int32_t> cell;
  };
  // Results are (row, column). An x of 156 is still in column 2, just before 156.75, while a y of
  // 44 is in row 3, which runs from 30 to 60. Points below zero clamp to the first cell, and
  // points far past the grid clamp to the last.
  const Case cases[] = {
      {0, 0, {1, 1}},          {47.9, 14.9, {1, 1}},   {48, 15, {2, 2}},     {156, 44, {3, 2}},
      {156.75, 60, {4, 3}},    {-5, -5, {1, 1}},       {1e12, 1e12, {app.maxRows(), app.maxColumns()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(sheet.cellAtPoint(c.x, c.y), c.cell);
  }
  // The inverse of columnLeft/rowTop for every cell start.
  for (int32_t i = 1; i < 8; ++i)
    EXPECT_EQ(sheet.cellAtPoint(sheet.columnLeft(i) + 1, sheet.rowTop(i) + 1), std::make_pair(i, i));
}

TEST_F(MemoryWorksheetTest, AutoFitCountsWideCharactersTwiceAndLines) {
  sheet.setValue(1, 1, std::string("abc"));
  sheet.setValue(2, 1, std::string("データ"));   // 3 wide = 6
  sheet.setValue(3, 1, std::string("ﾃﾞｰﾀﾍﾞｰｽ"));  // half-width kana: 8
  sheet.autoFitColumn(1);
  // The widest text, eight half-width letters, sets the width, ahead of the three wide letters
  // that count as six.
  EXPECT_DOUBLE_EQ(sheet.columnWidth(1), 8);
  sheet.setValue(1, 2, std::string(300, 'x'));
  sheet.autoFitColumn(2);
  // A text of 300 letters is capped at width 255.
  EXPECT_DOUBLE_EQ(sheet.columnWidth(2), 255);
  sheet.autoFitColumn(3);
  // A column with no values keeps the default width.
  EXPECT_DOUBLE_EQ(sheet.columnWidth(3), kDefaultColumnWidth);

  sheet.setValue(4, 1, std::string("one\ntwo\nthree"));
  sheet.autoFitRow(4);
  // Three lines at 15 points each give 45.
  EXPECT_DOUBLE_EQ(sheet.rowHeight(4), 45);
  sheet.autoFitRow(1);
  EXPECT_DOUBLE_EQ(sheet.rowHeight(1), kDefaultRowHeight);
}

TEST_F(MemoryWorksheetTest, LinesGetNamesFlipsAndTheirCells) {
  struct Case {
    double bx, by, ex, ey;
    bool horizontal, vertical;
  };
  const Case cases[] = {
      {10, 20, 100, 50, false, false},
      {100, 20, 10, 50, true, false},
      {10, 50, 100, 20, false, true},
      {100, 50, 10, 20, true, true},
  };
  std::set<std::string> names;
  for (const Case& c : cases) {
    // The flip flags follow the direction: horizontal when the line runs from right to left,
    // vertical when it runs upward.
    LineShape& line = sheet.addLine(c.bx, c.by, c.ex, c.ey);
    SCOPED_TRACE(line.name);
    names.insert(line.name);
    EXPECT_EQ(line.horizontalFlip, c.horizontal);
    EXPECT_EQ(line.verticalFlip, c.vertical);
    // x 10..100 spans columns A..C, y 20..50 rows 2..4, whichever way the line runs.
    EXPECT_EQ(sheet.topLeftCell(line), std::make_pair(2, 1));
    EXPECT_EQ(sheet.bottomRightCell(line), std::make_pair(4, 3));
  }
  EXPECT_EQ(names.size(), 4u);
  EXPECT_EQ(sheet.shapes().front().name, "Line 1");

  sheet.selectShapes({"Line 1", "Line 3"});
  sheet.deleteShape("Line 1");
  EXPECT_EQ(sheet.shape("Line 1"), nullptr);
  // Deleting a selected shape also takes it out of the selection.
  EXPECT_EQ(sheet.selectedShapes(), std::vector<std::string>{"Line 3"});
  EXPECT_EQ(sheet.shapes().size(), 3u);
  EXPECT_EQ(errorNumberOf([&] { sheet.deleteShape("Line 1"); }), 9);
  EXPECT_EQ(sheet.addLine(0, 0, 1, 1).name, "Line 5");
}

TEST_F(MemoryWorksheetTest, ForEachCellVisitsInRowThenColumnOrderAndSetCellRestores) {
  sheet.setValue(2, 3, 1.0);
  sheet.setValue(1, 5, std::string("b"));
  sheet.setValue(2, 1, true);
  sheet.setFormula(1, 2, "A1");
  std::vector<std::pair<int32_t, int32_t>> order;
  MemoryWorksheet& copy = static_cast<MemoryWorksheet&>(book.addSheet());
  sheet.forEachCell([&](int32_t r, int32_t c, const CellData& data) {
    order.emplace_back(r, c);
    copy.setCell(r, c, data);
  });
  // Visits come sorted by row and then by column, whatever order the cells were written in.
  EXPECT_THAT(order, ::testing::ElementsAre(std::make_pair(1, 2), std::make_pair(1, 5), std::make_pair(2, 1),
                                            std::make_pair(2, 3)));
  EXPECT_EQ(copy.formula(1, 2), "A1");
  EXPECT_EQ(copy.value(2, 1), CellValue(true));
  // setCell keeps a leading apostrophe: it restores a cell, it does not type into it.
  copy.setCell(3, 1, {std::string("'x"), CellStyle{}, {}});
  EXPECT_EQ(copy.value(3, 1), CellValue(std::string("'x")));
}

TEST_F(MemoryWorksheetTest, SelectionDefaultsToA1) {
  // A new sheet's selection is a single default rect.
  EXPECT_EQ(sheet.selection(), std::vector<CellRect>{CellRect{}});
  sheet.setSelection({{2, 2, 3, 3}, {10, 1, 1, 1}});
  EXPECT_EQ(sheet.selection().size(), 2u);
  // An empty selection is refused.
  EXPECT_EQ(errorNumberOf([&] { sheet.setSelection({}); }), 1004);
}

TEST_F(MemoryWorksheetTest, ChangesMarkTheBookUnsaved) {
  book.setSaved(true);
  sheet.setValue(1, 1, 1.0);
  EXPECT_FALSE(book.saved());
  book.setSaved(true);
  sheet.setSelection({{2, 2, 1, 1}});
  // A change of selection leaves the book saved, while a column width marks it unsaved.
  EXPECT_TRUE(book.saved());
  sheet.setColumnWidth(1, 3);
  EXPECT_FALSE(book.saved());
}

// A format the places already show changes nothing; one that differs anywhere in the block does.
TEST_F(MemoryWorksheetTest, OnlyAFormatThatDiffersMarksTheBookUnsaved) {
  sheet.setValue(2, 1, std::string("a"));
  // Cell (2, 1) holds a value with no fill, and (3, 2) has fill 6.
  sheet.setInteriorColorIndex({3, 2, 1, 1}, 6);
  struct Case {
    const char* what;
    CellRect rect;
    int colourIndex;
    bool unsaved;
  } cases[] = {
      {"no fill on cells without one", {1, 1, 2, 3}, colour_index::kNone, false},
      {"no fill on whole columns without one", wholeColumns(4, 2), colour_index::kNone, false},
      {"the fill a cell has", {3, 2, 1, 1}, 6, false},
      {"no fill where one cell has a fill", {2, 1, 2, 2}, colour_index::kNone, true},
      {"a fill on empty places", {5, 5, 2, 2}, 3, true},
      {"a fill on a whole row", {9, 1, 1, app.maxColumns()}, 3, true},
  };
  // The fourth case reaches (3, 2) through rows 2..3 and columns 1..2, so removing its fill counts
  // as a change.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    book.setSaved(true);
    sheet.setInteriorColorIndex(c.rect, c.colourIndex);
    EXPECT_EQ(!book.saved(), c.unsaved);
  }
  EXPECT_EQ(sheet.style(3, 2).interiorColorIndex, colour_index::kNone);  // the fourth case cleared it
}

// The visit without copies reads every kind of cell as the copying visit does: numbers, truth
// values, texts inside the cell and in the pool (one held by two cells, four-byte characters, a
// text of several lines that turned wrapping on), formulas and cells that only carry a format.
TEST_F(MemoryWorksheetTest, TheVisitWithoutCopiesReadsWhatTheCopyingVisitReads) {
  // The cases cover a four-byte character in a pooled text, two short texts one byte apart in
  // length, a cell far down the sheet, a multi-line text, a format-only cell and the last column
  // of the default version.
  const std::string longText = "𠮷野家の牛丼、セルの中には収まらない長さの説明";
  sheet.setValue(1, 1, 3.25);
  sheet.setValue(1, 2, true);
  sheet.setValue(1, 3, std::string("sixteen bytes!!!"));
  sheet.setValue(2, 3, std::string("seventeen bytes!!"));
  sheet.setValue(2, 1, longText);
  sheet.setValue(900000, 2, longText);
  sheet.setValue(3, 5, std::string("一行目\n二行目"));
  sheet.setFormula(4, 1, "=A1*2");
  sheet.setBold({5, 2, 1, 1}, true);
  sheet.setValue(6, 16384, std::string("NULL"));

  using Seen = std::tuple<int32_t, int32_t, int, double, bool, std::string, CellStyle, std::string>;
  // Each record holds row, column, kind, number, truth value, text, style and formula.
  std::vector<Seen> copied, viewed, adapted;
  // The copying visit, turned into views through viewOf, serves as the reference.
  sheet.forEachCell([&](int32_t row, int32_t column, const CellData& data) {
    const CellView view = viewOf(data);
    copied.emplace_back(row, column, static_cast<int>(view.kind), view.number, view.boolean, std::string(view.text),
                        *view.style, std::string(view.formula));
  });
  auto collect = [](std::vector<Seen>& into) {
    return [&into](int32_t row, int32_t column, const CellView& view) {
      into.emplace_back(row, column, static_cast<int>(view.kind), view.number, view.boolean, std::string(view.text),
                        *view.style, std::string(view.formula));
    };
  };
  sheet.forEachCellView(collect(viewed));
  // The adapter a host without its own visit gets reads the same.
  sheet.Worksheet::forEachCellViewInRows(1, sheet_limits::kMaxRows, collect(adapted));
  EXPECT_EQ(viewed, copied);
  EXPECT_EQ(adapted, copied);
  // A range of rows reads those rows alone, as a save's segment does.
  std::vector<Seen> ranged, rangedAdapted, rangedCopied;
  sheet.forEachCellViewInRows(2, 3, collect(ranged));
  sheet.Worksheet::forEachCellViewInRows(2, 3, collect(rangedAdapted));
  std::copy_if(copied.begin(), copied.end(), std::back_inserter(rangedCopied),
               [](const Seen& seen) { return std::get<0>(seen) == 2 || std::get<0>(seen) == 3; });
  // Rows 2..3 hold (2, 1), (2, 3) and (3, 5).
  ASSERT_EQ(rangedCopied.size(), 3u);
  EXPECT_EQ(ranged, rangedCopied);
  EXPECT_EQ(rangedAdapted, rangedCopied);
  // Ten cells in row-then-column order: index 3 is (2, 1), index 5 is (3, 5), index 6 is the
  // formula at (4, 1), index 7 is the bold-only cell (5, 2) read as Empty, and the last is
  // (900000, 2).
  ASSERT_EQ(viewed.size(), 10u);
  EXPECT_EQ(std::get<5>(viewed[3]), longText);
  EXPECT_EQ(std::get<7>(viewed[6]), "A1*2");
  EXPECT_TRUE(std::get<6>(viewed[5]).wrapText);
  EXPECT_TRUE(std::get<6>(viewed[7]).bold);
  EXPECT_EQ(std::get<2>(viewed[7]), static_cast<int>(CellView::Kind::Empty));
  EXPECT_EQ(std::get<5>(viewed.back()), longText);
}

// A whole row handed over at once keeps what cell-by-cell writing keeps: a plain cell is not
// stored, formulas, formats and long texts are; into a row that already holds cells (or with the
// columns out of order) it writes cell by cell.
TEST_F(MemoryWorksheetTest, ARowHandedOverWholeKeepsWhatCellByCellWritingKeeps) {
  CellStyle bold;
  bold.bold = true;
  const std::string longText = "長いテキスト、セルの中には収まらない長さ";
  auto rowOf = [&] {
    std::vector<ColumnCell> cells(5);
    cells[0] = {1, {3.5, {}, ""}};
    cells[1] = {2, {std::monostate{}, {}, ""}};  // plain: not stored
    cells[2] = {4, {std::string("短い"), bold, ""}};
    cells[3] = {7, {std::monostate{}, {}, "A1*2"}};
    cells[4] = {9, {longText, {}, ""}};
    return cells;
  };
  for (int32_t row : {1, 5}) {
    const std::vector<ColumnCell> cells = rowOf();
    sheet.setRowCells(row, cells);
  }
  sheet.setValue(8, 4, std::string("先にある"));
  // Row 8 already holds a cell, and row 10 has its columns out of order.
  sheet.setRowCells(8, rowOf());
  std::vector<ColumnCell> unordered = rowOf();
  std::swap(unordered[0], unordered[4]);
  sheet.setRowCells(10, unordered);
  for (int32_t row : {1, 5, 8, 10}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(sheet.value(row, 1), CellValue(3.5));
    EXPECT_EQ(sheet.value(row, 4), CellValue(std::string("短い")));
    EXPECT_TRUE(sheet.style(row, 4).bold);
    EXPECT_EQ(sheet.formula(row, 7), "A1*2");
    EXPECT_EQ(sheet.value(row, 9), CellValue(longText));
  }
  // Each of the four rows stores four cells, in columns 1, 4, 7 and 9; the plain cell is left out
  // and row 8's earlier cell is replaced, which gives 16.
  EXPECT_EQ(sheet.storedCellCount(), 16u);
  // The long text is pooled once for all four rows.
  EXPECT_EQ(sheet.storedTextBytes(), longText.size());
  EXPECT_EQ(sheet.usedRange(), (CellRect{1, 1, 10, 9}));
  // Row 0 is refused.
  EXPECT_EQ(errorNumberOf([&] { sheet.setRowCells(0, rowOf()); }), host_errors::kApplicationDefined);
}

}  // namespace
}  // namespace tabrix
