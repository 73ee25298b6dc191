// What the tabrix command prints, run in a process of its own as a script runs it: the result
// sets of `tabrix sql` on standard output in each format, what each statement and command did
// on standard error, and the help of a command. On a SQLite database through its ODBC driver.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"

extern char** environ;

namespace tabrix {
namespace {

using Finished = testing::ProgramRun;
using testing::fileText;

class OutputCli : public ::testing::Test {
 protected:
  void SetUp() override {
    // The braces make a temporary stream, which creates the empty file and closes it before the
    // login runs.
    std::ofstream{database_};  // a login opens an existing database file only
    // Every test starts with a login to the new file through the SQLite ODBC driver. Its standard
    // error is kept so one test can check what the login reported.
    Finished login = tabrix({"login", "--db-type", "sqlite", "--connect", "Driver=SQLite3;Database=" + database_ + ";PWD=hunter2"});
    ASSERT_EQ(login.exitCode, 0) << login.err;
    login_ = login.err;
  }

  // build/app/tabrix with its own data folder and settings, standard input empty.
  Finished tabrix(std::vector<std::string> args) {
    // Every run gets this temporary folder, so all settings and data of a test stay inside it.
    return testing::runTabrix(TABRIX_BINARY, std::move(args), dir_.path().string());
  }

  // build/app/tabrix on a pseudo-terminal of its own. Its output is read slowly, as a slow
  // terminal would, so a long result keeps it busy printing.
  class AtTerminal {
   public:
    // forkpty creates a pseudo-terminal and forks. The child's standard streams are the terminal
    // side, and the parent keeps the master descriptor to read output and type keys.
    AtTerminal(std::vector<std::string> args, const std::string& config) {
      const std::string configVariable = "XDG_CONFIG_HOME=" + config;
      child_ = ::forkpty(&master_, nullptr, nullptr, nullptr);
      if (child_ == 0) {
        std::vector<char*> argv;
        // a.data() gives a writable char* into the copied arguments. The copies live until execve
        // replaces the child's image.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // The environment is replaced entirely, so nothing inherited from the test process reaches
        // the run except these two variables.
        char* envp[] = {const_cast<char*>(configVariable.c_str()), const_cast<char*>("LANG=C.UTF-8"), nullptr};
        ::execve(TABRIX_BINARY, argv.data(), envp);
        ::_exit(127);
      }
    }
    ~AtTerminal() {
      // A child still running is killed first, so waitpid cannot block. Reaping it and closing the
      // master release the terminal.
      if (running()) ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
      ::close(master_);
    }
    // Reads for `time`, or until `text` has shown.
    void read(std::chrono::milliseconds time, const std::string& text = {}) {
      const auto until = std::chrono::steady_clock::now() + time;
      char buffer[1024];
      // The loop ends at the deadline or once text has appeared. An empty text reads for the whole
      // time.
      while (std::chrono::steady_clock::now() < until && (text.empty() || output.find(text) == std::string::npos)) {
        // The 10 ms poll timeout makes the loop recheck the deadline and the text at least every
        // 10 ms, even when nothing arrives.
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, 10) <= 0) continue;
        ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0) {
          ::usleep(10000);  // interrupted, or the terminal closing as the run ends
          continue;
        }
        // Sleeping 2 ms after each chunk keeps the terminal buffer full. The child then blocks
        // while printing, which stretches a long result over time.
        output.append(buffer, static_cast<size_t>(n));
        ::usleep(2000);
      }
    }
    // Bytes written to the master reach the child as keyboard input.
    void type(const std::string& keys) { EXPECT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size())); }
    bool running() {
      if (ended_) return false;
      // waitpid with WNOHANG returns 0 while the child lives. Once it returns anything else,
      // ended_ stays set and status_ is kept, because a reaped child cannot be waited for again.
      ended_ = ::waitpid(child_, &status_, WNOHANG) != 0;
      return !ended_;
    }
    // The exit status once it has ended within `seconds`; -1 when it has not.
    int finish(int seconds) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
      while (running() && std::chrono::steady_clock::now() < deadline) read(std::chrono::milliseconds(50));
      // A child killed by a signal also gives -1, because WIFEXITED is false for it.
      return !running() && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
    }
    // How it ended, for a failure's message.
    std::string ending() const {
      if (!ended_) return "still running\n";
      if (WIFSIGNALED(status_)) return "killed by signal " + std::to_string(WTERMSIG(status_)) + "\n";
      return "exit " + std::to_string(WEXITSTATUS(status_)) + "\n";
    }
    std::string output;

   private:
    int master_ = -1;
    pid_t child_ = -1;
    int status_ = 0;
    bool ended_ = false;
  };

  // A table of awkward values: separators, quotes, line breaks, backslashes, wide and four-byte
  // characters, an empty text beside a NULL.
  Finished makeTable() {
    // SQLite's char(9) and char(10) produce a tab and a line feed. The C++ "\\" puts one backslash
    // into the SQL text. Row 3 sets an empty name beside a NULL note.
    return tabrix({"sql", "CREATE TABLE t (id INTEGER, name TEXT, note TEXT);"
                          "INSERT INTO t VALUES (1, '日本語', 'a,b \"q\"'),"
                          "  (2, '𠮷', 'tab' || char(9) || 'x' || char(10) || 'y\\z'), (3, '', NULL)"});
  }

  testing::TempFolder dir_;
  std::string database_ = dir_.file("sample.db");
  std::string login_;
};

