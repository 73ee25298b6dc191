// The make-data dialog as a user drives it: open it on a selection, pick types and fill the
// inputs in the grid, watch the colours and the status bar, guess, run, and read the sheet.

#include "dummydata/frm_make_data.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

#include "dummydata/catalogue.h"
#include "host/connect.h"
#include "host/context.h"
#include "platform/memory/memory_application.h"
#include "platform/spreadsheet.h"
#include "sheets/cut_cells.h"
#include "tests/dummydata/dictionary_fixture.h"
#include "tests/support/local_time.h"
#include "tests/support/memory_settings.h"
#include "tests/support/scripted_ui.h"

namespace tabrix {
namespace {

using G = frmMakeData;

// 2026-12-13 10:20:30 local time: the date and time defaults of the grid.
std::time_t fixedClock() { return testing::localTime(2026, 12, 13, 10, 20, 30); }

// Reads a cell as the tests compare it: doubles are printed with %.15g, so 101.0 shows as "101",
// and any other kind of value shows as the empty string.
std::string text(const Worksheet& sheet, int32_t row, int32_t column) {
  const CellValue value = sheet.value(row, column);
  if (const auto* s = std::get_if<std::string>(&value)) return *s;
  if (const auto* d = std::get_if<double>(&value)) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.15g", *d);
    return buffer;
  }
  return "";
}

// Each test gets its own folder of small sample files, an in-memory application and settings, a
// scripted UI that records messages and queued answers, and a fixed random seed, so that runs
// repeat.
class FrmMakeDataTest : public ::testing::Test {
 protected:
  // workbook is declared after app, so app is already built when addWorkbook is called here.
  FrmMakeDataTest() : workbook(app.addWorkbook()) {
    testing::writeSmallSampleFiles(folder);
    context.application = &app;
    context.ui = &ui;
    context.settings = &settings;
    context.resourceFolder = folder.str();
    context.random.seed(20261213);
    app.setActiveWorkbook(workbook);
  }

  // Opens a dialog on `area` of `sheet`, as the command does.
  std::unique_ptr<frmMakeData> open(Worksheet& sheet, std::vector<CellRect> areas) {
    sheet.activate();
    sheet.setSelection(areas);
    auto dialog = std::make_unique<frmMakeData>(context);
    // The clock is set before the dialog is shown or bound, so the date and time defaults come
    // from fixedClock.
    dialog->clock = fixedClock;
    dialog->setWorkbook(&workbook);
    dialog->showModeless();
    return dialog;
  }

  // The sheet a table sheet looks like: A1, the names, a note on A3, types and nullability.
  void makeTableSheet(Worksheet& sheet) {
    // These cells make the sheet a table sheet, and the data start row then moves to 8 in place of
    // the row after the header.
    sheet.setValue(1, 1, std::string("顧客"));
    sheet.setValue(2, 1, std::string("ID"));
    sheet.setComment(3, 1, CellComment{"論理名を表示"});
    sheet.setValue(4, 1, std::string("INTEGER"));
    sheet.setValue(6, 1, std::string("NO"));
  }

