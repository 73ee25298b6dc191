// A test's own command line on one of the test servers, run as a user runs it: the connection
// given with --connect, the workbook in a temporary folder, every question answered yes, and the
// server reachable through its own connection for setting up and checking afterwards.

#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "platform/memory/memory_application.h"
#include "platform/odbc/odbc_connection.h"
#include "platform/xlsx/xlsx_file.h"
#include "tests/platform/odbc/test_databases.h"

namespace tabrix {

class ServerCommandLine : public ::testing::Test {
 protected:
  // Skips the test when the server is not running.
  void start(testing::TestDb db, const std::string& dbType) {
    std::string why;
    connect_ = testing::testDbConnect(db, dir_, why);
    if (connect_.empty()) GTEST_SKIP() << why;
    dbType_ = dbType;
    ::setenv("XDG_CONFIG_HOME", dir_.file("config").c_str(), 1);
    admin_ = factory_.create();
    admin_->open(connect_, 10);
  }

  int run(std::vector<std::string> args) {
    args.insert(args.begin(), {"tabrix", "--data-dir", dir_.file("data"), "--connect", connect_, "--db-type", dbType_,
                               "-w", book_, "--yes"});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    out_.str("");
    err_.str("");
    return runCommandLine(static_cast<int>(argv.size()), argv.data(), out_, err_);
  }

  void execute(const std::string& sql) { admin_->execute(sql); }

  // The first field of the first row, as text (empty for NULL or no row).
  std::string value(const std::string& sql) {
    auto rows = admin_->execute(sql);
    if (!rows || rows->eof()) return {};
    const DbValue& v = rows->value(0);
    if (const auto* text = std::get_if<std::string>(&v)) return *text;
    if (const auto* number = std::get_if<int64_t>(&v)) return std::to_string(*number);
    return {};
  }

  // Edits the sheet whose A1 is `a1` as a user does between two runs; returns its name (empty
  // when the workbook has no such sheet).
  std::string editSheet(const std::string& a1, const std::function<void(Worksheet&)>& edit) {
    MemoryApplication app;
    auto opened = xlsx::openWorkbook(app, book_);
    EXPECT_TRUE(opened.ok());
    if (!opened.ok()) return {};
    for (int32_t i = 1; i <= opened.workbook->sheetCount(); ++i) {
      Worksheet& sheet = opened.workbook->sheet(i);
      if (sheet.text(1, 1) != a1) continue;
      edit(sheet);
      EXPECT_TRUE(xlsx::saveWorkbook(*opened.workbook, book_).saved);
      return sheet.name();
    }
    return {};
  }

  testing::TempFolder dir_{"servercli"};
  std::string book_ = dir_.file("book.xlsx");
  std::string connect_, dbType_;
  OdbcConnectionFactory factory_{TABRIX_SOURCE_RESOURCES};
  std::unique_ptr<Connection> admin_;
  std::ostringstream out_, err_;
};

}  // namespace tabrix
