// get-logical-names from the command line, as a user runs it: a workbook with a table sheet, a
// mapping workbook in either format, and the names found in the saved workbook afterwards.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "frontend/workbook_file.h"
#include "platform/host_error.h"
#include "platform/memory/memory_application.h"
#include "platform/spreadsheet.h"
#include "platform/xlsx/xlsx_file.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"

namespace tabrix {
namespace {

// Checks the mapping workbooks first on their own, then the get-logical-names command run in
// process over a workbook made in SetUp. FileWorkbooks must read the .xls and .xlsx fixtures into
// the same cells. Any path it cannot read must throw a HostError naming that path and leave no
// workbook open. LogicalNamesCommand saves a two-sheet workbook into a temporary folder, runs the
// command through runCommandLine with both streams captured, and reopens the saved file to read
// rows 1 to 3. Before each case the original bytes are written back, so only settings remembered
// under the config folder carry over from one run to the next.
const std::string kFixtures = std::string(TABRIX_FIXTURES) + "/mapping/";

// Both files hold the same cells (tests/fixtures/mapping/make_mapping_workbooks.py).
TEST(MappingWorkbookFiles, ReadTheSameCellsFromEitherFormat) {
  // Each format gets its own MemoryApplication and FileWorkbooks, so a workbook left over from one
  // format cannot satisfy the other's checks.
  for (const char* name : {"mapping.xls", "mapping.xlsx"}) {
    SCOPED_TRACE(name);
    MemoryApplication app;
    FileWorkbooks files;
    Workbook& book = files.openWorkbook(app, kFixtures + name);
    ASSERT_EQ(book.sheetCount(), 2);
    EXPECT_EQ(book.sheet(1).name(), "定義");
    EXPECT_EQ(book.sheet(2).name(), "別表");
    EXPECT_EQ(book.path(), kFixtures + name);
    // A workbook just opened from a file must count as saved, with the path it was opened from.
    EXPECT_TRUE(book.saved());
    const Worksheet& sheet = book.sheet(1);
    EXPECT_EQ(sheet.value(2, 1), CellValue(std::string("emp")));
    EXPECT_EQ(sheet.value(2, 4), CellValue(std::string("社員番号")));
    EXPECT_EQ(sheet.value(7, 4), CellValue(1000.0));
    EXPECT_TRUE(isEmpty(sheet.value(4, 2)));
    EXPECT_EQ(book.sheet(2).value(3, 5), CellValue(std::string("氏名")));
    EXPECT_EQ(sheet.usedRange().lastRow(), 9);
  }
}

TEST(MappingWorkbookFiles, AFileThatCannotBeReadFailsWithItsName) {
  testing::TempFolder dir("mapfiles");
  { std::ofstream(dir.file("text.xls")) << "not a workbook\n"; }
  std::filesystem::copy_file(kFixtures + "mapping.xls", dir.file("renamed.xlsx"));
  // There are two missing files, one per extension, a text file named .xls, and a real .xls under
  // an .xlsx name; all four must fail the same way.
  for (const std::string& path : {dir.file("missing.xls"), dir.file("missing.xlsx"), dir.file("text.xls"),
                                  dir.file("renamed.xlsx")}) {
    SCOPED_TRACE(path);
    MemoryApplication app;
    FileWorkbooks files;
    try {
      files.openWorkbook(app, path);
      ADD_FAILURE() << "opened";
    } catch (const HostError& e) {
      EXPECT_NE(e.description().find(path), std::string::npos) << e.description();
      EXPECT_NE(e.description().find("開けません"), std::string::npos) << e.description();
    }
    // A failed open must not leave a half-made workbook registered in the application.
    EXPECT_EQ(app.workbookCount(), 0);
  }
}

class LogicalNamesCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("XDG_CONFIG_HOME", dir_.file("config").c_str(), 1);
    MemoryApplication app;
    Workbook& book = app.addWorkbook();
    Worksheet& emp = book.sheet(1);
    emp.setName("EMP");
    emp.setValue(1, 1, std::string("SCOTT.EMP"));
    // The quoted name and ID(I) must still be matched by the mapping (they come out as 並び順 and
    // 識別子). COMM is absent from it, and the command reports it as EMP.COMM.
    const std::vector<std::string> columns{"EMPNO", "ENAME", "\"ORDER\"", "ID(I)", "SAL", "COMM"};
    for (size_t c = 0; c < columns.size(); ++c) emp.setValue(2, static_cast<int32_t>(c + 1), columns[c]);
    emp.setComment(3, 1, CellComment{"論理名を表示"});
    // The メモ sheet is no table sheet; its B1 is checked after each run to show it was left alone.
    Worksheet& notes = book.addSheet(nullptr, "メモ");
    notes.setValue(1, 2, std::string("メモの B1"));
    book.setActiveSheet(emp);
    ASSERT_TRUE(xlsx::saveWorkbook(book, book_).saved);
  }

