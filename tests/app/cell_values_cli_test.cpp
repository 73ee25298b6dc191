// Values that cannot go back to the database as a sheet shows them, and names from the database
// printed on the terminal, run from the command line on the demo's SQLite database.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/memory/memory_application.h"
#include "platform/xlsx/xlsx_file.h"
#include "tests/app/demo_command_line.h"

namespace tabrix {
namespace {

constexpr size_t kLongValue = 40000;

class CellValuesOnTheDemo : public DemoCommandLine {
 protected:
  std::string noteOf1001() { return column("SELECT note FROM emp WHERE emp_id = 1001").at(0); }
  std::string empCount() { return column("SELECT COUNT(*) FROM emp").at(0); }

  // The sheet row of employee 1001 after a load.
  int32_t rowOf1001() {
    MemoryApplication app;
    auto opened = xlsx::openWorkbook(app, book_);
    EXPECT_TRUE(opened.ok());
    Worksheet& emp = opened.workbook->sheet("emp");
    for (int32_t row = 8; !emp.text(row, 1).empty(); ++row)
      if (emp.text(row, 1) == "1001") return row;
    ADD_FAILURE() << "1001 not on the sheet";
    return 0;
  }
};

// A value longer than a cell holds is loaded cut and named; no write-back sends the cut text
// while the cell still shows it, and once the user types a new value it goes as any other.
TEST_F(CellValuesOnTheDemo, ACutValueIsNamedAndNeverWrittenBackCut) {
  execute("UPDATE emp SET note = '" + std::string(kLongValue, 'x') + "' WHERE emp_id = 1001");
  ASSERT_EQ(run({"-w", book_, "-s", "emp", "get-data"}), kExitDone) << err_.str();
  const int32_t row = rowOf1001();
  const std::string cell = "G" + std::to_string(row);  // emp.note is the seventh column
  EXPECT_NE(err_.str().find("32767 文字）を超えたため、先頭部分だけを表示しています：" + cell), std::string::npos)
      << err_.str();

  const std::string count = empCount();
  const std::vector<std::vector<std::string>> commands = {
      {"replace-data"},
      {"replace-data-all-sheets"},
      {"add-data"},
      {"add-selected-rows", "-r", "A" + std::to_string(row)},
  };
  for (std::vector<std::string> command : commands) {
    SCOPED_TRACE(command.front());
    const std::string before = fileBytes();
    command.insert(command.begin(), {"--yes", "-w", book_, "-s", "emp"});
    EXPECT_EQ(run(command), kExitFailed) << err_.str();
    EXPECT_NE(err_.str().find("先頭部分だけを表示しているセル（書き込むと残りが失われます）：" + cell), std::string::npos)
        << err_.str();
    EXPECT_EQ(noteOf1001().size(), kLongValue);
    EXPECT_EQ(empCount(), count);
    EXPECT_EQ(fileBytes(), before);
  }

  editEmpSheet([&](Worksheet& emp, int32_t) { emp.setValue(row, 7, std::string("短いメモ")); });
  ASSERT_EQ(run({"--yes", "-w", book_, "-s", "emp", "replace-data"}), kExitDone) << err_.str();
  EXPECT_EQ(noteOf1001(), "短いメモ");
  EXPECT_EQ(empCount(), count);
}

// A number the database would store as infinity (or refuse halfway) stops every write-back
// before anything is sent, naming the cell.
TEST_F(CellValuesOnTheDemo, ANumberThatIsNotFiniteIsRefusedNamingItsCell) {
  for (const char* salary : {"1e309", "-1e400", "inf", "NaN"}) {
    SCOPED_TRACE(salary);
    ASSERT_EQ(run({"-w", book_, "-s", "emp", "get-data"}), kExitDone) << err_.str();
    int32_t added = 0;
    editEmpSheet([&](Worksheet& emp, int32_t row) {
      added = row;
      emp.setValue(row, 1, std::string("2003"));
      emp.setValue(row, 2, std::string("桁 溢郎"));
      emp.setValue(row, 6, std::string(salary));  // emp.salary INTEGER
    });
    const std::vector<std::string> ids = empIds();
    for (const char* command : {"add-data", "replace-data"}) {
      SCOPED_TRACE(command);
      const std::string before = fileBytes();
      EXPECT_EQ(run({"--yes", "-w", book_, "-s", "emp", command}), kExitFailed) << err_.str();
      EXPECT_NE(err_.str().find("数値として書き込めない値（無限大・非数、または範囲を超える数）：F" + std::to_string(added)),
                std::string::npos)
          << err_.str();
      EXPECT_EQ(empIds(), ids);
      EXPECT_EQ(fileBytes(), before);
    }
  }
}

// A table named to clear the screen and ring the bell is listed in a form that does neither.
TEST_F(CellValuesOnTheDemo, ATableNameCannotSendTerminalControls) {
  execute("CREATE TABLE \"\x1b[2J\x07loud\" (id INTEGER)");
  ASSERT_EQ(run({"select-table", "--list"}), kExitDone) << err_.str();
  for (const std::string& printed : {out_.str(), err_.str()}) {
    EXPECT_EQ(printed.find('\x1b'), std::string::npos) << printed;
    EXPECT_EQ(printed.find('\x07'), std::string::npos) << printed;
  }
  EXPECT_NE(out_.str().find("^[[2J^Gloud"), std::string::npos) << out_.str();
}

}  // namespace
}  // namespace tabrix
