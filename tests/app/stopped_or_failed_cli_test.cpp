// Commands that do not finish, run from the command line on the demo's own database and workbook:
// a load the user stops and a fetch that fails leave the workbook file exactly as it was, and
// the exit status says how the command ended.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include "platform/memory/memory_application.h"
#include "platform/terminal/terminal_ui.h"
#include "platform/xlsx/xlsx_file.h"
#include "tests/app/demo_command_line.h"

namespace tabrix {
namespace {

class UnfinishedCommands : public DemoCommandLine {
 protected:
  // Ctrl+C as the user presses it while the command runs: pending until the load's first look.
  static void pressCtrlC() {
    TerminalUserInterface::installInterruptHandler();
    std::raise(SIGINT);
  }

  std::vector<std::string> sheetNames() {
    MemoryApplication app;
    auto opened = xlsx::openWorkbook(app, book_);
    EXPECT_TRUE(opened.ok());
    std::vector<std::string> names;
    if (!opened.ok()) return names;
    for (int32_t i = 1; i <= opened.workbook->sheetCount(); ++i) names.push_back(opened.workbook->sheet(i).name());
    return names;
  }
};

// Each loader asked to stop, with the table changed since the workbook was saved: a saved
// partial sheet would hold fewer rows than the table, and a later replace would delete the rest.
TEST_F(UnfinishedCommands, AStoppedLoadExitsThreeAndLeavesTheFileAsItWas) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
  };
  const std::vector<Case> cases = {
      {"get-data", {"get-data", "-w", book_, "-s", "emp", "--answers", "y"}},
      {"get-data-all-sheets", {"get-data-all-sheets", "-w", book_, "--answers", "y"}},
      {"sql into the workbook", {"sql", "-w", book_, "--answers", "y", "SELECT * FROM emp"}},
      {"select-table --data", {"select-table", "-w", book_, "--tables", "emp", "--data", "--answers", "y"}},
      {"get-data-by-condition",
       {"get-data-by-condition", "-w", book_, "-s", "emp", "--where", "WHERE emp_id > 0", "--answers", "y"}},
  };
  execute("UPDATE emp SET note = 'changed since the workbook was saved'");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = fileBytes();
    pressCtrlC();
    EXPECT_EQ(run(c.args), kExitStopped) << err_.str();
    EXPECT_EQ(fileBytes(), before);
    EXPECT_NE(err_.str().find("中断キーが押されました。"), std::string::npos) << err_.str();
    EXPECT_NE(err_.str().find("は保存していません"), std::string::npos) << err_.str();
    EXPECT_EQ(err_.str().find("取得しました"), std::string::npos) << err_.str();
    EXPECT_EQ(err_.str().find("SQLを実行しました"), std::string::npos) << err_.str();
  }
  // The same load, not stopped, does save.
  ASSERT_EQ(run({"get-data", "-w", book_, "-s", "emp"}), kExitDone) << err_.str();
  MemoryApplication app;
  auto opened = xlsx::openWorkbook(app, book_);
  ASSERT_TRUE(opened.ok());
  EXPECT_EQ(opened.workbook->sheet("emp").text(9, 7), "changed since the workbook was saved");
}

// A table whose name is longer than a sheet name may be: its sheet is named by the cut name,
// and found again by it.
constexpr const char* kLongTable = "monthly_sales_by_region_and_product_line";
constexpr const char* kCutName = "monthly_sales_by_region_and_pr";  // 30 characters

TEST_F(UnfinishedCommands, ALongTableNameFindsTheSheetItMadeBefore) {
  execute(std::string("CREATE TABLE ") + kLongTable + " (id INTEGER PRIMARY KEY, amount INTEGER)");
  execute(std::string("INSERT INTO ") + kLongTable + " VALUES (1, 100)");
  const std::vector<std::string> args = {"select-table", "-w", book_, "--tables", kLongTable, "--data"};
  ASSERT_EQ(run(args), kExitDone) << err_.str();
  execute(std::string("UPDATE ") + kLongTable + " SET amount = 250");
  ASSERT_EQ(run(args), kExitDone) << err_.str();

  const std::vector<std::string> names = sheetNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), kCutName), 1);
  EXPECT_EQ(names.size(), 5u) << "a stray sheet was left";  // dept, emp, item, the result, the table
  MemoryApplication app;
  auto opened = xlsx::openWorkbook(app, book_);
  ASSERT_TRUE(opened.ok());
  EXPECT_EQ(opened.workbook->sheet(kCutName).text(8, 2), "250");
}