  int run(std::vector<std::string> args) {
    // args is taken by value, so the char pointers pushed into argv stay valid until
    // runCommandLine returns.
    args.insert(args.begin(), {"tabrix", "--data-dir", dir_.file("data"), "-w", book_});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    // The streams are cleared so each run's messages are checked on their own.
    out_.str("");
    err_.str("");
    return runCommandLine(static_cast<int>(argv.size()), argv.data(), out_, err_);
  }

  // Row 1 to 3 of a sheet of the saved workbook, as text.
  std::vector<std::vector<std::string>> savedRows(const std::string& sheetName) {
    MemoryApplication app;
    auto opened = xlsx::openWorkbook(app, book_);
    EXPECT_TRUE(opened.ok());
    std::vector<std::vector<std::string>> rows;
    // When reopening fails the EXPECT above has already recorded it, and an empty list is
    // returned.
    if (!opened.ok()) return rows;
    Worksheet& sheet = opened.workbook->sheet(sheetName);
    for (int32_t r = 1; r <= 3; ++r) {
      rows.emplace_back();
      // Six columns match the six headers written in SetUp.
      for (int32_t c = 1; c <= 6; ++c) rows.back().push_back(sheet.text(r, c));
    }
    return rows;
  }

  std::string bookBytes() const { return testing::fileText(book_); }

  testing::TempFolder dir_{"lognames"};
  std::string book_ = dir_.file("book.xlsx");
  std::ostringstream out_, err_;
};

TEST_F(LogicalNamesCommand, FillsFromAMappingInEitherFormatAndLayout) {
  struct Case {
    const char* name;
    std::vector<std::string> options;
  };
  const Case cases[] = {
      {".xls", {"--mapping", kFixtures + "mapping.xls", "--all-sheets"}},
      {".xlsx", {"--mapping", kFixtures + "mapping.xlsx", "--all-sheets"}},
      {".xls, other columns", {"--mapping", kFixtures + "mapping.xls", "--mapping-sheet", "別表", "--columns", "2,3,4,5"}},
      // The columns of the run before are remembered: this one names the first four again.
      {".xlsx, the active sheet", {"--mapping", kFixtures + "mapping.xlsx", "--mapping-sheet", "定義", "--columns", "1,2,3,4"}},
  };
  const std::string original = bookBytes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    { std::ofstream(book_, std::ios::binary) << original; }
    std::vector<std::string> args{"get-logical-names"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    ASSERT_EQ(run(args), kExitDone) << err_.str();
    const auto emp = savedRows("EMP");
    EXPECT_EQ(emp[0][1], "社員");
    // Five names come from the mapping and COMM stays empty, which matches "カラム 5 件" and the
    // EMP.COMM line below.
    EXPECT_EQ(emp[2], (std::vector<std::string>{"社員番号", "氏名", "並び順", "識別子", "1000", ""}));
    EXPECT_EQ(savedRows("メモ")[0][1], "メモの B1");
    EXPECT_NE(out_.str().find("論理名を設定しました：テーブル 1 件、カラム 5 件"), std::string::npos) << out_.str();
    EXPECT_NE(out_.str().find("対照ファイルに無いカラム：EMP.COMM"), std::string::npos) << out_.str();
    EXPECT_NE(err_.str().find("論理名定義を取得しました。"), std::string::npos) << err_.str();
  }
}

// Wrong usage is told before anything is read (2); a mapping that cannot be used fails the
// command (1) with the reason; the workbook is never saved then.
TEST_F(LogicalNamesCommand, WrongOptionsAndUnusableMappingsChangeNothing) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* message;
  };
  const std::string xls = kFixtures + "mapping.xls";
  // Usage errors return kExitUsage before the mapping is read; a mapping that cannot be opened, or
  // that lacks the named sheet, returns kExitFailed.
  const Case cases[] = {
      {"no mapping", {"get-logical-names", "--all-sheets"}, kExitUsage, "--mapping"},
      {"three columns", {"get-logical-names", "--mapping", xls, "--columns", "1,2,3"}, kExitUsage, "--columns"},
      {"a column that is no number", {"get-logical-names", "--mapping", xls, "--columns", "1,B,3,4"}, kExitUsage, "--columns"},
      {"column zero", {"get-logical-names", "--mapping", xls, "--columns", "0,2,3,4"}, kExitUsage, "--columns"},
      {"both target choices", {"--sheets", "EMP", "get-logical-names", "--mapping", xls, "--all-sheets"}, kExitUsage,
       "--all-sheets"},
      {"a missing mapping file", {"get-logical-names", "--mapping", dir_.file("missing.xlsx")}, kExitFailed, "開けません"},
      {"a mapping sheet it lacks", {"get-logical-names", "--mapping", xls, "--mapping-sheet", "無い"}, kExitFailed,
       "シート「無い」は対照ファイル"},
  };
  const std::string original = bookBytes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run(c.args), c.status) << err_.str();
    EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
    // After every case, whatever its status, the workbook must be byte for byte as it was.
    EXPECT_EQ(bookBytes(), original);
  }
  // Nothing was filled, so nothing is remembered either.
  EXPECT_EQ(testing::fileText(dir_.file("config/tabrix/settings.ini")).find("LogicNameColumnListPath"), std::string::npos);
}

}  // namespace
}  // namespace tabrix
