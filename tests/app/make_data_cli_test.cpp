// `tabrix make-data` run as a user runs it: grid rows from options, a seeded run whose values are
// pinned, refused inputs as wrong usage that leave the file alone, and rows that a database takes.

#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <string>
#include <vector>

#include "platform/terminal/terminal_ui.h"
#include "tests/app/demo_command_line.h"

namespace tabrix {
namespace {

// A workbook with one sheet of column titles in row 1, B to G.
void writeTitledWorkbook(const std::string& path) {
  // Each call builds a new in-memory workbook and overwrites the file. Calling it again therefore
  // puts back a sheet that holds only the titles, whatever earlier runs wrote below them.
  MemoryApplication app;
  Workbook& workbook = app.addWorkbook();
  Worksheet& sheet = workbook.sheet(1);
  sheet.setName("顧客");
  const char* titles[] = {"番号", "氏名", "ふりがな", "郵便番号", "住所", "登録日"};
  // Column c + 2 puts the six titles in columns 2 to 7, which are B to G, all on row 1.
  for (int32_t c = 0; c < 6; ++c) sheet.setValue(1, c + 2, std::string(titles[c]));
  // In a void helper, ASSERT only returns from the helper. A failed save is recorded, but the
  // calling test carries on.
  ASSERT_TRUE(xlsx::saveWorkbook(workbook, path).saved);
}

// Rows `first`..`last` of columns B to G, each row's cells joined by "|".
std::vector<std::string> rowsOf(const std::string& path, int32_t first, int32_t last) {
  MemoryApplication app;
  auto opened = xlsx::openWorkbook(app, path);
  // EXPECT rather than ASSERT, because this function returns a value. A failed open records the
  // failure and yields an empty vector, so the caller's comparison fails as well.
  EXPECT_TRUE(opened.ok());
  std::vector<std::string> rows;
  if (!opened.ok()) return rows;
  Worksheet& sheet = opened.workbook->sheet("顧客");
  for (int32_t row = first; row <= last; ++row) {
    std::string line;
    // The bar goes before every cell except the first, so six cells give five bars. A row with no
    // values comes out as "|||||".
    for (int32_t c = 2; c <= 7; ++c) line += (c > 2 ? "|" : "") + sheet.text(row, c);
    rows.push_back(line);
  }
  return rows;
}

class MakeDataCommandLine : public CommandLineTest {
 protected:
  MakeDataCommandLine() : CommandLineTest("makedata") {}
  // Every test starts from a freshly saved titled workbook, so the bytes compared later are the
  // bytes of this file.
  void SetUp() override { writeTitledWorkbook(book_); }

