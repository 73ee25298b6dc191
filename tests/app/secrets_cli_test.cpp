// The password question and the key file of `tabrix login`, run as a user runs it in a process
// of its own. A listening socket stands in for the database server: a question nobody can
// answer (no terminal, no TABRIX_PASSWORD) ends with exit 2 and a Ctrl+C or Ctrl+D at the prompt
// with exit 3, both before anything reaches the server and with nothing saved. A password typed
// at the prompt does reach it, so the socket shows what the command did. On SQLite, a key file
// left empty by a crash blocks no login and is replaced only when the user agrees.

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "db/login_files.h"
#include "db/password_store.h"
#include "platform/ini_file.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"

namespace tabrix {
namespace {

using Clock = std::chrono::steady_clock;

// A server port that accepts connections but never answers: a connection attempt is seen,
// and a driver talking to it waits (the test ends it).
class SilentServer {
 public:
  SilentServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd_, 8) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      ADD_FAILURE() << "no listening socket";
    port_ = ntohs(address.sin_port);
  }
  ~SilentServer() { ::close(fd_); }
  std::string port() const { return std::to_string(port_); }
  // True when a client has connected since the last call; the connection is closed again.
  bool connected() {
    int client = ::accept(fd_, nullptr, nullptr);
    if (client < 0) return false;
    ::close(client);
    return true;
  }

 private:
  int fd_ = -1;
  unsigned short port_ = 0;
};

struct Finished {
  int exitCode = -1;  // -1: killed by the test (it did not end in time) or by a signal
  std::string output;
};

using testing::fileText;

class PasswordPromptCli : public ::testing::Test {
 protected:
  std::vector<std::string> loginArgs() const {
    return {"--data-dir", data_, "login",      "--db-type", "postgresql", "--server", "127.0.0.1",
            "--port",     server_.port(), "--database", "x", "--user", "y"};
  }

  void execTabrix(const std::vector<std::string>& args) {
    if (password_) ::setenv("TABRIX_PASSWORD", password_->c_str(), 1);
    else ::unsetenv("TABRIX_PASSWORD");
    ::setenv("XDG_CONFIG_HOME", folder_.file("config").c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(TABRIX_BINARY)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(TABRIX_BINARY, argv.data());
    std::_Exit(127);
  }

  // Waits up to `seconds` for the child; kills it when it is still running then.
  static int waitFor(pid_t child, int seconds) {
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
      if (Clock::now() > deadline) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        return -1;
      }
      ::usleep(20000);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // stdin from /dev/null, stdout and stderr to a file.
  Finished runWithoutTerminal(const std::vector<std::string>& args) {
    const std::string outPath = folder_.file("output.txt");
    pid_t child = ::fork();
    if (child == 0) {
      int in = ::open("/dev/null", O_RDONLY);
      int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(in, 0);
      ::dup2(out, 1);
      ::dup2(out, 2);
      execTabrix(args);
    }
    Finished done;
    done.exitCode = waitFor(child, 20);
    done.output = fileText(outPath);
    return done;
  }

  // On a pseudo-terminal of its own: once the prompt shows, `keys` are typed as the user types
  // them (the terminal turns Ctrl+C into SIGINT).
  Finished runAtTerminal(const std::vector<std::string>& args, const std::string& keys) {
    int master = -1;
    pid_t child = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (child == 0) execTabrix(args);
    Finished done;
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    bool typed = false;
    char buffer[512];
    while (Clock::now() < deadline) {
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, 50) > 0) {
        ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0) break;  // the child has ended
        done.output.append(buffer, static_cast<size_t>(n));
      }
      if (!typed && done.output.find("パスワード（y）：") != std::string::npos) {
        ::usleep(100000);  // the prompt is written before the echo is turned off
        EXPECT_EQ(::write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
        typed = true;
      }
    }
    EXPECT_TRUE(typed) << "no prompt: " << done.output;
    done.exitCode = waitFor(child, 10);
    ::close(master);
    return done;
  }

  // The login of user y is neither the last login nor in the history (the files themselves are
  // the templates any run puts in place).
  bool nothingSaved() const {
    for (const HistoryRow& row : readHistory(data_ + "/users.ini"))
      if (row.fields[HistoryRow::kUserId] == "y") return false;
    return readIniKey(data_ + "/orv.ini", "DB", "userId").value_or("") != "y";
  }

  testing::TempFolder folder_{"pwprompt"};
  std::string data_ = folder_.file("data");
  SilentServer server_;
  std::optional<std::string> password_;  // TABRIX_PASSWORD of the command
};

TEST_F(PasswordPromptCli, NoTerminalAndNoPasswordVariableStopsWithTwoBeforeConnecting) {
  Finished done = runWithoutTerminal(loginArgs());
  EXPECT_EQ(done.exitCode, 2) << done.output;
  EXPECT_NE(done.output.find("パスワード（y）："), std::string::npos) << done.output;
  EXPECT_NE(done.output.find("TABRIX_PASSWORD"), std::string::npos) << done.output;
  EXPECT_FALSE(server_.connected());
  EXPECT_TRUE(nothingSaved());
}

TEST_F(PasswordPromptCli, CtrlCOrCtrlDAtThePromptStopsWithThreeBeforeConnecting) {
  struct Case {
    const char* name;
    std::string keys;
  };
  for (const Case& c : {Case{"Ctrl+C", "\x03"}, Case{"Ctrl+D", "\x04"}, Case{"Ctrl+C after typing", "sec\x03"}}) {
    SCOPED_TRACE(c.name);
    Finished done = runAtTerminal(loginArgs(), c.keys);
    EXPECT_EQ(done.exitCode, 3) << done.output;
    EXPECT_NE(done.output.find("中止しました"), std::string::npos) << done.output;
    EXPECT_FALSE(server_.connected());
    EXPECT_TRUE(nothingSaved());
  }
}

