// The main job end to end on the embedded Sqlite default: the sample database afterwards holds
// the rows the demo changed and added, and the workbook file exists.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/cli.h"
#include "platform/odbc/odbc_connection.h"
#include "platform/text_file.h"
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
  // With no login saved before, the demo's login is saved for the commands that follow.
  EXPECT_NE(readTextFile(dir.file("data/orv.ini")).value_or("").find(database), std::string::npos);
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
  EXPECT_EQ(rows("SELECT emp_name FROM emp WHERE emp_id IN (1005, 1006) ORDER BY emp_id"), "伊藤 健太|渡辺 さくら|");
  EXPECT_EQ(rows("SELECT note FROM emp WHERE emp_id = 1004"), "O'Reilly 担当|");
  // The relation step: a new department and one employee of it, made from one sample row each.
  EXPECT_EQ(rows("SELECT dept_name FROM dept WHERE dept_id = 40"), "企画部|");
  EXPECT_EQ(rows("SELECT emp_id || ':' || emp_name || ':' || dept_id FROM emp WHERE note = '関係データ'"), "1007:木村 陽介:40|");
  EXPECT_EQ(rows("SELECT COUNT(*) FROM pragma_foreign_key_check"), "0|");
  EXPECT_TRUE(std::filesystem::exists(dir.file("data/demo/tabrix_demo_relations.xlsx")));
  // The dummy-data step: rows whose columns agree (a man's or a woman's name, a zip code and an
  // address of one place), keys 1 to 300.
  EXPECT_EQ(rows("SELECT COUNT(*) || ':' || MIN(顧客番号) || ':' || MAX(顧客番号) FROM 顧客"), "300:1:300|");
  EXPECT_EQ(rows("SELECT COUNT(*) FROM 顧客 WHERE 氏名 LIKE '% %' AND ふりがな LIKE '% %' AND 性別 IN ('男', '女') "
                 "AND 郵便番号 LIKE '___-____' AND 住所 <> '' AND 最寄駅 <> '' AND \"E-Mail\" LIKE '%@%'"),
            "300|");
  EXPECT_TRUE(std::filesystem::exists(dir.file("data/demo/tabrix_demo_customers.xlsx")));
  EXPECT_NE(out.str().find("ダミーデータ 300 行"), std::string::npos) << out.str();
}

// After a login to the user's own database the demo runs on its sample database for its run
// only: the saved login and the login history are as they were, so the next write-back still
// goes to the user's database.
TEST(Demo, LeavesTheUsersSavedLoginAsItWas) {
  testing::TempFolder dir("demo");
  ::setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);
  std::ostringstream out, err;
  auto run = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"tabrix", "--data-dir", dir.file("data"), "--quiet"});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return runCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
  };
  const std::string own = dir.file("own.sqlite3");
  std::ofstream{own};
  ASSERT_EQ(run({"login", "--db-type", "sqlite", "--database", own}), kExitDone) << err.str();
  const auto settings = readTextFile(dir.file("data/orv.ini"));
  const auto history = readTextFile(dir.file("data/users.ini"));
  ASSERT_TRUE(settings && settings->find(own) != std::string::npos);

  ASSERT_EQ(run({"demo"}), kExitDone) << err.str();

  EXPECT_EQ(readTextFile(dir.file("data/orv.ini")), settings);
  EXPECT_EQ(readTextFile(dir.file("data/users.ini")), history);
  // The demo did its work all the same, on its own database.
  OdbcConnectionFactory factory(TABRIX_SOURCE_RESOURCES);
  auto connection = factory.create();
  connection->open("DRIVER=SQLite3;Database=" + dir.file("data/demo/tabrix_demo.sqlite3"), 10);
  auto rs = connection->execute("SELECT count(*) FROM emp");
  ASSERT_TRUE(rs && !rs->eof());
  EXPECT_EQ(asText(rs->value(0)), "7");
  // And the user's database got none of it.
  auto users = factory.create();
  users->open("DRIVER=SQLite3;Database=" + own, 10);
  EXPECT_TRUE(users->execute("SELECT name FROM sqlite_master")->eof());
}

}  // namespace
}  // namespace tabrix
