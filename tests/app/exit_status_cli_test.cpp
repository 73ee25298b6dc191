// The exit status of the tabrix command and the first line it prints, run as a user runs it: a
// process of its own, no terminal, on the demo's Sqlite database and workbook, and on a
// PostgreSQL server that is not running (a loopback port nobody listens on). Whatever fails,
// is refused or is cancelled leaves the database, the workbook and the saved logins as they were.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/connection_string.h"
#include "tests/app/demo_command_line.h"
#include "tests/platform/odbc/test_databases.h"
#include "tests/support/program_run.h"

namespace tabrix {
namespace {

using testing::fileText;

// The first line of what a run said, after the line announcing a login it made on the way (the
// login is not what a case is about).
std::string firstLine(const std::string& text) {
  std::string_view rest = text;
  while (rest.starts_with("ログインしました：") && rest.find('\n') != std::string_view::npos)
    rest.remove_prefix(rest.find('\n') + 1);
  return std::string(rest.substr(0, rest.find('\n')));
}

// A loopback port with nothing listening on it: a server that is not running.
std::string closedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), length);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return std::to_string(ntohs(address.sin_port));
}

using Finished = testing::ProgramRun;

struct Case {
  const char* name;
  std::vector<std::string> args;
  int status;
  std::string line;  // what the first line of standard error (or output, see below) holds
  bool onOutput = false;
};

class ExitStatusCli : public DemoCommandLine {
 protected:
  // stdin from /dev/null, so no question can be answered at a terminal.
  Finished tabrix(const std::vector<std::string>& args) {
    std::vector<std::string> all{TABRIX_BINARY, "--data-dir", data_};
    all.insert(all.end(), args.begin(), args.end());
    return testing::runProgram(all, dir_.path().string(), [] { ::unsetenv("TABRIX_PASSWORD"); });
  }

  // Runs each case and checks its status and first line; `after` then checks the rest of what
  // the case printed and what it must have left alone.
  void runCases(const std::vector<Case>& cases, const std::function<void(const Finished&)>& after = {}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      Finished done = tabrix(c.args);
      EXPECT_EQ(done.exitCode, c.status) << "stdout:\n" << done.out << "stderr:\n" << done.err;
      const std::string line = firstLine(c.onOutput ? done.out : done.err);
      EXPECT_NE(line.find(c.line), std::string::npos) << "first line: " << line << "\nstderr:\n" << done.err;
      if (after) after(done);
    }
  }

  // The files a failed or cancelled run must not touch.
  std::string savedLogins() const { return fileText(data_ + "/orv.ini") + fileText(data_ + "/users.ini"); }

  std::string data_ = dir_.file("data");
};

// Wrong usage is found before anything is read or sent: exit 2 and the reason.
TEST_F(ExitStatusCli, WrongUsageExitsTwoWithTheReason) {
  const std::string sqlite = "DRIVER=SQLite3;Database=" + database_;
  // One saved login, so "--use 0" is refused for what it is and not for an empty list.
  ASSERT_EQ(tabrix({"--connect", sqlite, "--db-type", "sqlite", "login"}).exitCode, 0);
  const std::vector<Case> cases = {
      {"unknown command", {"frobnicate"}, 2, "不明なコマンド：frobnicate / unknown command frobnicate"},
      {"unknown command after options", {"-w", book_, "--yes", "frobnicate"}, 2, "不明なコマンド：frobnicate"},
      {"unknown database type", {"--db-type", "nosuch", "get-data", "-w", book_, "-s", "emp"}, 2,
       "DBタイプ「nosuch」はありません"},
      {"connection without its type", {"--connect", sqlite, "get-data", "-w", book_, "-s", "emp"}, 2,
       "--connect には --db-type も指定してください"},
      {"condition without WHERE or ORDER BY",
       {"get-data-by-condition", "-w", book_, "-s", "emp", "--where", "emp_id > 1"}, 2,
       "キーワード「WHERE/ORDER BY」が漏れています。"},
      {"delete without a condition", {"delete-by-condition", "-w", book_, "-s", "emp", "--yes"}, 2,
       "--where で削除する行の条件を指定してください"},
      {"delete with WHERE alone", {"delete-by-condition", "-w", book_, "-s", "emp", "--where", " where ", "--yes"}, 2,
       "--where で削除する行の条件を指定してください"},
      {"saved login 0", {"login", "--use", "0"}, 2, "ログイン履歴の 0 行目がありません（1～1）"},
      {"saved login past the last", {"login", "--use", "2"}, 2, "ログイン履歴の 2 行目がありません（1～1）"},
      {"a question nobody answers", {"replace-data", "-w", book_, "-s", "emp"}, 2, "データを入れ換えますか？"},
      {"version", {"--version"}, 0, "tabrix 0.1.0", true},
  };
  const std::string book = fileBytes(), logins = savedLogins();
  const std::vector<std::string> ids = empIds();
  runCases(cases, [&](const Finished&) {
    EXPECT_EQ(fileBytes(), book);
    EXPECT_EQ(savedLogins(), logins);
    EXPECT_EQ(empIds(), ids);
  });
}

