/*
 * Runs the tabrix command line in the same process and checks its exit codes and what it writes:
 * menus, help, usage errors, handler names as command names, questions with no terminal, workbook
 * options, saved logins, dry runs, the data folder and an unreadable workbook. Every test goes
 * through CliTest::run. It puts the program name first, adds --data-dir inside the temporary
 * folder unless told not to, and empties both streams before the call. So each check sees only the
 * output of the last run. SetUp points XDG_CONFIG_HOME into the same temporary folder before each
 * test.
 */
#include "app/cli.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/memory/memory_application.h"
#include "platform/xlsx/xlsx_file.h"
#include "tests/support/temp_folder.h"
#include <fstream>

namespace tabrix {
namespace {

class CliTest : public ::testing::Test {
 protected:
  // The value is overwritten before each test, so a run that takes its configuration folder from
  // XDG_CONFIG_HOME uses this test's temporary folder.
  void SetUp() override { ::setenv("XDG_CONFIG_HOME", dir_.file("config").c_str(), 1); }

  int run(std::vector<std::string> args, bool withDataDir = true) {
    args.insert(args.begin(), "tabrix");
    // Passing false leaves the data folder to the program, which is how the data-folder test
    // reaches TABRIX_HOME.
    if (withDataDir) {
      args.push_back("--data-dir");
      args.push_back(dir_.file("data"));
    }
    // argv points into the strings of args, so args must live until runCommandLine returns; the
    // count comes from argv.size(), with no null pointer at the end.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    // Both streams are emptied here, so a later err.str() or out.str() shows only this run's text.
    out.str("");
    err.str("");
    return runCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
  }

  testing::TempFolder dir_;
  std::ostringstream out, err;
};

TEST_F(CliTest, MenuPrintsTheThreeSetsWithAllCommands) {
  ASSERT_EQ(run({"menu"}), kExitDone) << err.str();
  const std::string text = out.str();
  EXPECT_NE(text.find("メニューバー「DBﾂｰﾙ(&S)」"), std::string::npos);
  EXPECT_NE(text.find("ツールバー「Tabrix」"), std::string::npos);
  EXPECT_NE(text.find("セルメニュー「DBツール」"), std::string::npos);
  EXPECT_NE(text.find("（コマンド 32 個）"), std::string::npos);
  EXPECT_NE(text.find("（コマンド 15 個）"), std::string::npos);
  EXPECT_NE(text.find("コマンドは全部で 34 個です。"), std::string::npos);
  EXPECT_NE(text.find("SQLを実行 / (※SELECTは【;】で分割すると、シート毎に結果を出力します。)"), std::string::npos);
  EXPECT_NE(text.find("▸ その他のテーブル操作"), std::string::npos);
}

TEST_F(CliTest, HelpIsInJapaneseAndEnglish) {
  EXPECT_EQ(run({"--help"}), kExitDone);
  EXPECT_NE(out.str().find("現在のシートのデータを取得 / load the current sheet's rows"), std::string::npos);
  EXPECT_NE(out.str().find("get-data"), std::string::npos);
}

TEST_F(CliTest, WrongUsageExitsWithTwo) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"frobnicate"}, "不明なコマンド：frobnicate / unknown command frobnicate"},
      {{"get-data", "--bogus"}, "使い方が正しくありません"},
      {{"disconnect", "--yes", "-r", "ZZZZ1"}, "正しいセル範囲ではありません"},
      {{"disconnect", "--yes", "-r", "A0"}, "正しいセル範囲ではありません"},
      {{"disconnect", "--yes", "-s", "無いシート"}, "シート「無いシート」はブックにありません。"},
      {{"disconnect", "--answers", "y,maybe"}, "--answers"},
      {{"disconnect", "--yes", "--no"}, "使い方が正しくありません"},
  };
  // Each case must end with kExitUsage and print its message on err; SCOPED_TRACE names the
  // failing case by its first argument and message.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.message);
    EXPECT_EQ(run(c.args), kExitUsage);
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
  }
}

