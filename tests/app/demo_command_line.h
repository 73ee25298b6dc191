// A test's own `tabrix demo`: the command line run as a user runs it, on the demo's database and
// workbook in a temporary data folder, with the database reachable for checking afterwards.

#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "platform/memory/memory_application.h"
#include "platform/odbc/odbc_connection.h"
#include "platform/xlsx/xlsx_file.h"
#include "tests/support/temp_folder.h"

namespace tabrix {

// The command line run in this process, with its own data folder and configuration folder.
class CommandLineTest : public ::testing::Test {
 protected:
  explicit CommandLineTest(const std::string& folder) : dir_(folder) {
    ::setenv("XDG_CONFIG_HOME", dir_.file("config").c_str(), 1);
  }

  int run(std::vector<std::string> args) {
    args.insert(args.begin(), {"tabrix", "--data-dir", dir_.file("data")});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    out_.str("");
    err_.str("");
    return runCommandLine(static_cast<int>(argv.size()), argv.data(), out_, err_);
  }

  testing::TempFolder dir_;
  std::ostringstream out_, err_;
};

class DemoCommandLine : public CommandLineTest {
 protected:
  DemoCommandLine() : CommandLineTest("democli") {}

  void SetUp() override {
    ASSERT_EQ(run({"--quiet", "demo"}), kExitDone) << err_.str();
    ASSERT_TRUE(std::filesystem::exists(book_));
  }

  void execute(const std::string& sql) { open()->execute(sql); }

  // The first column of a query's rows, as text.
  std::vector<std::string> column(const std::string& sql) {
    auto connection = open();
    std::vector<std::string> values;
    for (auto rows = connection->execute(sql); rows && !rows->eof(); rows->moveNext()) {
      const DbValue& value = rows->value(0);
      if (const auto* number = std::get_if<int64_t>(&value)) values.push_back(std::to_string(*number));
      else if (const auto* text = std::get_if<std::string>(&value)) values.push_back(*text);
      else values.push_back("?");
    }
    return values;
  }

  // Edits the demo's emp sheet as a user does between two runs: `edit` gets the sheet and the
  // first empty row below its data, and the workbook is saved.
  template <typename Edit>
  void editEmpSheet(Edit&& edit) {
    editWorkbook([&](Workbook& workbook) {
      Worksheet& emp = workbook.sheet("emp");
      int32_t row = 8;
      while (!emp.text(row, 1).empty()) ++row;
      edit(emp, row);
    });
  }
  // Edits the demo's workbook as a user does between two runs; `edit` gets the workbook, which
  // is saved afterwards.
  template <typename Edit>
  void editWorkbook(Edit&& edit) {
    MemoryApplication app;
    auto opened = xlsx::openWorkbook(app, book_);
    ASSERT_TRUE(opened.ok());
    edit(*opened.workbook);
    ASSERT_TRUE(xlsx::saveWorkbook(*opened.workbook, book_).saved);
  }
  std::vector<std::string> empIds() { return column("SELECT emp_id FROM emp ORDER BY emp_id"); }

  std::string fileBytes() const {
    std::ifstream in(book_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::string book_ = dir_.file("data/demo/tabrix_demo.xlsx");
  std::string database_ = dir_.file("data/demo/tabrix_demo.sqlite3");

 private:
  std::unique_ptr<Connection> open() {
    OdbcConnectionFactory factory(TABRIX_SOURCE_RESOURCES);
    auto connection = factory.create();
    connection->open("DRIVER=SQLite3;Database=" + database_, 10);
    return connection;
  }
};

}  // namespace tabrix