// Fetches that fail after their sheet would be added: exit 1, the file byte for byte as it was.
TEST_F(UnfinishedCommands, AFailedFetchLeavesNoSheetAndTheFileAsItWas) {
  execute(std::string("CREATE TABLE ") + kLongTable + " (id INTEGER PRIMARY KEY, amount INTEGER)");
  execute(std::string("INSERT INTO ") + kLongTable + " VALUES (1, 100)");
  // The user's own sheet that happens to carry the cut name.
  editWorkbook([](Workbook& workbook) {
    Worksheet& mine = workbook.addSheet(nullptr, kCutName);
    mine.setValue(1, 1, std::string("my notes"));
    mine.setValue(8, 1, std::string("keep me"));
  });
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* message;
    bool changedInMemory;  // the run had changed the workbook before it failed
  };
  const std::vector<Case> cases = {
      {"rows into a sheet of another's name",
       {"select-table", "-w", book_, "--tables", kLongTable, "--data"},
       "が既にあるため、テーブル「monthly_sales_by_region_and_product_line」のシートを作れません。",
       false},
      {"definitions into a name already taken",
       {"select-table", "-w", book_, "--tables", "emp", "--definitions"},
       "",
       true},
      {"a condition the database refuses",
       {"get-data-by-condition", "-w", book_, "-s", "emp", "--where", "WHERE no_such_column = 1"},
       "no_such_column",
       false},
      {"a statement that fails after a result sheet",
       {"sql", "-w", book_, "SELECT * FROM dept; SELECT * FROM nosuch"},
       "nosuch",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = fileBytes();
    EXPECT_EQ(run(c.args), kExitFailed) << err_.str();
    EXPECT_EQ(fileBytes(), before);
    EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
    if (c.changedInMemory) {
      EXPECT_NE(err_.str().find("は保存していません"), std::string::npos) << err_.str();
    }
  }
  MemoryApplication app;
  auto opened = xlsx::openWorkbook(app, book_);
  ASSERT_TRUE(opened.ok());
  EXPECT_EQ(opened.workbook->sheet(kCutName).text(8, 1), "keep me");
}

// A write-back that fails part way asks whether to commit what went before. Committed, the
// workbook keeps the marks of the rows now gone (it is saved although the command ended early);
// rolled back, the file and the table stay as they were. Either way the command has failed.
TEST_F(UnfinishedCommands, AWriteBackEndedAfterAFailureKeepsTheWorkbookOnlyWhenItCommitted) {
  struct Case {
    const char* name;
    const char* commitAnswer;
    bool committed;
  };
  const Case cases[] = {{"committed", "y", true}, {"rolled back", "n", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    execute("DROP TRIGGER IF EXISTS keep_second");
    ASSERT_EQ(run({"get-data", "-w", book_, "-s", "emp"}), kExitDone) << err_.str();
    std::string first, second;
    {
      MemoryApplication app;
      auto opened = xlsx::openWorkbook(app, book_);
      ASSERT_TRUE(opened.ok());
      first = opened.workbook->sheet("emp").text(8, 1);
      second = opened.workbook->sheet("emp").text(9, 1);
    }
    execute("CREATE TRIGGER keep_second BEFORE DELETE ON emp WHEN old.emp_id = " + second +
            " BEGIN SELECT RAISE(ABORT, 'kept by a trigger'); END");
    const std::vector<std::string> idsBefore = empIds();
    const std::string before = fileBytes();

    EXPECT_EQ(run({"delete-selected-rows", "-w", book_, "-s", "emp", "-r", "A8:A9", "--answers",
                   std::string("y,") + c.commitAnswer}),
              kExitFailed)
        << err_.str();

    std::vector<std::string> expected = idsBefore;
    if (c.committed) std::erase(expected, first);
    EXPECT_EQ(empIds(), expected);
    if (!c.committed) {
      EXPECT_EQ(fileBytes(), before);
      continue;
    }
    MemoryApplication app;
    auto opened = xlsx::openWorkbook(app, book_);
    ASSERT_TRUE(opened.ok());
    Worksheet& emp = opened.workbook->sheet("emp");
    EXPECT_EQ(emp.style(8, 1).interiorColorIndex, colour_index::kGrey);
    EXPECT_NE(emp.style(9, 1).interiorColorIndex, colour_index::kGrey);
  }
}

}  // namespace
}  // namespace tabrix
