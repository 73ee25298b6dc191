// A long column is made in chunks on a second thread while the calling thread writes the chunk
// before: the values, the draws, ESC and failures must come out as when one thread does it all.

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "dummydata/make_data_run.h"
#include "tests/dummydata/dictionary_fixture.h"
#include "tests/dummydata/generator_fixture.h"
#include "tests/support/temp_folder.h"

namespace tabrix::testing {
namespace {

using D = ClsDataDefinationDict;

// Small chunks, so that a few dozen rows make many of them.
constexpr int32_t kChunk = 4;

class ColumnChunksTest : public GeneratorTest {
 protected:
  // The texts `generator` gives over `rows` rows from `seed`, made on one thread or in chunks,
  // and the draw that follows, which shows that both drew the same number of values.
  std::pair<std::vector<std::string>, float> made(Generator generator, const std::string& value,
                                                  const std::string& bits, const std::string& interval, int32_t rows,
                                                  int32_t chunkRows) {
    Worksheet& fresh = app.addWorkbook().sheet(1);
    context.random.seed(99);
    dict.setColumnChunkRows(chunkRows);
    (dict.*generator)(value, bits, interval, fresh, kFirstRow, kFirstRow + rows - 1, kColumn, true);
    std::vector<std::string> texts;
    for (int32_t row = kFirstRow; row < kFirstRow + rows; ++row) texts.push_back(cellText(fresh.value(row, kColumn)));
    EXPECT_TRUE(isEmpty(fresh.value(kFirstRow + rows, kColumn)));
    return {texts, context.random.nextSingle()};
  }
};

TEST_F(ColumnChunksTest, ChunkedColumnsEqualColumnsMadeOnOneThreadAtEveryChunkBoundary) {
  // The expected values are those of the same run on one thread.
  const GeneratorCase cases[] = {
      {"serial", &D::GenerateSerialNumber, "5", "4", "3", {}},
      {"hiragana", &D::GenerateHiragana, "", "<=6", "", {}},
      {"special characters typed with an apostrophe", &D::GenerateSpecialChars, "'", "3", "", {}},
      {"e-mail", &D::GenerateEmail, "", "", "", {}},
      {"random dates", &D::GenerateDate, "2013/06/15", "", "", {}},
      {"random time steps", &D::GenerateTime, "10:00", "", "<90分", {}},
      {"value list", &D::GenerateFromList, "a,b,c", "", "", {}},
      {"random range", &D::GenerateRandomNumber, "1,1000", "", "", {}},
      {"ip address", &D::GenerateIPAddress, "10.0.0.1,10.0.3.255", "", "", {}},
  };
  for (const GeneratorCase& c : cases) {
    for (int32_t rows : {0, 1, kChunk - 1, kChunk, kChunk + 1, 2 * kChunk - 1, 2 * kChunk, 2 * kChunk + 1, 37}) {
      SCOPED_TRACE(std::string(c.name) + ", rows " + std::to_string(rows));
      const auto oneThread = made(c.generator, c.value, c.bits, c.interval, rows, 0);
      const auto chunked = made(c.generator, c.value, c.bits, c.interval, rows, kChunk);
      EXPECT_EQ(chunked.first, oneThread.first);
      EXPECT_EQ(chunked.second, oneThread.second);
    }
  }
}

TEST_F(ColumnChunksTest, TheCellsGoToTheSheetOnTheCallingThreadAndTheValuesAreMadeOnAnother) {
  dict.setColumnChunkRows(kChunk);
  const auto caller = std::this_thread::get_id();
  std::vector<std::thread::id> makers;
  std::vector<int32_t> written;
  ASSERT_TRUE(dict.fillColumn(
      sheet, kFirstRow, kFirstRow + 9, kColumn, D::EscPolling::Never,
      [&](int32_t i, CellValue& cell) {
        makers.push_back(std::this_thread::get_id());
        cell = static_cast<double>(i);
      },
      [&](int32_t rows) {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        written.push_back(rows);
      }));
  EXPECT_EQ(written, (std::vector<int32_t>{4, 8, 10}));
  ASSERT_EQ(makers.size(), 10u);
  for (std::thread::id maker : makers) EXPECT_NE(maker, caller);
  EXPECT_EQ(texts(10), (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));
}

// Asking the user lets the host run other work, such as another dialog's run drawing from the same
// random source: nothing is made meanwhile.
TEST_F(ColumnChunksTest, NothingIsMadeWhileTheCallingThreadReportsOrAsks) {
  // Chunks long enough that a worker running on would still be making one.
  constexpr int32_t kLongChunk = 2048;
  dict.setColumnChunkRows(kLongChunk);
  std::atomic<int> making{0};
  int reports = 0;
  ASSERT_TRUE(dict.fillColumn(
      sheet, kFirstRow, kFirstRow + 4 * kLongChunk - 1, kColumn, D::EscPolling::EachRow,
      [&](int32_t, CellValue& cell) {
        ++making;
        cell = static_cast<double>(dict.r());
        --making;
      },
      [&](int32_t) {
        EXPECT_EQ(making.load(), 0);
        context.random.nextSingle();  // as a run started meanwhile would
        ++reports;
      }));
  EXPECT_EQ(reports, 4);
}

// What the column held before, with a formula and a typed apostrophe among it.
class StoppedColumnTest : public GeneratorTest {
 protected:
  static constexpr int32_t kRows = 40;
  StoppedColumnTest() { dict.setColumnChunkRows(kChunk); }
  void expectUnchanged() {
    std::vector<std::string> expected(kRows, "keep");
    expected[1] = cellText(before[1]);
    expected[2] = cellText(before[2]);
    EXPECT_EQ(texts(kRows), expected);
    EXPECT_EQ(sheet.formula(kFirstRow + 2, kColumn), formulaBefore);
    EXPECT_TRUE(isEmpty(sheet.value(kFirstRow + kRows, kColumn)));
  }
  // Made before the constructor's body, as the members are.
  std::vector<CellValue> before = [this] {
    prefill(kRows, "keep");
    sheet.setValue(kFirstRow + 1, kColumn, std::string("''quoted"));
    sheet.setFormula(kFirstRow + 2, kColumn, "=1+1");
    return std::vector<CellValue>{sheet.value(kFirstRow, kColumn), sheet.value(kFirstRow + 1, kColumn),
                                  sheet.value(kFirstRow + 2, kColumn)};
  }();
  std::string formulaBefore = sheet.formula(kFirstRow + 2, kColumn);
};

TEST_F(StoppedColumnTest, EscAnsweredYesHalfWayLeavesTheColumnAsItWas) {
  ui.escapePresses = {false, false, false, true};
  ui.answers = {Answer::Yes};
  run(&D::GenerateHiragana, "", "3", "", kRows);
  expectUnchanged();
  EXPECT_TRUE(context.session.progressCancelled);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.lastMessage().text, "中断キーが押されました。\r終了しますか？");
}

TEST_F(StoppedColumnTest, EscAnsweredNoGoesOnToTheLastRow) {
  ui.escapePresses = {false, true};
  ui.answers = {Answer::No};
  const std::vector<std::string> values = run(&D::GenerateFixedValue, "x", "", "", kRows);
  EXPECT_EQ(values, std::vector<std::string>(kRows, "x"));
  EXPECT_FALSE(context.session.progressCancelled);
}

TEST_F(StoppedColumnTest, AValueListAsksOnceAfterItsLastRow) {
  ui.escapePresses = {false, true};
  run(&D::GenerateFromList, "a", "", "", kRows);
  EXPECT_EQ(ui.escapePresses.size(), 1u);
  EXPECT_EQ(texts(kRows), std::vector<std::string>(kRows, "a"));

  ui.escapePresses = {true};
  ui.answers = {Answer::Yes};
  prefill(kRows, "keep");
  run(&D::GenerateFromList, "b", "", "", kRows);
  EXPECT_EQ(texts(kRows), std::vector<std::string>(kRows, "keep"));
  EXPECT_TRUE(context.session.progressCancelled);
}

TEST_F(StoppedColumnTest, AFailureHalfWayIsReportedAndLeavesTheColumnAsItWas) {
  // The counter passes the largest 32-bit integer at the ninth row, in the third chunk.
  run(&D::GenerateSerialNumber, "2147483640", "", "1", kRows);
  expectUnchanged();
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_NE(ui.lastMessage().text.find("GenerateSerialNumber"), std::string::npos);
}

TEST_F(StoppedColumnTest, AFailureOfTheRowValueReachesTheCallerAsItWasThrown) {
  context.ui = nullptr;
  for (int32_t failingRow : {0, kChunk - 1, kChunk, kRows - 1}) {
    SCOPED_TRACE(failingRow);
    EXPECT_THROW(dict.fillColumn(sheet, kFirstRow, kFirstRow + kRows - 1, kColumn, D::EscPolling::EachRow,
                                 [&](int32_t i, CellValue& cell) {
                                   if (i == failingRow) throw std::length_error("row");
                                   cell = std::string("new");
                                 }),
                 std::length_error);
    expectUnchanged();
  }
}

// A whole run of the make-data dialog over every kind of column: the same seed gives the same
// sheet whether the columns are made in chunks or not.
TEST(ChunkedMakeDataRun, GivesTheSameSheetAsARunOnOneThread) {
  TempFolder folder;
  writeSmallSampleFiles(folder);
  MakeDataInputs inputs;
  inputs.dataStartRow = "3";
  inputs.count = "45";
  inputs.rows = {{"氏名", "", "", ""},         {"ふりがな", "", "", ""},   {"住所", "", "", ""},
                 {"郵便番号", "", "", ""},     {"性別", "", "", ""},       {"企業名", "", "", ""},
                 {"携帯", "", "", ""},         {"銀行名", "", "", ""},     {"数値連番", "1", "", "1"},
                 {"日付", "2024-01-01", "", ""}, {"ひらがな", "", "<=8", ""}};
  for (int32_t c = 1; c <= static_cast<int32_t>(inputs.rows.size()); ++c) inputs.targetColumns.push_back(c);
  inputs.firstColumn = 1;
  inputs.lastColumn = static_cast<int32_t>(inputs.rows.size());

  auto runWith = [&](int32_t chunkRows) {
    MemoryApplication app;
    Worksheet& sheet = app.addWorkbook().sheet(1);
    Context context;
    context.random.seed(5);
    ClsDataDefinationDict dict(context);
    dict.Contruct();
    dict.setColumnChunkRows(chunkRows);
    SampleDictionaries lists(folder.str());
    CompanyNames companies;
    MakeDataRun run(context, dict, lists, companies);
    EXPECT_TRUE(run.fill({&sheet}, inputs, {}));
    EXPECT_EQ(run.cellsWritten(), 45 * 11);
    std::vector<std::string> cells;
    for (int32_t row = 1; row <= 49; ++row)
      for (int32_t column = 1; column <= inputs.lastColumn; ++column) cells.push_back(cellText(sheet.value(row, column)));
    return cells;
  };
  const std::vector<std::string> oneThread = runWith(0);
  EXPECT_EQ(oneThread[1 * 11], "");  // row 2, above the data
  EXPECT_NE(oneThread[2 * 11], "");
  EXPECT_EQ(runWith(kChunk), oneThread);
  EXPECT_EQ(runWith(7), oneThread);
}

}  // namespace
}  // namespace tabrix::testing
