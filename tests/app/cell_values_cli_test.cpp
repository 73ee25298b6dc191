// Values that cannot go back to the database as a sheet shows them, and names from the database
// printed on the terminal, run from the command line on the demo's SQLite database.

#include <gtest/gtest.h>

#include <string>

#include "tests/app/demo_command_line.h"

namespace tabrix {
namespace {

class CellValuesOnTheDemo : public DemoCommandLine {};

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
