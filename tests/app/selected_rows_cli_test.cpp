// The commands on the selected rows, run from the command line on the demo: the rows are named
// with -r on every run, never taken from a selection the workbook kept, and the question names them.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/memory/memory_application.h"
#include "platform/xlsx/xlsx_file.h"
#include "tests/app/demo_command_line.h"

namespace tabrix {
namespace {

class SelectedRowsOnTheDemo : public DemoCommandLine {
 protected:
  // The emp sheet with a row added below the demo's and rows 9:10 selected, as an earlier run leaves it.
  int32_t prepareSheet() {
    int32_t added = 0;
    editEmpSheet([&](Worksheet& emp, int32_t row) {
      emp.setValue(row, 1, std::string("2001"));
      emp.setValue(row, 2, std::string("新人 一号"));
      emp.activate();
      emp.setSelection({CellRect{9, 1, 2, 1}});
      added = row;
    });
    return added;
  }
};

TEST_F(SelectedRowsOnTheDemo, WithoutRowsTheCommandsAreWrongUsageAndChangeNothing) {
  prepareSheet();
  const std::vector<std::string> ids = empIds();
  const std::string before = fileBytes();
  for (const char* command : {"delete-selected-rows", "add-selected-rows"}) {
    SCOPED_TRACE(command);
    EXPECT_EQ(run({command, "-w", book_, "-s", "emp", "--yes"}), kExitUsage);
    EXPECT_NE(err_.str().find("-r で行の範囲を指定してください"), std::string::npos) << err_.str();
    EXPECT_EQ(empIds(), ids);
    EXPECT_EQ(fileBytes(), before);
  }
}

TEST_F(SelectedRowsOnTheDemo, TheQuestionNamesTheRowsAndOnlyThoseAreDeleted) {
  const std::vector<std::string> ids = empIds();
  ASSERT_GE(ids.size(), 4u);
  std::vector<std::string> sheetIds;
  {
    MemoryApplication app;
    auto opened = xlsx::openWorkbook(app, book_);
    ASSERT_TRUE(opened.ok());
    for (int32_t row : {9, 10, 12}) sheetIds.push_back(opened.workbook->sheet("emp").text(row, 1));
  }

  run({"delete-selected-rows", "-w", book_, "-s", "emp", "-r", "A9:C10,B12", "--no"});
  EXPECT_NE(err_.str().find("選択されたデータ（行 9〜10、12）を削除しますか。"), std::string::npos) << err_.str();
  EXPECT_EQ(empIds(), ids);

  EXPECT_EQ(run({"delete-selected-rows", "-w", book_, "-s", "emp", "-r", "A9:C10,B12", "--yes"}), kExitDone)
      << err_.str();
  std::vector<std::string> left;
  for (const std::string& id : ids)
    if (std::find(sheetIds.begin(), sheetIds.end(), id) == sheetIds.end()) left.push_back(id);
  EXPECT_EQ(empIds(), left);
}

TEST_F(SelectedRowsOnTheDemo, AddingNamesTheRowAndWritesOnlyIt) {
  const int32_t row = prepareSheet();
  const std::string range = "A" + std::to_string(row);
  std::vector<std::string> ids = empIds();

  EXPECT_EQ(run({"add-selected-rows", "-w", book_, "-s", "emp", "-r", range, "--yes"}), kExitDone) << err_.str();
  EXPECT_NE(err_.str().find("選択されたデータ（行 " + std::to_string(row) + "）を追加しますか？"), std::string::npos)
      << err_.str();
  ids.push_back("2001");
  EXPECT_EQ(empIds(), ids);
}

}  // namespace
}  // namespace tabrix
