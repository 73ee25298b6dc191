// Replacing a table's rows from a sheet whose rows have an empty row among them: the writing
// would stop at the empty row after every row of the table was deleted, so the command refuses
// before it sends anything.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/demo_command_line.h"

namespace tabrix {
namespace {

class ReplaceOnTheDemo : public DemoCommandLine {
 protected:
  // Adds employee 2002 below the demo's emp rows, with `emptyRows` empty rows between.
  int32_t addRowBelow(int32_t emptyRows) {
    int32_t added = 0;
    editEmpSheet([&](Worksheet& emp, int32_t row) {
      added = row + emptyRows;
      emp.setValue(added, 1, std::string("2002"));
      emp.setValue(added, 2, std::string("離れ 二郎"));
      emp.setValue(added, 4, std::string("10"));
    });
    return added;
  }
};

TEST_F(ReplaceOnTheDemo, RowsBelowAnEmptyRowStopTheReplaceBeforeAnythingIsDeleted) {
  const int32_t row = addRowBelow(1);
  const std::vector<std::string> ids = empIds();
  const std::string before = fileBytes();
  for (const char* command : {"replace-data", "replace-data-all-sheets"}) {
    SCOPED_TRACE(command);
    EXPECT_EQ(run({"--yes", "-w", book_, "-s", "emp", command}), kExitFailed) << err_.str();
    EXPECT_NE(err_.str().find(std::to_string(row - 1) + "行目が空行のため、その下の 1 行"), std::string::npos)
        << err_.str();
    EXPECT_EQ(empIds(), ids);
    EXPECT_EQ(fileBytes(), before);
  }
}

TEST_F(ReplaceOnTheDemo, RowsInOneBlockAreReplacedWhole) {
  addRowBelow(0);
  ASSERT_EQ(run({"--yes", "-w", book_, "-s", "emp", "replace-data"}), kExitDone) << err_.str();
  const std::vector<std::string> ids = empIds();
  EXPECT_EQ(ids.back(), "2002");
  EXPECT_EQ(ids.size(), 7u);
}

}  // namespace
}  // namespace tabrix