TEST_F(OutputCli, LoginSaysWhomAndWhereWithoutThePassword) {
  EXPECT_NE(login_.find("ログインしました：sqlite"), std::string::npos) << login_;
  EXPECT_NE(login_.find(database_), std::string::npos) << login_;
  EXPECT_NE(login_.find(dir_.file("data")), std::string::npos) << login_;
  // The password given in the connect string must not appear in the login report.
  EXPECT_EQ(login_.find("hunter2"), std::string::npos) << login_;
}

TEST_F(OutputCli, SqlPrintsResultSetsExactlyInEachFormat) {
  Finished made = makeTable();
  ASSERT_EQ(made.exitCode, 0) << made.err;
  // Statements that return no rows print nothing on standard output. Only standard error tells
  // what they did.
  EXPECT_EQ(made.out, "");
  EXPECT_NE(made.err.find("CREATE 文を実行しました。"), std::string::npos) << made.err;
  EXPECT_NE(made.err.find("INSERT 文を実行しました（3 行）。"), std::string::npos) << made.err;

  const std::string query = "SELECT id, name, note FROM t ORDER BY id";
  struct Case {
    std::vector<std::string> format;
    std::string expected;
  } cases[] = {
      {{}, "id\tname\tnote\n1\t日本語\ta,b \"q\"\n2\t𠮷\ttab\\tx\\ny\\\\z\n3\t\t\n"},
      {{"--format", "csv"}, "id,name,note\r\n1,日本語,\"a,b \"\"q\"\"\"\r\n2,𠮷,\"tab\tx\ny\\z\"\r\n3,,\r\n"},
      {{"--format", "table"},
       "id | name   | note\n"
       "---+--------+-------------\n"
       " 1 | 日本語 | a,b \"q\"\n"
       " 2 | 𠮷     | tab\\tx\\ny\\\\z\n"
       " 3 |        |\n"
       "(3 行)\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"sql"};
    args.insert(args.end(), c.format.begin(), c.format.end());
    args.push_back(query);
    SCOPED_TRACE(c.format.empty() ? "tsv" : c.format.back());
    Finished run = tabrix(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, c.expected);
    // The row count goes to standard error in every format, so it never mixes with the result on
    // standard output.
    EXPECT_NE(run.err.find("結果：3 行"), std::string::npos) << run.err;
  }
}

TEST_F(OutputCli, SqlIntoAWorkbookNamesTheResultSheetAndSaysWhenItReplacesOne) {
  // A table name longer than a sheet name can be gives the same cut name each time.
  const std::string table = "measurements_of_the_northern_weather_stations";
  ASSERT_EQ(tabrix({"sql", "CREATE TABLE " + table + " (v INTEGER); INSERT INTO " + table + " VALUES (1), (2)"}).exitCode, 0);
  const std::string book = dir_.file("book.xlsx");
  // The 45-character name is cut to its first 31 characters, in capitals: MEASUREMENTS (12) plus
  // the rest gives exactly 31, ending in "WE".
  const std::string sheet = "MEASUREMENTS_OF_THE_NORTHERN_WE";  // the statement's capitals, cut to 31

  Finished first = tabrix({"-w", book, "sql", "SELECT * FROM " + table});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(first.out, "");
  EXPECT_NE(first.err.find("結果シート「" + sheet + "」に 2 行を出力しました。\n"), std::string::npos) << first.err;
  EXPECT_NE(first.err.find("ブック「" + book + "」を保存しました（シート：" + sheet + "）。"), std::string::npos)
      << first.err;

  // The same query into the same book gives the same cut name, so the second run reports replacing
  // the earlier sheet instead of adding a new one.
  Finished again = tabrix({"-w", book, "sql", "SELECT * FROM " + table});
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_NE(again.err.find("結果シート「" + sheet + "」に 2 行を出力しました。同じ名前の前のシートは置き換えました。"),
            std::string::npos)
      << again.err;
}

TEST_F(OutputCli, LoadsAndSavesEndWithWhatTheyDid) {
  ASSERT_EQ(makeTable().exitCode, 0);
  const std::string book = dir_.file("book.xlsx");
  Finished load = tabrix({"-w", book, "select-table", "--tables", "t", "--data"});
  ASSERT_EQ(load.exitCode, 0) << load.err;
  EXPECT_NE(load.err.find("シート「t」に 3 行を読み込みました。"), std::string::npos) << load.err;
  const std::string saved = "ブック「" + book + "」を保存しました";
  ASSERT_NE(load.err.find(saved), std::string::npos) << load.err;
  // Searching back from size-2 skips the trailing line break and finds the break before the last
  // line. rfind(saved, 0) == 0 then checks that the last line starts with the save message. If
  // there were no earlier break, npos + 1 wraps to 0 and the whole text is checked.
  EXPECT_EQ(load.err.substr(load.err.rfind('\n', load.err.size() - 2) + 1).rfind(saved, 0), 0u)
      << "the save is the last line: " << load.err;

  Finished written = tabrix({"-w", book, "--sheets", "t", "--yes", "replace-data-selected-sheets"});
  ASSERT_EQ(written.exitCode, 0) << written.err;
  EXPECT_NE(written.err.find("DBに書き込みました：シート「t」3 行（合計 3 行）。"), std::string::npos) << written.err;

  Finished cleared = tabrix({"-w", book, "--yes", "clear-all-sheets"});
  ASSERT_EQ(cleared.exitCode, 0) << cleared.err;
  // The message starts with a sheet count, which is not pinned, so only the fixed part that
  // follows is searched for.
  EXPECT_NE(cleared.err.find("枚のシートのデータ部分（8行目から）をクリアしました（DB更新なし）。"), std::string::npos)
      << cleared.err;
  EXPECT_NE(cleared.err.find(saved), std::string::npos) << cleared.err;
}

TEST_F(OutputCli, WrongFormatIsWrongUsage) {
  Finished json = tabrix({"sql", "--format", "json", "SELECT 1"});
  // Exit code 2 is wrong usage, the same as for the other refused inputs.
  EXPECT_EQ(json.exitCode, 2);
  EXPECT_NE(json.err.find("--format には tsv、csv、table"), std::string::npos) << json.err;
  Finished withBook = tabrix({"-w", dir_.file("book.xlsx"), "sql", "--format", "csv", "SELECT 1"});
  EXPECT_EQ(withBook.exitCode, 2);
  // The format is refused before anything else is done, so the book named by -w is never created.
  EXPECT_FALSE(std::ifstream(dir_.file("book.xlsx")).good());
}

TEST_F(OutputCli, CommandHelpListsTheGlobalOptionsItUsesWithAnExample) {
  struct Case {
    const char* command;
    std::vector<std::string> shown;
  } cases[] = {
      {"sql", {"--format", "-w", "--dry-run", "--connect", "例 / example:", "tabrix sql --format csv"}},
      {"login", {"--db-type", "--connect", "TABRIX_PASSWORD", "--method", "例 / example:"}},
      {"add-selected-rows", {"-r", "-s", "--yes", "--dry-run", "tabrix -w book.xlsx -s EMP -r A9:A11"}},
      {"get-data-selected-sheets", {"--sheets", "-w"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Finished help = tabrix({c.command, "--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const std::string& text : c.shown) EXPECT_NE(help.out.find(text), std::string::npos) << text << "\n" << help.out;
  }
}

TEST_F(OutputCli, AnErrorReportNamesTheCommandAndSheetAndAnExistingManual) {
  // The query fails while -w is given. The report must name the command and the workbook's default
  // sheet "Sheet1".
  Finished failed = tabrix({"-w", dir_.file("book.xlsx"), "sql", "SELECT * FROM no_such_table"});
  EXPECT_EQ(failed.exitCode, 1);
  EXPECT_NE(failed.err.find("（コマンド sql、シート「Sheet1」）] エラー: "), std::string::npos) << failed.err;
  const std::string manual = "操作マニュアル：\n  file://";
  const size_t at = failed.err.find(manual);
  ASSERT_NE(at, std::string::npos) << failed.err;
  const size_t from = at + manual.size();
  const std::string path = failed.err.substr(from, failed.err.find('\n', from) - from);
  EXPECT_EQ(path.front(), '/');
  EXPECT_TRUE(std::ifstream(path).good()) << path;
}

TEST_F(OutputCli, QuietWorkStillStopsOnEscapeButNotOnAnArrowKey) {
  // Rows enough to keep the run printing for far longer than the test waits.
  AtTerminal run({TABRIX_BINARY, "--data-dir", dir_.file("data"), "-q", "--answers", "y", "sql",
                  "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 1500000) SELECT x FROM c"},
                 dir_.file("config"));
  // The row is matched with "\r\n", because the terminal turns each printed line feed into CR LF.
  run.read(std::chrono::seconds(60), "\n5000\r\n");
  ASSERT_NE(run.output.find("\n5000\r\n"), std::string::npos) << "no rows printed: " << run.output.substr(0, 1500);
  // Up, F1 and Page Down: each begins with ESC.
  run.type("\x1b[A\x1bOP\x1b[6~");
  // 600 ms gives the run time to react wrongly to the escape sequences before running() is
  // checked.
  run.read(std::chrono::milliseconds(600));
  EXPECT_TRUE(run.running()) << "an arrow or function key stopped the run";
  // An ESC on its own, with nothing following it, is what stops the run.
  run.type("\x1b");
  // Exit code 3 means stopped: the stop question is answered with "y" from --answers. A failure
  // shows how the run ended and the last 600 characters of output.
  EXPECT_EQ(run.finish(30), 3) << run.ending() << run.output.substr(run.output.size() > 600 ? run.output.size() - 600 : 0);
  const std::string question = "中断キーが押されました。";
  const size_t asked = run.output.find(question);
  EXPECT_NE(asked, std::string::npos);
  // The question must appear once, even though several keys beginning with ESC arrived earlier.
  EXPECT_EQ(run.output.find(question, asked + 1), std::string::npos) << "asked more than once";
  EXPECT_EQ(run.output.find("データベースに問い合わせています"), std::string::npos) << "-q shows no progress line";
}

}  // namespace
}  // namespace tabrix
