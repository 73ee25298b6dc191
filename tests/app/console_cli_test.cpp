// The SQL console's commands as a script runs them, each a process of its own: format-sql on
// a file, sql-history over a log folder made by hand, and the plan refused for SQLite.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/text_encoding.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"

namespace tabrix {
namespace {

namespace fs = std::filesystem;
using Finished = testing::ProgramRun;

// Each test runs the built tabrix binary as a separate process and gives it the temporary folder's
// path; the files made by write go in that same folder, so the run finds them.
class ConsoleCli : public ::testing::Test {
 protected:
  Finished tabrix(std::vector<std::string> args) {
    return testing::runTabrix(TABRIX_BINARY, std::move(args), dir_.path().string());
  }
  // Creates the parent folders first, so nested names such as data/sqllog/20261212/sql09.txt work.
  // It writes in binary, so CRLF endings and CP932 bytes reach the file unchanged, and it returns
  // the full path to pass on a command line.
  std::string write(const std::string& name, const std::string& bytes) {
    const fs::path path = dir_.path() / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

  testing::TempFolder dir_{"consolecli"};
};

TEST_F(ConsoleCli, FormatSqlPrintsTheLayoutAndReadsCp932Files) {
  // The file holds CP932 bytes, not UTF-8, so the UTF-8 output below shows that format-sql
  // converted what it read.
  const std::string file = write("q.sql", utf8ToCp932("select 氏名,'山田' from 社員 where id=1"));
  Finished run = tabrix({"format-sql", file});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // Keywords come out upper-cased, each select item after the first goes on its own line indented
  // four spaces, a blank line precedes FROM and WHERE, and spaces are put around =.
  EXPECT_EQ(run.out, "SELECT 氏名,\n    '山田'\n\nFROM 社員\n\nWHERE id = 1\n");
  EXPECT_EQ(run.err, "");
}

TEST_F(ConsoleCli, FormatSqlReportsProblemsOnStandardErrorWithStatusOne) {
  // The quote opened before x is never closed.
  const std::string file = write("q.sql", "update t set a='x where b=1");
  Finished run = tabrix({"format-sql", file});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "update t set a = 'x where b=1\n");  // an unclosed quote keeps the rest as it was
  EXPECT_NE(run.err.find("Incorrect number of quote (' characters)"), std::string::npos) << run.err;

  // none.sql is never written, so reading it fails and the message names the file.
  Finished missing = tabrix({"format-sql", dir_.file("none.sql")});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("none.sql"), std::string::npos);
}

TEST_F(ConsoleCli, SqlHistoryListsShowsAndDeletes) {
  // Two logs sit in the 20261213 folder: sql10 and its copy. One log sits in 20261212.
  write("data/sqllog/20261212/sql09.txt", "select 1;\r\n");
  write("data/sqllog/20261213/sql10.txt", "update t set a = '𠮷'\r\n where b = 1;\r\ndelete from t;\r\n");
  write("data/sqllog/20261213/sql10 - コピー.txt", "select 2;\r\n");

  Finished list = tabrix({"sql-history"});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  // The newest day folder comes first. Each row gives a number, the day-file name, the size and
  // the first statement up to its semicolon, with CR and LF as spaces. For example, 56 is 18 bytes
  // up to the quote, 4 for 𠮷, 1 for the quote, 2 for CRLF, 13, 2, 14 and 2.
  EXPECT_EQ(list.out,
            "1\t20261213-sql10.txt\t56 バイト\tupdate t set a = '𠮷'   where b = 1\n"
            "2\t20261213-sql10 - コピー.txt\t11 バイト\tselect 2\n"
            "3\t20261212-sql09.txt\t11 バイト\tselect 1\n");

  Finished show = tabrix({"sql-history", "--show", "1"});
  EXPECT_EQ(show.exitCode, 0);
  // --show prints the whole file, with each CRLF turned into LF.
  EXPECT_EQ(show.out, "update t set a = '𠮷'\n where b = 1;\ndelete from t;\n");

  // Rows 2-3 are the copy and sql09. Answering No ends with status 3 and deletes neither.
  Finished declined = tabrix({"--no", "sql-history", "--delete", "2-3"});
  EXPECT_EQ(declined.exitCode, 3);
  EXPECT_TRUE(fs::exists(dir_.file("data/sqllog/20261212/sql09.txt")));

  Finished deleted = tabrix({"--yes", "sql-history", "--delete", "2-3"});
  EXPECT_EQ(deleted.exitCode, 0) << deleted.err;
  // The confirmation is printed on standard error, not on standard output.
  EXPECT_NE(deleted.err.find("ﾌｧｲﾙを削除しました。"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_.file("data/sqllog/20261213/sql10 - コピー.txt")));
  EXPECT_FALSE(fs::exists(dir_.file("data/sqllog/20261212/sql09.txt")));
  EXPECT_TRUE(fs::exists(dir_.file("data/sqllog/20261213/sql10.txt")));
}

TEST_F(ConsoleCli, SqlHistoryRefusesRowsThatAreNotListed) {
  write("data/sqllog/20261212/sql09.txt", "select 1;\r\n");
  struct Case {
    std::vector<std::string> args;
    int exitCode;
  };
  // With one log listed, row 2 is a missing row and exits 1. A non-number, a range for --show, row
  // 0, and --show together with --delete are usage errors and exit 2.
  const Case cases[] = {
      {{"sql-history", "--show", "2"}, 1},
      {{"sql-history", "--show", "x"}, 2},
      {{"sql-history", "--show", "1-2"}, 2},
      {{"--yes", "sql-history", "--delete", "0"}, 2},
      {{"sql-history", "--show", "1", "--delete", "1"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    Finished run = tabrix(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_NE(run.err, "");
  }
  // None of the refused runs removed the only log.
  EXPECT_TRUE(fs::exists(dir_.file("data/sqllog/20261212/sql09.txt")));
}

TEST_F(ConsoleCli, PlanAndCostAreRefusedOnSqlite) {
  // An empty file is taken as the SQLite database.
  const std::string database = write("t.db", "");
  for (const char* item : {"--plan", "--cost"}) {
    SCOPED_TRACE(item);
    Finished run = tabrix({"-w", dir_.file("plan.xlsx"), "--db-type", "sqlite", "--connect",
                           "Driver=SQLite3;Database=" + database, "sql", item, "create table made (id int)"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("Oracle以外は実行計画を取得できません。"), std::string::npos) << run.err;
  }
  // Without a workbook there is nowhere to lay the plan out.
  Finished noBook = tabrix({"--db-type", "sqlite", "--connect", "Driver=SQLite3;Database=" + database, "sql", "--plan",
                            "select 1"});
  // Without -w the plan request is wrong usage, so it exits 2 rather than 1.
  EXPECT_EQ(noBook.exitCode, 2);
  // The count of 0 shows that none of the refused runs executed the create table.
  Finished check = tabrix({"--db-type", "sqlite", "--connect", "Driver=SQLite3;Database=" + database, "sql",
                           "select count(*) from sqlite_master where name = 'made'"});
  EXPECT_EQ(check.exitCode, 0) << check.err;
  EXPECT_NE(check.out.find("0"), std::string::npos) << check.out;
}

}  // namespace
}  // namespace tabrix