  std::vector<std::string> seededRun() {
    // The fixed seed pins the random names and addresses. -r B1:G1 is the title row, and the four
    // rows are written below it. B counts up from 101 by 1, and G runs by day from 2024-04-01. The
    // pinned rows show this as 101 to 104 and 04-01 to 04-04.
    return {"--quiet", "--seed", "7", "-w", book_, "-s", "顧客", "-r", "B1:G1", "make-data", "--count", "4",
            "--column", "B=数値連番;値=101;間隔=1", "--column", "C=氏名", "--column", "D=ふりがな",
            "--column", "E=郵便番号", "--column", "F=住所", "--column", "G=日付;値=2024-04-01;間隔=1日"};
  }
  // Reads the whole file as binary, so a byte-for-byte comparison shows whether a run wrote the
  // file at all.
  std::string fileBytes() const {
    std::ifstream in(book_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::string book_ = dir_.file("book.xlsx");
};

TEST_F(MakeDataCommandLine, ASeededRunGivesTheSameRowsEveryTime) {
  ASSERT_EQ(run(seededRun()), kExitDone) << err_.str();
  EXPECT_NE(err_.str().find("シート「顧客」の 6 列に 4 行のダミーデータを作成しました。"), std::string::npos) << err_.str();
  // Reads rows 2 to 6: the four data rows under the titles, plus one more row to show that nothing
  // is written past the count.
  const std::vector<std::string> first = rowsOf(book_, 2, 6);
  const std::vector<std::string> pinned = {
      "101|大野 文瀬|おおの あやせ|170-0002|東京都豊島区巣鴨|2024-04-01",
      "102|矢野 佳史|やの よしじ|840-0801|佐賀県佐賀市駅前中央|2024-04-02",
      "103|吉井 幸世|よしい ゆきよ|131-0045|東京都墨田区押上|2024-04-03",
      "104|神谷 克行|かみや かつゆき|020-0034|岩手県盛岡市盛岡駅前通|2024-04-04",
      "|||||",  // the row after the count stays empty
  };
  EXPECT_EQ(first, pinned);

  // Restores the titles-only file so the second run starts from the same state. Identical rows
  // then show that the seed alone fixes the values.
  writeTitledWorkbook(book_);
  ASSERT_EQ(run(seededRun()), kExitDone) << err_.str();
  EXPECT_EQ(rowsOf(book_, 2, 6), first);
}

// Ctrl+C pressed while the columns are made, and the stop confirmed: a half-filled sheet is not
// saved as if it were complete.
TEST_F(MakeDataCommandLine, AStoppedRunExitsThreeAndLeavesTheFileAsItWas) {
  const std::string before = fileBytes();
  std::vector<std::string> args = seededRun();
  // The "y" answer is put before the other global options. It confirms the stop when the run asks
  // about the interrupt.
  args.insert(args.begin(), {"--answers", "y"});
  TerminalUserInterface::installInterruptHandler();
  // The signal is raised before run() is called, so the interrupt is already present when the run
  // starts. The test does not depend on timing.
  std::raise(SIGINT);
  EXPECT_EQ(run(args), kExitStopped) << err_.str();
  EXPECT_NE(err_.str().find("中断キーが押されました。"), std::string::npos) << err_.str();
  EXPECT_NE(err_.str().find("中止したため、ブック「" + book_ + "」は保存していません"), std::string::npos) << err_.str();
  // A confirmed stop must not save, so the file bytes match the snapshot taken before the run.
  EXPECT_EQ(fileBytes(), before);
}

TEST_F(MakeDataCommandLine, RefusedInputsAreWrongUsageAndLeaveTheFileAsItWas) {
  struct Case {
    std::vector<std::string> options;
    const char* message;
  };
  // Each case adds its options after the same base arguments, so only the listed option differs
  // between cases. The last case has no options at all, so no column gets a type.
  const Case cases[] = {
      {{"--count", "0", "--column", "C=氏名"}, "作成データ件数に0より大きい数値を入力してください。"},
      {{"--count", "二", "--column", "C=氏名"}, "作成データ件数に数値を入力してください。"},
      {{"--start-row", "0", "--column", "C=氏名"}, "データ開始行に0より大きい数値を入力してください。"},
      {{"--column", "G=日付;値=あした"}, "正しいフォーマットの日付を入力してください。"},
      {{"--column", "B=数値連番;値=1;桁数=<3;間隔=1"}, "連番の桁数を指定する場合、桁数に数値のみ入力できます。"},
      {{"--column", "B=文字列＋連番;値=ID;間隔=3日"}, "日付、時間の場合のみ時間間隔が選択できます。"},
      {{"--column", "B=全角漢字;桁数=1000"}, "[1行目,桁数列]に入力した数値が大きすぎます。"},
      {{"--column", "C=名前"}, "タイプ「名前」はありません"},
      {{"--column", "C=氏名;値=1"}, "タイプ「氏名」には値を指定できません"},
      {{"--column", "Z=氏名"}, "列 Z は -r の範囲（B1:G1）の外です。"},
      {{"--column", "C=氏名", "--format", "number"}, "--format には text（文字列）か keep（今のまま）を指定してください"},
      {{}, "--column、--grid または --guess で列のタイプを指定してください"},
  };
  const std::string before = fileBytes();
  for (const Case& c : cases) {
    // Without the trace, a failure would not show which case it came from. The expected message
    // identifies the case.
    SCOPED_TRACE(c.message);
    std::vector<std::string> args = {"--quiet", "-w", book_, "-s", "顧客", "-r", "B1:G1", "make-data"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    EXPECT_EQ(run(args), kExitUsage);
    EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
    // The check runs after every case, so one snapshot taken before the loop catches any single
    // case that writes the file.
    EXPECT_EQ(fileBytes(), before);
  }
  // This run has no -s and no -r. It is refused for the missing range, even though its column spec
  // is valid.
  EXPECT_EQ(run({"--quiet", "-w", book_, "make-data", "--column", "B=氏名"}), kExitUsage);
  EXPECT_NE(err_.str().find("-r で対象の列の範囲を指定してください"), std::string::npos) << err_.str();
}

TEST_F(MakeDataCommandLine, GridRowsComeFromACsvFileAndTheGuess) {
  const std::string grid = dir_.file("grid.csv");
  // The grid has a header row and then one row per column. The G value "月,水,金" is quoted because
  // it contains commas, and the quotes keep it as one field. The empty cells after it leave the
  // digits and the interval unset.
  std::ofstream(grid) << "列,タイプ,値,桁数,間隔\nB,文字列＋連番,ID-,8,1\nG,値リストから,\"月,水,金\",,\n";
  ASSERT_EQ(run({"--quiet", "--seed", "1", "-w", book_, "-s", "顧客", "-r", "B1:G1", "make-data", "--count", "3",
                 "--grid", grid, "--guess", "--format", "keep"}),
            kExitDone)
      << err_.str();
  const std::vector<std::string> rows = rowsOf(book_, 2, 4);
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i]);
    // For the first row the expected text is "ID-00001". That is eight characters including the
    // prefix, matching the 8 in the grid's digits column.
    EXPECT_EQ(rows[i].substr(0, rows[i].find('|')), "ID-0000" + std::to_string(i + 1));
    const std::string last = rows[i].substr(rows[i].rfind('|') + 1);
    EXPECT_TRUE(last == "月" || last == "水" || last == "金");
    // 氏名, ふりがな, 郵便番号 and 住所 were guessed from their titles.
    EXPECT_EQ(std::count(rows[i].begin(), rows[i].end(), '|'), 5);
    EXPECT_EQ(rows[i].find("||"), std::string::npos);
  }
}

// Columns of the range left without a type stay as they were and are not counted as filled.
TEST_F(MakeDataCommandLine, TheDoneLineCountsOnlyTheColumnsThatGotAType) {
  // This run has no --quiet, and only C and E get a type. B, D, F and G are left as they were.
  ASSERT_EQ(run({"--seed", "3", "-w", book_, "-s", "顧客", "-r", "B1:G1", "make-data", "--count", "2", "--column",
                 "C=氏名", "--column", "E=郵便番号"}),
            kExitDone)
      << err_.str();
  EXPECT_NE(err_.str().find("シート「顧客」の 2 列に 2 行のダミーデータを作成しました。"), std::string::npos) << err_.str();
  // B got no type, so its cell stays empty and every row begins with the separator.
  for (const std::string& row : rowsOf(book_, 2, 3)) EXPECT_EQ(row.substr(0, 1), "|") << row;
}

TEST_F(MakeDataCommandLine, TheTypesAreListedWithTheirInputs) {
  ASSERT_EQ(run({"make-data", "--types"}), kExitDone) << err_.str();
  const std::string listed = out_.str();
  // 71 line breaks pin the length of the whole listing. The entries are numbered up to 70, which
  // the IP address check below confirms.
  EXPECT_EQ(std::count(listed.begin(), listed.end(), '\n'), 71);
  // Each entry is tab-separated: number, type name, three columns saying whether each input is
  // required, optional or not taken, then an example.
  EXPECT_NE(listed.find("1\t数値連番\t必須\t任意\t必須\t開始値、間隔 例:[値=-10]、[間隔=2]\n"), std::string::npos);
  EXPECT_NE(listed.find("70\tIPアドレス\t任意\t－\t－\t"), std::string::npos);
}

class MakeDataOnTheDemo : public DemoCommandLine {};

// A table with Japanese column names, loaded as a table sheet, filled by guessing from its
// titles, and written to the database: every row is taken.
TEST_F(MakeDataOnTheDemo, GuessedRowsGoIntoTheTableThroughAddData) {
  // "E-Mail" needs quotes because of its hyphen. The other names are plain identifiers, even
  // though they are in Japanese.
  execute("CREATE TABLE 会員 (会員番号 INTEGER PRIMARY KEY, 氏名 TEXT NOT NULL, ふりがな TEXT, 性別 TEXT, "
          "郵便番号 TEXT, 住所 TEXT, 携帯 TEXT, \"E-Mail\" TEXT, 企業名 TEXT)");
  const std::string book = dir_.file("members.xlsx");
  // --definitions loads the table's definition into a sheet named after the table. The make-data
  // run then addresses that sheet as -s 会員.
  ASSERT_EQ(run({"--quiet", "--yes", "-w", book, "select-table", "--tables", "会員", "--definitions"}), kExitDone)
      << err_.str();
  // A2:I2 covers all nine columns. --guess types the columns from their names. The explicit A
  // column counts 1, 2, 3 and so on, so the 300 primary keys are distinct.
  ASSERT_EQ(run({"--quiet", "--seed", "5", "-w", book, "-s", "会員", "-r", "A2:I2", "make-data", "--count", "300",
                 "--guess", "--column", "A=数値連番;値=1;間隔=1"}),
            kExitDone)
      << err_.str();
  ASSERT_EQ(run({"--quiet", "--yes", "-w", book, "-s", "会員", "add-data"}), kExitDone) << err_.str();

  EXPECT_EQ(column("SELECT COUNT(*) FROM 会員"), std::vector<std::string>{"300"});
  // Each LIKE underscore matches exactly one character. For example, '___-____' accepts
  // "170-0002". All 300 rows must pass every pattern at once.
  EXPECT_EQ(column("SELECT COUNT(*) FROM 会員 WHERE 氏名 LIKE '% %' AND 性別 IN ('男', '女') AND "
                   "郵便番号 LIKE '___-____' AND 住所 <> '' AND 携帯 LIKE '0_0-____-____' AND \"E-Mail\" LIKE '%@%' "
                   "AND 企業名 <> ''"),
            std::vector<std::string>{"300"});
  // The keys run from 1 to 300 with no offset, following the A column's start value of 1 and
  // interval of 1.
  EXPECT_EQ(column("SELECT MIN(会員番号) || '-' || MAX(会員番号) FROM 会員"), std::vector<std::string>{"1-300"});
}

}  // namespace
}  // namespace tabrix