TEST_F(CliTest, TheHandlersOwnNameRunsTheSameCommand) {
  // The short name and the handler name must give the same result: the same exit code and the
  // message naming "make-data".
  for (const char* name : {"make-data", "btnMakeDataSelectedColumn"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(run({name}), kExitUsage);
    EXPECT_NE(err.str().find("コマンド「make-data」には -w でブックを指定してください"), std::string::npos) << err.str();
  }
}

TEST_F(CliTest, QuestionsNeedAnAnswerWhenNobodyCanBeAsked) {
  // Tests run without a terminal: the question of "disconnect" cannot be asked.
  if (::isatty(STDIN_FILENO)) GTEST_SKIP() << "standard input is a terminal";
  EXPECT_EQ(run({"disconnect"}), kExitUsage);
  EXPECT_NE(err.str().find("DBを切断しますか。"), std::string::npos);
  EXPECT_NE(err.str().find("--yes"), std::string::npos);

  // --no answers the question with no and ends with kExitStopped; --answers y goes on, and the
  // question still appears on err with the "[Tabrix] 質問:" prefix.
  EXPECT_EQ(run({"disconnect", "--no"}), kExitStopped);
  EXPECT_EQ(run({"btnCloseDb", "--answers", "y"}), kExitDone);
  EXPECT_NE(err.str().find("[Tabrix] 質問: DBを切断しますか。"), std::string::npos);
}

TEST_F(CliTest, WorkbookOptionOpensTheFileAndItsSheets) {
  std::string path = dir_.file("book.xlsx");
  {
    MemoryApplication app;
    Workbook& book = app.addWorkbook();
    book.sheet(1).setName("EMP");
    book.addSheet(nullptr, "DEPT");
    ASSERT_TRUE(xlsx::saveWorkbook(book, path).saved);
  }
  // Every sheet named by -s and --sheets exists in the saved book, so the run ends with kExitDone;
  // below, -s names a sheet the book lacks, which is a usage error.
  EXPECT_EQ(run({"disconnect", "--yes", "-w", path, "-s", "DEPT", "--sheets", "EMP,DEPT", "-r", "A8:D20,F8"}), kExitDone)
      << err.str();
  EXPECT_EQ(run({"disconnect", "--no", "-w", path, "-s", "SALGRADE"}), kExitUsage);
  EXPECT_NE(err.str().find("シート「SALGRADE」はブックにありません。"), std::string::npos);
}

TEST_F(CliTest, LoginSavesTheLoginAndChangeDbUsesIt) {
  // The unnamed stream makes an empty file and closes it at the end of the statement.
  std::ofstream{dir_.file("sample.db")};  // a login opens an existing database only
  std::string connect = "Driver=SQLite3;Database=" + dir_.file("sample.db");
  ASSERT_EQ(run({"login", "--db-type", "sqlite", "--connect", connect}), kExitDone) << err.str();
  ASSERT_EQ(run({"login", "--history"}), kExitDone) << err.str();
  EXPECT_NE(out.str().find(connect), std::string::npos) << out.str();
  EXPECT_EQ(run({"change-db"}), kExitDone) << err.str();
  EXPECT_EQ(run({"login", "--delete", "1"}), kExitDone) << err.str();
  ASSERT_EQ(run({"login", "--history"}), kExitDone);
  EXPECT_EQ(out.str().find(connect), std::string::npos);
}

TEST_F(CliTest, DryRunsPrintTheirStatementsOnStandardOutput) {
  // With --db-type the statements need no connection; comments are dropped, each statement
  // is followed by an empty line.
  ASSERT_EQ(run({"sql", "--dry-run", "--db-type", "mysql", "INSERT INTO t VALUES (1, 'a'); -- c\nUPDATE t SET a=2"}),
            kExitDone)
      << err.str();
  EXPECT_EQ(out.str(), "INSERT INTO t VALUES (1, 'a')\n\nUPDATE t SET a=2\n\n");
}

TEST_F(CliTest, AMissingSqlFileFailsBeforeAnyLogin) {
  // Nothing is saved, so a login would fail with a message of its own.
  EXPECT_EQ(run({"sql", "--file", dir_.file("missing.sql")}), kExitFailed);
  EXPECT_NE(err.str().find("ファイルが見つかりません。" + dir_.file("missing.sql")), std::string::npos) << err.str();
  EXPECT_EQ(err.str().find("プロバイダ"), std::string::npos) << err.str();
}

TEST_F(CliTest, TheDataFolderIsDataDirElseTabrixHome) {
  // The SQL window puts its text file into the user data folder on first use.
  const std::string fromEnvironment = dir_.file("home");
  ::setenv("TABRIX_HOME", fromEnvironment.c_str(), 1);
  ASSERT_EQ(run({"sql", "--dry-run", "--db-type", "mysql", "SELECT 1"}), kExitDone) << err.str();
  EXPECT_TRUE(std::filesystem::exists(dir_.file("data") + "/QuerySql.djs"));
  EXPECT_FALSE(std::filesystem::exists(fromEnvironment + "/QuerySql.djs"));

  // The status is kept, and TABRIX_HOME is removed before the ASSERT, because a failing ASSERT
  // returns at once and would leave the variable set for later tests.
  const int status = run({"sql", "--dry-run", "--db-type", "mysql", "SELECT 1"}, false);
  ::unsetenv("TABRIX_HOME");
  ASSERT_EQ(status, kExitDone) << err.str();
  EXPECT_TRUE(std::filesystem::exists(fromEnvironment + "/QuerySql.djs"));
}

TEST_F(CliTest, UnreadableWorkbookFailsAndStaysUntouched) {
  std::string path = dir_.file("broken.xlsx");
  // The stream is closed at the end of this statement, so the file is complete before the run
  // reads it.
  std::ofstream(path) << "not a workbook";
  EXPECT_EQ(run({"disconnect", "--no", "-w", path}), kExitFailed);
  EXPECT_NE(err.str().find("broken.xlsx"), std::string::npos) << err.str();
  // The whole file is read back to show the failed run left its bytes unchanged.
  std::ifstream in(path);
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "not a workbook");
}

}  // namespace
}  // namespace tabrix