// Every confirmation answered No ends its command with 3, after the question, with one line
// saying that nothing was changed; and nothing was.
TEST_F(ExitStatusCli, AConfirmationAnsweredNoExitsThreeAndChangesNothing) {
  const std::vector<Case> cases = {
      {"replace-data", {"replace-data", "-w", book_, "-s", "emp", "--no"}, 3, "データを入れ換えますか？"},
      {"add-data", {"add-data", "-w", book_, "-s", "emp", "--no"}, 3, "データを追加しますか？"},
      {"delete-selected-rows", {"delete-selected-rows", "-w", book_, "-s", "emp", "-r", "A9:A10", "--no"}, 3,
       "選択されたデータ（行 9〜10）を削除しますか。"},
      {"replace-data-all-sheets", {"replace-data-all-sheets", "-w", book_, "--no"}, 3, "全シートのデータを入れ換えますか？"},
      {"clear-all-sheets", {"clear-all-sheets", "-w", book_, "--no"}, 3, "全てのシートのデータ部分を一括でクリアしますか。"},
      {"delete-by-condition", {"delete-by-condition", "-w", book_, "-s", "emp", "--where", "emp_id > 0", "--no"}, 3,
       "次の文で削除しますか？"},
      {"load without a condition", {"get-data-by-comment", "-w", book_, "-s", "emp", "--no"}, 3,
       "WHERE条件が入っていないです。"},
      {"disconnect", {"disconnect", "--no"}, 3, "DBを切断しますか。"},
  };
  const std::string book = fileBytes(), sql = fileText(data_ + "/QuerySql.djs");
  const std::vector<std::string> ids = empIds();
  runCases(cases, [&](const Finished& done) {
    EXPECT_TRUE(done.err.ends_with("\nキャンセルしたため、何も変更していません。\n")) << done.err;
    EXPECT_EQ(fileBytes(), book);
    EXPECT_EQ(empIds(), ids);
    EXPECT_EQ(fileText(data_ + "/QuerySql.djs"), sql);
  });
}

// The condition of delete-by-condition with or without its WHERE, agreed to: the rows it names go.
TEST_F(ExitStatusCli, DeleteByConditionTakesTheConditionWithOrWithoutWhere) {
  std::vector<std::string> ids = empIds();
  ASSERT_GE(ids.size(), 3u);
  for (const std::string& where : {"emp_id = " + ids[0], "  WHERE emp_id = " + ids[1], "where\nemp_id = " + ids[2]}) {
    SCOPED_TRACE(where);
    Finished done = tabrix({"delete-by-condition", "-w", book_, "-s", "emp", "--where", where, "--yes"});
    EXPECT_EQ(done.exitCode, 0) << done.err;
  }
  EXPECT_EQ(empIds(), std::vector<std::string>(ids.begin() + 3, ids.end()));
}

