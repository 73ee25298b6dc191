// Runs of the tabrix command side by side, as real processes: two runs on one workbook both keep
// their work (the second waits for the first), a run told not to wait leaves a workbook in use
// alone, and logins saved at the same moment into one data folder all stay in users.ini.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "db/login_files.h"
#include "platform/file_lock.h"
#include "platform/memory/memory_application.h"
#include "platform/spreadsheet.h"
#include "platform/xlsx/xlsx_file.h"
#include "tests/platform/odbc/test_databases.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"

namespace tabrix {
namespace {

using testing::fileText;

// One tabrix process, started and left running; its standard error goes to a file.
struct Process {
  pid_t pid = -1;
  std::string errPath;

  // The exit status once it ends (-1 when a signal ended it).
  int wait() {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string err() const { return fileText(errPath); }
};

Process start(const testing::TempFolder& folder, const std::string& name, const std::vector<std::string>& args) {
  Process run;
  run.errPath = folder.file(name + ".err");
  std::string outPath = folder.file(name + ".out");
  std::string config = folder.file("config");
  run.pid = ::fork();
  if (run.pid == 0) {
    int err = ::open(run.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int none = ::open("/dev/null", O_RDONLY);
    ::dup2(none, 0);
    ::dup2(err, 2);
    ::dup2(out, 1);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(TABRIX_BINARY)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(TABRIX_BINARY, argv.data());
    std::_Exit(127);
  }
  return run;
}

// Every cell text of every sheet of the workbook file, one string.
std::string allTexts(const std::string& book) {
  MemoryApplication app;
  auto opened = xlsx::openWorkbook(app, book);
  EXPECT_TRUE(opened.ok()) << book;
  if (!opened.ok()) return {};
  std::string texts;
  for (int32_t i = 1; i <= opened.workbook->sheetCount(); ++i) {
    const Worksheet& sheet = opened.workbook->sheet(i);
    CellRect used = sheet.usedRange();
    for (int32_t r = used.firstRow; r <= used.lastRow(); ++r)
      for (int32_t c = used.firstColumn; c < used.firstColumn + used.columnCount; ++c) texts += sheet.text(r, c) + "\n";
  }
  return texts;
}

class ConcurrentRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    connect_ = testing::testDbConnect(testing::TestDb::SQLite, folder_, why);
    ASSERT_FALSE(connect_.empty()) << why;
  }

  // `tabrix sql -w BOOK` putting the result of SELECT 'MARKER' into a sheet of the workbook.
  std::vector<std::string> sqlIntoBook(const std::string& book, const std::string& marker) {
    return {"--data-dir", folder_.file("data"), "--connect", connect_, "--db-type", "sqlite", "--quiet", "--yes",
            "sql",        "-w",                 book,      "SELECT '" + marker + "' AS marker"};
  }

  testing::TempFolder folder_;
  std::string connect_;
};

TEST_F(ConcurrentRuns, TwoRunsOnOneWorkbookBothKeepTheirWork) {
  for (int trial = 0; trial < 3; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    const std::string book = folder_.file("book" + std::to_string(trial) + ".xlsx");
    Process first = start(folder_, "first", sqlIntoBook(book, "first-run-" + std::to_string(trial)));
    Process second = start(folder_, "second", sqlIntoBook(book, "second-run-" + std::to_string(trial)));
    EXPECT_EQ(first.wait(), 0) << first.err();
    EXPECT_EQ(second.wait(), 0) << second.err();
    const std::string texts = allTexts(book);
    EXPECT_NE(texts.find("first-run-" + std::to_string(trial)), std::string::npos) << texts;
    EXPECT_NE(texts.find("second-run-" + std::to_string(trial)), std::string::npos) << texts;
    // The lock file goes with the runs.
    EXPECT_FALSE(std::filesystem::exists(workbookLockPath(book)));
  }
}

TEST_F(ConcurrentRuns, ARunWaitsForTheWorkbookOrWithNoWaitLeavesItAlone) {
  const std::string book = folder_.file("book.xlsx");
  Process made = start(folder_, "made", sqlIntoBook(book, "before"));
  ASSERT_EQ(made.wait(), 0) << made.err();
  const std::string before = fileText(book);

  // Another process holds the workbook (this test, as a run in the middle of its work would).
  auto held = FileLock::take(workbookLockPath(book), FileLock::Wait::Never);
  ASSERT_TRUE(held);

  std::vector<std::string> noWait = sqlIntoBook(book, "not-waited");
  noWait.insert(noWait.begin(), "--no-wait");
  Process impatient = start(folder_, "impatient", noWait);
  EXPECT_EQ(impatient.wait(), 1);
  EXPECT_NE(impatient.err().find("ブック「" + book + "」は別の tabrix の実行が使用中です。"), std::string::npos)
      << impatient.err();
  EXPECT_EQ(fileText(book), before);

  // Without --no-wait the run says once that it waits, and does its work when the lock is free.
  Process patient = start(folder_, "patient", sqlIntoBook(book, "waited"));
  for (int i = 0; i < 200 && patient.err().find("待っています") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_NE(patient.err().find("終わるのを待っています"), std::string::npos) << patient.err();
  EXPECT_EQ(fileText(book), before);
  held.reset();
  EXPECT_EQ(patient.wait(), 0) << patient.err();
  const std::string texts = allTexts(book);
  EXPECT_NE(texts.find("before"), std::string::npos) << texts;
  EXPECT_NE(texts.find("waited"), std::string::npos) << texts;
  EXPECT_EQ(texts.find("not-waited"), std::string::npos) << texts;
}

TEST_F(ConcurrentRuns, ParallelLoginsIntoOneDataFolderAllStayInTheHistory) {
  for (int trial = 0; trial < 5; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    const std::string data = folder_.file("data" + std::to_string(trial));
    std::vector<Process> runs;
    for (int user = 0; user < 4; ++user) {
      const std::string name = "user" + std::to_string(user);
      runs.push_back(start(folder_, name,
                           {"--data-dir", data, "--quiet", "login", "--db-type", "sqlite", "--connect", connect_,
                            "--user", name}));
    }
    for (Process& run : runs) EXPECT_EQ(run.wait(), 0) << run.err();
    std::vector<std::string> users;
    for (const HistoryRow& row : readHistory(data + "/users.ini")) users.push_back(row.fields[HistoryRow::kUserId]);
    std::sort(users.begin(), users.end());
    EXPECT_EQ(users, (std::vector<std::string>{"user0", "user1", "user2", "user3"})) << fileText(data + "/users.ini");
  }
}

}  // namespace
}  // namespace tabrix
