// The get-data commands run from the command line on the demo's own database and workbook, as a
// user runs them after `tabrix demo`: what the workbook file and the database hold afterwards.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "app/cli.h"
#include "platform/memory/memory_application.h"
#include "platform/odbc/odbc_connection.h"
#include "platform/xlsx/xlsx_file.h"
#include "tests/support/temp_folder.h"

namespace tabrix {
namespace {

class GetDataOnTheDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("XDG_CONFIG_HOME", dir_.file("config").c_str(), 1);
    ASSERT_EQ(run({"--quiet", "demo"}), kExitDone) << err_.str();
    ASSERT_TRUE(std::filesystem::exists(book_));
  }

  int run(std::vector<std::string> args) {
    args.insert(args.begin(), {"tabrix", "--data-dir", dir_.file("data")});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    out_.str("");
    err_.str("");
    return runCommandLine(static_cast<int>(argv.size()), argv.data(), out_, err_);
  }

  void execute(const std::string& sql) {
    OdbcConnectionFactory factory(TABRIX_SOURCE_RESOURCES);
    auto connection = factory.create();
    connection->open("DRIVER=SQLite3;Database=" + database_, 10);
    connection->execute(sql);
  }

  std::string fileBytes() const {
    std::ifstream in(book_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  testing::TempFolder dir_{"getdata"};
  std::string book_ = dir_.file("data/demo/tabrix_demo.xlsx");
  std::string database_ = dir_.file("data/demo/tabrix_demo.sqlite3");
  std::ostringstream out_, err_;
};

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

}  // namespace
}  // namespace tabrix