// A write-back in which a row fails has failed, whether the rows before it are then committed
// or not.
TEST_F(ExitStatusCli, AWriteBackWithAFailedRowExitsOne) {
  const std::vector<std::string> ids = empIds();
  // The sheet's rows added again: the first one's key is taken, its insert refused.
  const std::vector<Case> cases = {
      {"failure ignored and committed", {"add-data", "-w", book_, "-s", "emp", "--yes"}, 1, "データを追加しますか？"},
      {"failure rolled back", {"add-data", "-w", book_, "-s", "emp", "--answers", "y,n"}, 1, "データを追加しますか？"},
  };
  runCases(cases, [&](const Finished& done) {
    EXPECT_NE(done.err.find("データを登録する時に、エラーが発生しました。"), std::string::npos) << done.err;
    EXPECT_EQ(empIds(), ids);
  });
}

// A login that fails ends the command with 1, saves nothing and leaves the workbook alone.
TEST_F(ExitStatusCli, AFailedLoginExitsOneAndSavesNothing) {
  const std::string port = closedPort();
  const std::string postgres =
      "Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=" + port + ";Database=nosuch;Uid=nobody;Pwd=secret";
  const std::string missingFile = "DRIVER=SQLite3;Database=" + dir_.file("nosuch.sqlite3");
  auto on = [&](const std::string& connect, const std::string& type, std::vector<std::string> args) {
    args.insert(args.begin(), {"--connect", connect, "--db-type", type});
    return args;
  };
  const std::string refused = "port " + port + " failed";
  const std::vector<Case> cases = {
      {"get-data", on(postgres, "postgresql", {"get-data", "-w", book_, "-s", "emp"}), 1, refused},
      {"sql", on(postgres, "postgresql", {"sql", "SELECT 1"}), 1, refused},
      {"replace-data", on(postgres, "postgresql", {"replace-data", "-w", book_, "-s", "emp", "--yes"}), 1, refused},
      {"select-table", on(postgres, "postgresql", {"select-table", "-w", book_, "--tables", "emp", "--data"}), 1,
       refused},
      {"change-db", on(postgres, "postgresql", {"change-db"}), 1, refused},
      {"login", on(postgres, "postgresql", {"login"}), 1, refused},
      {"get-definitions-by-sheet-name",
       on(postgres, "postgresql", {"get-definitions-by-sheet-name", "-w", book_, "-s", "emp", "--schema", "public"}), 1,
       refused},
      {"a Sqlite file that is not there", on(missingFile, "sqlite", {"get-data", "-w", book_, "-s", "emp"}), 1,
       "SQLite のデータベースファイル"},
  };
  const std::string book = fileBytes(), logins = savedLogins();
  runCases(cases, [&](const Finished&) {
    EXPECT_EQ(fileBytes(), book);
    EXPECT_EQ(savedLogins(), logins);
  });
}

// A step that ends in an error box fails its command, though no exception ended it: the sheet
// names' definitions read the saved login's user, which a login by connection string leaves empty.
// A login by a connection string names its user inside the string: it is saved with that user,
// so a later command that reads the saved login's user finds it instead of failing.
TEST_F(ExitStatusCli, ALoginByAConnectionStringIsSavedWithTheUserItNames) {
  std::string why;
  const std::string postgres = testing::testDbConnect(testing::TestDb::PostgreSQL, dir_, why);
  if (postgres.empty()) GTEST_SKIP() << why;
  const std::optional<std::string> user = connectionStringValue(postgres, "Uid");
  ASSERT_TRUE(user);
  const std::string book = fileBytes();
  const std::vector<Case> cases = {
      {"get-definitions-by-sheet-name",
       {"--connect", postgres, "--db-type", "postgresql", "get-definitions-by-sheet-name", "-w", book_, "--schema",
        "public"},
       0,
       "テーブル定義を取得しました。"},
  };
  runCases(cases, [&](const Finished&) {
    EXPECT_NE(fileText(data_ + "/orv.ini").find("userId=" + *user + "\n"), std::string::npos) << fileText(data_ + "/orv.ini");
    // The demo's tables are not in PostgreSQL's public schema: their sheets stay as they were.
    EXPECT_EQ(fileBytes(), book);
  });
}

}  // namespace
}  // namespace tabrix