  testing::TempFolder folder{"make_data"};
  MemoryApplication app;
  Workbook& workbook;
  testing::ScriptedUserInterface ui;
  testing::MemorySettings settings;
  Context context;
};

TEST_F(FrmMakeDataTest, LoadingTakesRowsAndLabelsFromTheSelection) {
  struct Case {
    const char* name;
    bool tableSheet;
    CellRect area;
    const char* headerRow;
    const char* dataStartRow;
    const char* count;
    std::vector<std::string> labels;
    const char* columnsBox;
  };
  // CellRect reads as top row, left column, row count, column count. The count is the rows below
  // the header: 11 rows give 10, and a single row still gives 1. Labels join a column's letters
  // with its header text when there is one.
  const Case cases[] = {
      {"ordinary sheet", false, {2, 2, 11, 3}, "2", "3", "10", {"B:顧客名", "C", "D:住所"}, "B:顧客名 - D:住所"},
      {"table sheet", true, {2, 2, 11, 3}, "2", "8", "10", {"B:顧客名", "C", "D:住所"}, "B:顧客名 - D:住所"},
      {"one row", false, {2, 2, 1, 1}, "2", "3", "1", {"B:顧客名"}, "B:顧客名 - B:顧客名"},
      {"beyond Z", false, {1, 27, 2, 2}, "1", "2", "1", {"AA", "AB"}, "AA - AB"},
      {"beyond ZZ", false, {1, 702, 2, 2}, "1", "2", "1", {"ZZ", "AAA"}, "ZZ - AAA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Worksheet& sheet = workbook.addSheet(nullptr);
    if (c.tableSheet) makeTableSheet(sheet);
    sheet.setValue(2, 2, std::string("顧客名"));
    sheet.setValue(2, 4, std::string("住所"));
    auto dialog = open(sheet, {c.area});
    EXPECT_EQ(dialog->txtHeaderRow.Text, c.headerRow);
    EXPECT_EQ(dialog->txtDataStartRow.Text, c.dataStartRow);
    EXPECT_EQ(dialog->txtCount.Text, c.count);
    std::vector<std::string> labels;
    for (int row = 1; row < dialog->columnOptionsGrid.Rows(); ++row)
      labels.push_back(dialog->columnOptionsGrid.Cells[static_cast<size_t>(row)][G::OUTPUT_COLUMN]);
    EXPECT_EQ(labels, c.labels);
    EXPECT_EQ(dialog->txtColumns.Text, c.columnsBox);
    EXPECT_EQ(dialog->columnOptionsGrid.Cells[0][G::CREATE_TYPE], "タイプ");
    EXPECT_EQ(dialog->sbStatusBar.SimpleText,
              std::string("初期化完了しました。選択範囲の") + c.headerRow + "行目はタイトル行として取り扱っています。");
    EXPECT_EQ(dialog->dialogSheetName(), sheet.name());
  }
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(FrmMakeDataTest, ColumnLettersGoToThreeLettersPastZZ) {
  // 702 is ZZ, so 703 starts AAA and 728 = 703 + 25 is AAZ; 16384 gives XFD.
  const std::map<int32_t, std::string> cases = {{1, "A"},     {26, "Z"},     {27, "AA"},   {702, "ZZ"},
                                                {703, "AAA"}, {728, "AAZ"}, {16384, "XFD"}};
  for (const auto& [column, letters] : cases) EXPECT_EQ(columnLetters(column), letters) << column;
}

TEST_F(FrmMakeDataTest, SeveralAreasGiveAMessageAndNoRows) {
  Worksheet& sheet = workbook.sheet(1);
  auto dialog = open(sheet, {CellRect{1, 1, 2, 1}, CellRect{1, 3, 2, 1}});
  // Only the heading row is left, and no target columns are taken from the broken selection.
  EXPECT_EQ(dialog->columnOptionsGrid.Rows(), 1);
  EXPECT_TRUE(dialog->targetColumns().empty());
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.lastMessage().text, "連続のエリアを選択してください。");
  EXPECT_EQ(ui.lastMessage().icon, MessageIcon::Error);
}

TEST_F(FrmMakeDataTest, ChoosingATypeColoursItsInputsAndFillsDefaults) {
  struct Case {
    const char* type;
    int32_t value, bits, interval;  // background colours
    const char* valueText;
    size_t intervalEntries;
  };
  constexpr int32_t R = kRequiredCellColour, E = kEditableCellColour, U = kUnavalibleCellColour;
  const Case cases[] = {
      {"数値連番", R, E, R, "", 1},
      {"日付", E, U, E, "2026-12-13", 8},
      {"時間", E, U, E, "10:20:30", 6},
      {"タイムスタンプ", E, U, E, "2026-12-13 10:20:30", 12},
      {"氏名", U, U, U, "", 1},
      {"全角漢字", U, R, U, "", 1},
  };
  Worksheet& sheet = workbook.sheet(1);
  auto dialog = open(sheet, {CellRect{1, 1, 11, 1}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // A leftover value is typed first, to show what choosing a new type does to it.
    dialog->typeInput(1, G::INPUT_VALUE, "x");  // a value left from the type before
    ASSERT_TRUE(dialog->chooseType(1, c.type));
    const FlexGrid& grid = dialog->columnOptionsGrid;
    EXPECT_EQ(grid.Cells[1][G::CREATE_TYPE], c.type);
    EXPECT_EQ(grid.backColor(1, G::INPUT_VALUE), c.value);
    EXPECT_EQ(grid.backColor(1, G::OUTPUT_BITS), c.bits);
    EXPECT_EQ(grid.backColor(1, G::NUM_INTERVAL), c.interval);
    // The value is checked only where the type supplies a default or the cell is unavailable,
    // which leaves it empty; otherwise the leftover may stand.
    if (*c.valueText || c.value == U) {
      EXPECT_EQ(grid.Cells[1][G::INPUT_VALUE], c.valueText);
    }
    EXPECT_FALSE(dialog->ComboType.Visible);
    dialog->clickCell(1, G::NUM_INTERVAL);
    // Dates offer 8 interval entries, times 6 and timestamps 12; other types have just one, and
    // the combo shows only where the interval cell is not unavailable.
    EXPECT_EQ(dialog->ComboInterval.List.size(), c.intervalEntries);
    EXPECT_EQ(dialog->ComboInterval.Visible, c.interval != U);
  }
}

TEST_F(FrmMakeDataTest, EditorsOpenOnlyWhereTheTypeTakesInput) {
  Worksheet& sheet = workbook.sheet(1);
  auto dialog = open(sheet, {CellRect{1, 1, 11, 2}});
  dialog->clickCell(1, G::INPUT_VALUE);
  EXPECT_FALSE(dialog->txtValue.Visible);
  EXPECT_EQ(dialog->sbStatusBar.SimpleText, "タイプを選択してください。");

  // An empty type cell takes the first type at the first click.
  dialog->clickCell(1, G::CREATE_TYPE);
  EXPECT_TRUE(dialog->ComboType.Visible);
  EXPECT_EQ(dialog->columnOptionsGrid.Cells[1][G::CREATE_TYPE], "数値連番");

  dialog->typeInput(1, G::INPUT_VALUE, "-10");
  dialog->typeInput(1, G::NUM_INTERVAL, "2");
  dialog->clickCell(1, G::OUTPUT_BITS);
  // The first entry of the bits list puts "3" into OUTPUT_BITS.
  dialog->ComboBits.select(0);
  dialog->ComboBits_Click();
  const auto& row = dialog->columnOptionsGrid.Cells[1];
  EXPECT_EQ(row[G::INPUT_VALUE], "-10");
  EXPECT_EQ(row[G::NUM_INTERVAL], "2");
  EXPECT_EQ(row[G::OUTPUT_BITS], "3");
  // The remarks show the example with the values just typed.
  EXPECT_EQ(row[G::REMARKS], "開始値、間隔 例:[値=-10]、[間隔=2]");
  EXPECT_TRUE(dialog->gridHasFocus);

  ASSERT_TRUE(dialog->chooseType(2, "氏名"));
  dialog->clickCell(2, G::INPUT_VALUE);
  EXPECT_FALSE(dialog->txtValue.Visible);
  dialog->clickCell(2, G::REMARKS);
  EXPECT_EQ(dialog->sbStatusBar.SimpleText,
            "指定された列のフォーマットは標準です。Excelの自動計算を使いたくない場合、データ作成前に設定してください。");
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(FrmMakeDataTest, TheLongestContainedDescriptionIsGuessed) {
  ClsDataDefinationDict dict(context);
  dict.Contruct();
  const std::map<std::string, std::string> cases = {
      {"A:住所", "住所"},
      {"A:お客様住所ふりがな", "住所ふりがな"},
      {"B:最寄駅ふりがな", "最寄駅ふりがな"},
      {"C:ふりがな", "ふりがな"},
      {"D:業種大分類名称", "業種大分類名称"},
      {"E:業種大分類", "業種大分類"},
      {"F:氏名", "氏名"},
      {"G:会員E-Mail", "E-Mail"},
      {"H:顧客ID", ""},
  };
  for (const auto& [label, expected] : cases) {
    // 0 means no guess: "顧客ID" contains no description. Where several descriptions are contained,
    // as 住所 and 住所ふりがな in お客様住所ふりがな, the longest wins.
    const int16_t type = guessCreateType(label, dict);
    EXPECT_EQ(type == 0 ? std::string() : dict.GetDefinationByCreateType(type).Description(), expected) << label;
  }
}

TEST_F(FrmMakeDataTest, GuessingFillsRowsWithoutATypeReadyToRun) {
  Worksheet& sheet = workbook.sheet(1);
  const char* titles[] = {"氏名", "住所ふりがな", "単価乱数(整数・小数点数)", "備考全角漢字", "登録日付", "顧客ID"};
  for (int32_t c = 0; c < 6; ++c) sheet.setValue(1, c + 1, std::string(titles[c]));
  auto dialog = open(sheet, {CellRect{1, 1, 4, 6}});
  // A type the user has chosen is kept by guessing; only rows without a type are filled.
  ASSERT_TRUE(dialog->chooseType(1, "固定値"));  // chosen by the user: stays
  dialog->CmdGuessCreateTypes_Click();
  const auto& cells = dialog->columnOptionsGrid.Cells;
  const std::vector<std::vector<std::string>> expected = {
      {"固定値", "", "", ""},
      {"住所ふりがな", "", "", ""},
      {"乱数(整数・小数点数)", "1,100", "", ""},
      {"全角漢字", "", "3", ""},
      {"日付", "2026-12-13", "", ""},
      {"", "", "", ""},
  };
  for (size_t r = 0; r < expected.size(); ++r) {
    SCOPED_TRACE(r + 1);
    const auto& row = cells[r + 1];
    EXPECT_EQ((std::vector<std::string>{row[G::CREATE_TYPE], row[G::INPUT_VALUE], row[G::OUTPUT_BITS],
                                        row[G::NUM_INTERVAL]}),
              expected[r]);
  }
  // The guessed 全角漢字 row gets its default of 3 bits and still marks that cell as required.
  EXPECT_EQ(dialog->columnOptionsGrid.backColor(4, G::OUTPUT_BITS), kRequiredCellColour);
}

TEST_F(FrmMakeDataTest, ARunFillsTheColumnsWithRowsThatAgree) {
  Worksheet& sheet = workbook.sheet(1);
  const char* titles[] = {"番号", "氏名", "ふりがな", "性別", "郵便番号", "住所", "企業名"};
  for (int32_t c = 0; c < 7; ++c) sheet.setValue(1, c + 2, std::string(titles[c]));
  sheet.setValue(22, 2, std::string("keep"));
  auto dialog = open(sheet, {CellRect{1, 2, 21, 7}});
  // 21 selected rows minus the header row leaves 20 to generate.
  ASSERT_EQ(dialog->txtCount.Text, "20");
  dialog->CmdGuessCreateTypes_Click();
  ASSERT_TRUE(dialog->chooseType(1, "数値連番"));
  dialog->typeInput(1, G::INPUT_VALUE, "101");
  dialog->typeInput(1, G::NUM_INTERVAL, "1");

  dialog->cmdCreateData_Click();

  ASSERT_EQ(dialog->lastRunEnd(), G::RunEnd::Done);
  ASSERT_EQ(ui.messages.size(), 1u) << ui.lastMessage().text;
  EXPECT_EQ(ui.lastMessage().text, "データ作成完了しました。");
  EXPECT_EQ(dialog->sbStatusBar.SimpleText, "データ作成完了しました。");
  EXPECT_EQ(dialog->Caption, "ダミーデータ生成設定");
  EXPECT_FALSE(dialog->ProgressBarCreatingData.Visible);
  EXPECT_TRUE(app.screenUpdating());
  const std::map<std::string, std::string> readings = {{"佐藤", "さとう"}, {"鈴木", "すずき"}, {"高橋", "たかはし"},
                                                       {"翔太", "しょうた"}, {"大翔", "ひろと"}, {"美咲", "みさき"},
                                                       {"陽菜", "ひな"}};
  const std::map<std::string, std::string> sexes = {{"翔太", "男"}, {"大翔", "男"}, {"美咲", "女"}, {"陽菜", "女"}};
  const std::map<std::string, std::string> zips = {
      {"東京都渋谷区恵比寿", "1500013"}, {"京都府京都市下京区東塩小路町", "6008216"},
      {"大阪府大阪市北区梅田", "5300001"}, {"北海道札幌市中央区北五条西", "0600005"}};
  for (int32_t row = 2; row <= 21; ++row) {
    SCOPED_TRACE(row);
    // The sequence starts at 101 in row 2 with step 1, so row r holds 99 + r.
    EXPECT_EQ(text(sheet, row, 2), std::to_string(99 + row));
    const std::string name = text(sheet, row, 3);
    const size_t space = name.find(' ');
    ASSERT_NE(space, std::string::npos) << name;
    const std::string family = name.substr(0, space), given = name.substr(space + 1);
    EXPECT_EQ(text(sheet, row, 4), readings.at(family) + " " + readings.at(given));
    EXPECT_EQ(text(sheet, row, 5), sexes.at(given));
    EXPECT_EQ(text(sheet, row, 6), zips.at(text(sheet, row, 7)));
    EXPECT_FALSE(text(sheet, row, 8).empty());
    EXPECT_EQ(sheet.style(row, 2).numberFormat, "@");
  }
  // Row 22 lies below the selection: its value and its number format stay as they were, since the
  // text format "@" goes only on written rows.
  EXPECT_EQ(text(sheet, 22, 2), "keep");
  EXPECT_NE(sheet.style(22, 2).numberFormat, "@");
  // 20 data rows by 7 columns gives 140 cells.
  EXPECT_EQ(dialog->cellsWritten(), 20 * 7);
}

TEST_F(FrmMakeDataTest, EachDialogWritesIntoItsOwnSheetAndColumns) {
  Worksheet& first = workbook.sheet(1);
  Worksheet& second = workbook.addSheet(nullptr);
  auto one = open(first, {CellRect{1, 2, 4, 1}});
  // The second dialog is opened last, which leaves its sheet active and its columns E and F, 5 and
  // 6, as its own.
  auto two = open(second, {CellRect{1, 5, 4, 2}});
  ASSERT_TRUE(one->chooseType(1, "固定値"));
  one->typeInput(1, G::INPUT_VALUE, "一");
  // The second dialog loaded last, on another sheet; the first still runs where it was opened.
  second.activate();
  one->cmdCreateData_Click();
  ASSERT_EQ(one->lastRunEnd(), G::RunEnd::Done);
  for (int32_t row = 2; row <= 4; ++row) {
    EXPECT_EQ(text(first, row, 2), "一");
    EXPECT_EQ(text(second, row, 2), "");
    EXPECT_EQ(text(second, row, 5), "");
  }
  // Running the first dialog leaves the second's target columns unchanged.
  EXPECT_EQ(two->targetColumns(), (std::vector<int32_t>{5, 6}));
}

TEST_F(FrmMakeDataTest, SeveralSelectedSheetsAreFilledOnlyWhenTheUserSaysSo) {
  for (Answer answer : {Answer::No, Answer::Yes}) {
    SCOPED_TRACE(answer == Answer::Yes ? "yes" : "no");
    Worksheet& own = workbook.addSheet(nullptr);
    Worksheet& other = workbook.addSheet(nullptr);
    auto dialog = open(own, {CellRect{1, 1, 3, 1}});
    ASSERT_TRUE(dialog->chooseType(1, "固定値"));
    dialog->typeInput(1, G::INPUT_VALUE, "x");
    workbook.setSelectedSheets({&own, &other});
    ui.answers.push_back(answer);
    dialog->cmdCreateData_Click();
    // The question is second to last, because the completion message follows it.
    EXPECT_EQ(ui.messages.at(ui.messages.size() - 2).text,
              "複数のシートが選択されています。複数のシートにデータを作成しますか。");
    EXPECT_EQ(text(own, 2, 1), "x");
    EXPECT_EQ(text(other, 2, 1), answer == Answer::Yes ? "x" : "");
  }
}

TEST_F(FrmMakeDataTest, EscapeStopsTheRunKeepingTheColumnsWritten) {
  Worksheet& sheet = workbook.sheet(1);
  auto dialog = open(sheet, {CellRect{1, 1, 6, 3}});
  ASSERT_TRUE(dialog->chooseType(1, "固定値"));
  dialog->typeInput(1, G::INPUT_VALUE, "a");
  ASSERT_TRUE(dialog->chooseType(2, "銀行名"));
  ASSERT_TRUE(dialog->chooseType(3, "支店名"));
  // Column A's five rows are polled one by one, then each grid row once; the press comes at the
  // end of the first bank column.
  ui.escapePresses.assign(8, false);
  // Eight polls come back false and the ninth reports the press.
  ui.escapePresses.push_back(true);
  ui.answers.push_back(Answer::Yes);
  dialog->cmdCreateData_Click();
  // A stopped run keeps what it already wrote: column A and the first bank column are filled, and
  // the branch column stays empty.
  EXPECT_EQ(dialog->lastRunEnd(), G::RunEnd::Stopped);
  EXPECT_EQ(ui.lastMessage().text, "データ作成完了しました。");
  EXPECT_EQ(text(sheet, 2, 1), "a");
  EXPECT_FALSE(text(sheet, 2, 2).empty());
  EXPECT_EQ(text(sheet, 2, 3), "");
  EXPECT_TRUE(context.session.progressCancelled);
}

TEST_F(FrmMakeDataTest, RefusedInputsAreSaidInTheStatusBarAndABox) {
  Worksheet& sheet = workbook.sheet(1);
  auto dialog = open(sheet, {CellRect{1, 1, 6, 1}});
  ASSERT_TRUE(dialog->chooseType(1, "日付"));
  // An empty start value for a date cannot be read, so the run is refused before anything is
  // written.
  dialog->typeInput(1, G::INPUT_VALUE, "");
  dialog->cmdCreateData_Click();
  EXPECT_EQ(dialog->lastRunEnd(), G::RunEnd::Refused);
  EXPECT_EQ(dialog->sbStatusBar.SimpleText, "正しいフォーマットの日付を入力してください。");
  EXPECT_EQ(ui.lastMessage().icon, MessageIcon::Error);
  // After the refusal, focus goes back to the grid, where the bad input is.
  EXPECT_TRUE(dialog->gridHasFocus);
  EXPECT_EQ(text(sheet, 2, 1), "");

  dialog->txtCount.Text = "";
  dialog->cmdCreateData_Click();
  EXPECT_EQ(ui.lastMessage().text, "作成データ件数を入力してください。");
  // A missing count moves focus to the count box, not to the grid.
  EXPECT_TRUE(dialog->txtCount.HasFocus);
}

TEST_F(FrmMakeDataTest, TheSampleSheetGetsEveryTypeGuessedFromItsOwnTitle) {
  Worksheet& sheet = workbook.sheet(1);
  auto dialog = open(sheet, {CellRect{1, 1, 3, 2}});
  ui.answers.push_back(Answer::Yes);
  // The queued Yes answers the question of whether to make sample data without changing the
  // options.
  dialog->CmdCreateSample_Click();
  Worksheet& sample = workbook.activeSheet();
  ASSERT_NE(&sample, &sheet);
  // The sample sheet is inserted before the sheet that was active, so it becomes sheet 1.
  EXPECT_EQ(workbook.sheet(1).name(), sample.name());  // before the sheet that was active
  ASSERT_EQ(dialog->columnOptionsGrid.Rows(), kCreateTypeCount + 1);
  for (int16_t type = 1; type <= kCreateTypeCount; ++type) {
    const std::string description(catalogue::kCreateTypes[static_cast<size_t>(type) - 1].description);
    EXPECT_EQ(text(sample, 1, type), description);
    EXPECT_EQ(dialog->columnOptionsGrid.Cells[static_cast<size_t>(type)][G::CREATE_TYPE], description);
    EXPECT_EQ(dialog->columnOptionsGrid.Cells[static_cast<size_t>(type)][G::ROW_NUM], std::to_string(type));
  }
  // The sample run uses 10 rows, so with the titles in row 1, data goes into rows 2 to 11 and row
  // 12 stays empty.
  EXPECT_EQ(dialog->txtCount.Text, "10");
  EXPECT_EQ(ui.messages.at(0).text, "データ生成オプション変更なしでサンプルデータを作成しますか。");
  ASSERT_EQ(dialog->lastRunEnd(), G::RunEnd::Done) << ui.lastMessage().text;
  for (int16_t type = 1; type <= kCreateTypeCount; ++type)
    if (type != static_cast<int16_t>(CreateTypes::FIXED_VALUE)) {
      // The fixed-value column is skipped, because no value was given for it.
      EXPECT_FALSE(text(sample, 11, type).empty()) << type;
    }
  EXPECT_EQ(text(sample, 12, 1), "");
}

TEST_F(FrmMakeDataTest, SettingsAreWrittenOnClosingAndReadOnLoading) {
  Worksheet& sheet = workbook.sheet(1);
  auto dialog = open(sheet, {CellRect{1, 1, 1, 1}});
  dialog->txtCount.Text = "250";
  dialog->optTxt.Value = false;
  dialog->optStandard.Value = true;
  dialog->Left = 120;
  // Unloading writes the options under the "frmMakeData" section; booleans are stored as "True".
  dialog->Form_Unload();
  EXPECT_EQ(settings.get("frmMakeData", "txtCount"), "250");
  EXPECT_EQ(settings.get("frmMakeData", "optStandard"), "True");
  EXPECT_EQ(settings.get("frmMakeData", "FrmMakeDataLeft"), "120");
  EXPECT_FALSE(dialog->Loaded);

  Worksheet& table = workbook.addSheet(nullptr);
  makeTableSheet(table);
  auto again = open(table, {CellRect{2, 1, 1, 1}});
  // The stored count of 250 gives way to the count taken from the selection, while the option
  // buttons come back from the settings.
  EXPECT_EQ(again->txtCount.Text, "1");  // one row selected
  EXPECT_FALSE(again->optTxt.Value);
  EXPECT_TRUE(again->optStandard.Value);
  again->Width = 5000;
  again->Height = 5000;
  again->Form_Resize();
  // Sizes below the minimum are raised: the width to 10000, with the grid 200 narrower; the grid
  // height follows a form height of 8000, less 720 and 850.
  EXPECT_EQ(again->Width, 10000);
  EXPECT_EQ(again->columnOptionsGrid.Width, 9800);
  EXPECT_EQ(again->columnOptionsGrid.Height, 8000 - 720 - 850);
}

// The command opens a dialog of its own on the active sheet's selection each time; a cell being
// edited refuses it with the command's message, and without a workbook it does nothing.
TEST_F(FrmMakeDataTest, TheCommandOpensADialogOnTheSelection) {
  Connect connect(context);
  connect.OnConnection(app, 1);
  registerMakeDataCommands(connect);
  std::vector<frmMakeData*> shown;
  // Each dialog the command shows is recorded here, so the tests can tell separate dialogs apart.
  ui.onDialog = [&](OwnedWindow& dialog) { shown.push_back(dynamic_cast<frmMakeData*>(&dialog)); };
  Worksheet& first = workbook.sheet(1);
  first.setValue(1, 3, std::string("氏名"));
  first.setSelection({CellRect{1, 2, 5, 2}});
  EXPECT_EQ(connect.runCommand("btnMakeDataSelectedColumn"), CommandOutcome::Done);
  Worksheet& second = workbook.addSheet(nullptr);
  second.setSelection({CellRect{3, 4, 2, 1}});
  EXPECT_EQ(connect.runCommand("make-data"), CommandOutcome::Done);
  ASSERT_EQ(shown.size(), 2u);
  ASSERT_NE(shown[0], shown[1]);
  EXPECT_TRUE(shown[0]->Visible);
  // Column B has no header text, so its label is the letter alone.
  EXPECT_EQ(shown[0]->txtColumns.Text, "B - C:氏名");
  EXPECT_EQ(shown[0]->dialogSheetName(), first.name());
  EXPECT_EQ(shown[1]->targetColumns(), std::vector<int32_t>{4});
  EXPECT_EQ(shown[1]->dialogSheetName(), second.name());

  app.setCellEditMode(true);
  // While a cell is being edited, the command fails with a message and shows no dialog.
  EXPECT_EQ(connect.runCommand("btnMakeDataSelectedColumn"), CommandOutcome::Failed);
  EXPECT_EQ(ui.lastMessage().text, "編集中では操作できません。");
  EXPECT_EQ(shown.size(), 2u);
  app.setCellEditMode(false);

  workbook.close();
  // With no workbook open, the command still reports Done but shows no dialog.
  EXPECT_EQ(connect.runCommand("btnMakeDataSelectedColumn"), CommandOutcome::Done);
  EXPECT_EQ(shown.size(), 2u);
}

}  // namespace
}  // namespace tabrix
