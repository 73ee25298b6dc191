// The main job end to end on the embedded Sqlite default: the sample database afterwards holds
// the rows the demo changed and added, and the workbook file exists.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "app/cli.h"
#include "platform/odbc/odbc_connection.h"
#include "tests/support/temp_folder.h"

namespace tabrix {
namespace {

std::string asText(const DbValue& value) {
  if (auto* text = std::get_if<std::string>(&value)) return *text;
  if (auto* number = std::get_if<int64_t>(&value)) return std::to_string(*number);
  return {};
}

TEST(Demo, WritesBackItsChangesAndSavesTheWorkbook) {
  testing::TempFolder dir("demo");
  ::setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);
  std::vector<std::string> args = {"tabrix", "--data-dir", dir.file("data"), "--quiet", "demo"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  std::ostringstream out, err;

  ASSERT_EQ(runCommandLine(static_cast<int>(argv.size()), argv.data(), out, err), kExitDone) << err.str();

  const std::string database = dir.file("data/demo/tabrix_demo.sqlite3");
  EXPECT_TRUE(std::filesystem::exists(dir.file("data/demo/tabrix_demo.xlsx")));
  EXPECT_TRUE(std::filesystem::exists(dir.file("data/orv.ini")));
  EXPECT_NE(out.str().find(database), std::string::npos);

  OdbcConnectionFactory factory(TABRIX_SOURCE_RESOURCES);
  auto connection = factory.create();
  connection->open("DRIVER=SQLite3;Database=" + database, 10);
  auto rows = [&](const std::string& sql) {
    std::string all;
    for (auto rs = connection->execute(sql); rs && !rs->eof(); rs->moveNext()) all += asText(rs->value(0)) + "|";
    return all;
  };
  EXPECT_EQ(rows("SELECT item_code || ':' || price FROM item ORDER BY item_code"),
            "A-001:150|A-002:90|B-001:140|C-001:160|");
  EXPECT_EQ(rows("SELECT emp_name FROM emp WHERE emp_id > 1004 ORDER BY emp_id"), "伊藤 健太|渡辺 さくら|");
  EXPECT_EQ(rows("SELECT note FROM emp WHERE emp_id = 1004"), "O'Reilly 担当|");
}

}  // namespace
}  // namespace tabrix
