// The get-data commands run from the command line on the demo's own database and workbook, as a
// user runs them after `tabrix demo`: what the workbook file and the database hold afterwards.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/memory/memory_application.h"
#include "platform/xlsx/xlsx_file.h"
#include "tests/app/demo_command_line.h"

namespace tabrix {
namespace {

class GetDataOnTheDemo : public DemoCommandLine {};

// The demo's workbook holds a result sheet of `tabrix sql -w` beside its table sheets.
TEST_F(GetDataOnTheDemo, AllSheetsReloadsTheTableSheetsAndLeavesTheResultSheet) {
  std::string resultName, resultA8;
  {
    MemoryApplication app;
    auto opened = xlsx::openWorkbook(app, book_);
    ASSERT_TRUE(opened.ok());
    for (int32_t i = 1; i <= opened.workbook->sheetCount(); ++i) {
      Worksheet& sheet = opened.workbook->sheet(i);
      if (sheet.name().find("JOIN") != std::string::npos) resultName = sheet.name();
    }
    ASSERT_FALSE(resultName.empty()) << "the demo made no result sheet";
    resultA8 = opened.workbook->sheet(resultName).text(8, 1);
  }
  execute("UPDATE item SET item_name = 'reloaded' WHERE item_code = 'A-001'");

  ASSERT_EQ(run({"get-data-all-sheets", "-w", book_, "--yes"}), kExitDone) << err_.str();

  MemoryApplication app;
  auto opened = xlsx::openWorkbook(app, book_);
  ASSERT_TRUE(opened.ok());
  Worksheet& item = opened.workbook->sheet("item");
  bool found = false;
  for (int32_t row = 8; !isEmpty(item.value(row, 1)); ++row)
    if (item.text(row, 1) == "A-001") found = item.text(row, 2) == "reloaded";
  EXPECT_TRUE(found) << "the item sheet was not reloaded";
  Worksheet& result = opened.workbook->sheet(resultName);
  EXPECT_EQ(result.text(1, 1), resultName);
  EXPECT_EQ(result.text(8, 1), resultA8);
}

TEST_F(GetDataOnTheDemo, AFailingSheetIsNamed) {
  execute("DROP TABLE dept");
  EXPECT_EQ(run({"get-data-all-sheets", "-w", book_, "--yes"}), kExitFailed);
  EXPECT_NE(err_.str().find("シート「dept」のデータを取得できませんでした。"), std::string::npos) << err_.str();
}

TEST_F(GetDataOnTheDemo, ASheetWithoutColumnNamesIsRefusedAndTheWorkbookLeftAsItWas) {
  {
    MemoryApplication app;
    auto opened = xlsx::openWorkbook(app, book_);
    ASSERT_TRUE(opened.ok());
    Worksheet& sheet = opened.workbook->addSheet(nullptr, "empty");
    sheet.setValue(1, 1, std::string("emp"));
    sheet.setValue(8, 1, std::string("a row kept"));
    ASSERT_TRUE(xlsx::saveWorkbook(*opened.workbook, book_).saved);
  }
  const std::string before = fileBytes();

  EXPECT_EQ(run({"get-data", "-w", book_, "-s", "empty"}), kExitFailed);
  EXPECT_NE(err_.str().find("シート「empty」の2行目にカラム名がありません。"), std::string::npos) << err_.str();
  EXPECT_EQ(err_.str().find("syntax error"), std::string::npos) << err_.str();
  EXPECT_EQ(fileBytes(), before);
}

// Each reload after a change in the database: the sheet shows exactly the table's rows, a NULL as
// an empty cell, whether the sheet held one row, many, fewer or more than the table.
TEST_F(GetDataOnTheDemo, EachReloadShowsExactlyTheTablesRows) {
  struct Step {
    const char* sql;
    std::vector<std::vector<std::string>> rows;  // emp_id, kana, note
  };
  const std::vector<Step> steps = {
      {"DELETE FROM emp WHERE emp_id > 1001", {{"1001", "ヤマダ タロウ", ""}}},
      {"UPDATE emp SET kana = NULL", {{"1001", "", ""}}},
      {"INSERT INTO emp (emp_id, emp_name, note) VALUES (1005, 'x', 'n5'), (1006, 'y', NULL)",
       {{"1001", "", ""}, {"1005", "", "n5"}, {"1006", "", ""}}},
      {"UPDATE emp SET note = NULL WHERE emp_id = 1005", {{"1001", "", ""}, {"1005", "", ""}, {"1006", "", ""}}},
      {"DELETE FROM emp", {}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.sql);
    execute(step.sql);
    ASSERT_EQ(run({"get-data", "-w", book_, "-s", "emp"}), kExitDone) << err_.str();

    MemoryApplication app;
    auto opened = xlsx::openWorkbook(app, book_);
    ASSERT_TRUE(opened.ok());
    Worksheet& emp = opened.workbook->sheet("emp");
    for (int32_t row = 8; row < 8 + 6; ++row) {
      const size_t index = static_cast<size_t>(row - 8);
      if (index < step.rows.size()) {
        EXPECT_EQ(emp.text(row, 1), step.rows[index][0]) << "row " << row;
        EXPECT_EQ(emp.text(row, 3), step.rows[index][1]) << "row " << row;
        EXPECT_EQ(emp.text(row, 7), step.rows[index][2]) << "row " << row;
      } else {
        for (int32_t column = 1; column <= 7; ++column)
          EXPECT_TRUE(isEmpty(emp.value(row, column))) << "row " << row << " column " << column;
      }
    }
  }
}

// Bytes in the database that are not UTF-8 load as U+FFFD, the command says so once, and the
// workbook it saves opens again.
TEST_F(GetDataOnTheDemo, TextsThatAreNotUtf8LoadAsReplacementCharacters) {
  execute("DELETE FROM emp");
  execute("INSERT INTO emp (emp_id, emp_name, note) VALUES (2001, 'a', CAST(X'61FF62' AS TEXT)),"
          " (2002, 'b', CAST(X'C0AF' AS TEXT)), (2003, 'c', CAST(X'EDA080' AS TEXT)), (2004, 'd', 'ok')");

  ASSERT_EQ(run({"get-data", "-w", book_, "-s", "emp"}), kExitDone) << err_.str();
  const std::string said = out_.str() + err_.str();
  const std::string warning = "3 個の値に UTF-8 として読めないバイトがあった";
  EXPECT_NE(said.find(warning), std::string::npos) << said;
  EXPECT_EQ(said.find(warning), said.rfind(warning)) << said;

  MemoryApplication app;
  auto opened = xlsx::openWorkbook(app, book_);
  ASSERT_TRUE(opened.ok()) << opened.error->description();
  Worksheet& emp = opened.workbook->sheet("emp");
  const std::string fffd = "\xEF\xBF\xBD";
  EXPECT_EQ(emp.text(8, 7), "a" + fffd + "b");
  EXPECT_EQ(emp.text(9, 7), fffd + fffd);
  EXPECT_EQ(emp.text(10, 7), fffd + fffd + fffd);
  EXPECT_EQ(emp.text(11, 7), "ok");
}

}  // namespace
}  // namespace tabrix