// The control: the same command with a password typed goes to the server.
TEST_F(PasswordPromptCli, APasswordTypedAtThePromptReachesTheServer) {
  int master = -1;
  pid_t child = ::forkpty(&master, nullptr, nullptr, nullptr);
  if (child == 0) execTabrix(loginArgs());
  std::string output;
  char buffer[512];
  bool connected = false;
  bool typed = false;
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  while (!connected && Clock::now() < deadline) {
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 50) > 0) {
      ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n > 0) output.append(buffer, static_cast<size_t>(n));
    }
    if (!typed && output.find("パスワード（y）：") != std::string::npos) {
      ::usleep(100000);
      EXPECT_EQ(::write(master, "secret\n", 7), 7);
      typed = true;
    }
    connected = server_.connected();
  }
  EXPECT_TRUE(connected) << output;
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(master);
}

// A key file left empty by a crash, and a login on SQLite whose password is to be saved (the
// connection string takes it from TABRIX_PASSWORD): the login is not blocked; the key file is
// replaced with --yes, kept with --no (the password then not saved), and with nobody to ask the
// command stops with 2 before saving anything.
TEST_F(PasswordPromptCli, AKeyFileLeftEmptyIsReplacedOnlyWhenTheUserAgrees) {
  struct Case {
    const char* answer;  // the global option, or nothing
    int exitCode;
  };
  const std::string database = folder_.file("shop.db");
  std::ofstream(database).close();  // an empty file is an empty SQLite database
  password_ = "pw";
  for (const Case& c : {Case{"--yes", 0}, Case{"--no", 0}, Case{"", 2}}) {
    const std::string answer = c.answer;
    SCOPED_TRACE(answer.empty() ? "nobody to ask" : answer);
    data_ = folder_.file("data" + answer);
    std::filesystem::create_directories(data_);
    const std::string key = data_ + "/tabrix.key";
    std::ofstream(key).close();
    std::vector<std::string> args{"--data-dir", data_};
    if (!answer.empty()) args.push_back(answer);
    for (const char* a : {"login", "--db-type", "sqlite", "--connect"}) args.push_back(a);
    args.push_back("Driver=SQLite3;Database=" + database + ";Pwd={myPassword}");

    Finished done = runWithoutTerminal(args);
    EXPECT_EQ(done.exitCode, c.exitCode) << done.output;
    EXPECT_NE(done.output.find("が壊れています（0 バイト"), std::string::npos) << done.output;
    const auto keySize = std::filesystem::file_size(key);
    std::vector<HistoryRow> rows = readHistory(data_ + "/users.ini");
    if (answer == "--yes") {
      EXPECT_EQ(keySize, 32u);
      EXPECT_EQ(std::filesystem::status(key).permissions() & std::filesystem::perms::all,
                std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
      ASSERT_EQ(rows.size(), 1u);
      EXPECT_EQ(PasswordStore(data_).reveal(rows[0].fields[HistoryRow::kPassword]), "pw");
    } else if (answer == "--no") {
      EXPECT_EQ(keySize, 0u);
      ASSERT_EQ(rows.size(), 1u);
      EXPECT_EQ(rows[0].fields[HistoryRow::kPassword], "");
      EXPECT_NE(rows[0].fields[HistoryRow::kConnectionTemplate].find("{myPassword}"), std::string::npos);
    } else {
      EXPECT_EQ(keySize, 0u);
      EXPECT_TRUE(rows.empty());
    }
    for (const auto& entry : std::filesystem::directory_iterator(data_))
      EXPECT_EQ(entry.path().filename().string().rfind("tabrix.key.", 0), std::string::npos) << entry.path();
  }
}

// The saved SQLite login of the test above with its key gone: the login that needs the password
// names what it lost and, with nobody to type the password, is not tried.
TEST_F(PasswordPromptCli, ASavedPasswordWithoutItsKeyIsNamedAndNotReplacedByAnEmptyOne) {
  const std::string database = folder_.file("shop.db");
  std::ofstream(database).close();
  password_ = "pw";
  const std::string connect = "Driver=SQLite3;Database=" + database + ";Pwd={myPassword}";
  ASSERT_EQ(runWithoutTerminal({"--data-dir", data_, "login", "--db-type", "sqlite", "--connect", connect}).exitCode, 0);
  const std::string saved = readHistory(data_ + "/users.ini").at(0).fields[HistoryRow::kPassword];
  ASSERT_EQ(saved.rfind("enc1:", 0), 0u);
  std::filesystem::remove(data_ + "/tabrix.key");

  password_.reset();
  for (const char* row : {"--use", ""}) {
    SCOPED_TRACE(*row ? "login --use 1" : "login from the last inputs");
    std::vector<std::string> args{"--data-dir", data_, "login"};
    if (*row) args.insert(args.end(), {row, "1"});
    Finished done = runWithoutTerminal(args);
    EXPECT_EQ(done.exitCode, 2) << done.output;
    EXPECT_NE(done.output.find("tabrix.key」がありません"), std::string::npos) << done.output;
    EXPECT_NE(done.output.find("ログイン履歴 1："), std::string::npos) << done.output;
    EXPECT_NE(done.output.find("前回のログイン（orv.ini）"), std::string::npos) << done.output;
    EXPECT_NE(done.output.find("TABRIX_PASSWORD にパスワードを設定してください"), std::string::npos) << done.output;
    EXPECT_FALSE(std::filesystem::exists(data_ + "/tabrix.key"));
    EXPECT_EQ(readHistory(data_ + "/users.ini").at(0).fields[HistoryRow::kPassword], saved);
  }
}

}  // namespace
}  // namespace tabrix
