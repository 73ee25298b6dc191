// The hostile workbooks of the fuzz corpus (a few hundred kilobytes each, made by
// scripts/make-hostile-workbooks.py), opened by the tabrix command as a user runs it, in a
// process whose address space is held to 512 MiB: each fails with a message naming the limit it
// passed and exit status 1, and the workbook and its folder stay as they were.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/platform/odbc/test_databases.h"
#include "tests/support/temp_folder.h"

namespace tabrix {
namespace {

constexpr rlim_t kAddressSpace = 512ull << 20;

// AddressSanitizer reserves terabytes of address space for its shadow at start-up and keeps freed
// blocks in quarantine, so under it neither the limit nor the peak size is the program's own: there
// the reader's budgets alone show (by their messages) that a file is refused in bounds.
#ifdef __SANITIZE_ADDRESS__
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Finished {
  int exitCode = -1;  // -1 when the process did not exit by itself (a signal)
  std::string err;
  long peakKiB = 0;
};

// Runs the tabrix command with the arguments in a child process limited to kAddressSpace.
Finished runLimited(const std::vector<std::string>& args, const testing::TempFolder& folder) {
  std::string errPath = folder.file("stderr.txt"), outPath = folder.file("stdout.txt");
  pid_t child = ::fork();
  if (child == 0) {
    if (!kUnderAddressSanitizer) {
      struct rlimit limit {kAddressSpace, kAddressSpace};
      ::setrlimit(RLIMIT_AS, &limit);
    }
    int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(err, 2);
    ::dup2(out, 1);
    ::setenv("XDG_CONFIG_HOME", folder.file("config").c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(TABRIX_BINARY)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(TABRIX_BINARY, argv.data());
    std::_Exit(127);
  }
  Finished done;
  int status = 0;
  struct rusage usage {};
  ::wait4(child, &status, 0, &usage);
  if (WIFEXITED(status)) done.exitCode = WEXITSTATUS(status);
  done.err = readAll(errPath);
  done.peakKiB = usage.ru_maxrss;
  std::filesystem::remove(errPath);
  std::filesystem::remove(outPath);
  return done;
}

struct HostileCase {
  const char* file;
  const char* limit;  // part of the message
};

TEST(HostileWorkbook, OpensWithinBoundedMemoryAndFailsNamingTheLimit) {
  const std::vector<HostileCase> cases = {
      {"hostile_shared_string.xlsx", "セルの文字列・数式・メモの合計が上限の 256 MiB を超えています"},
      {"hostile_shared_formula.xlsx", "セルの文字列・数式・メモの合計が上限の 256 MiB を超えています"},
      {"hostile_many_sheets.xlsx", "シートの数（10001）が上限の 10000 を超えています"},
      {"hostile_extension_text.xlsx", "そのまま保存し直す XML（条件付き書式・入力規則・拡張情報など）の合計が上限の 64 MiB を超えています"},
  };
  testing::TempFolder folder;
  std::string why;
  std::string connect = testing::testDbConnect(testing::TestDb::SQLite, folder, why);
  ASSERT_FALSE(connect.empty()) << why;
  std::filesystem::create_directories(folder.file("books"));
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.file);
    std::string book = folder.file("books/" + std::string(c.file));
    std::filesystem::copy_file(std::string(TABRIX_FIXTURES) + "/xlsx_corpus/" + c.file, book,
                               std::filesystem::copy_options::overwrite_existing);
    const std::string before = readAll(book);

    Finished done = runLimited({"--data-dir", folder.file("data"), "-w", book, "--connect", connect, "--db-type", "sqlite",
                                "--yes", "--quiet", "table-list"},
                               folder);
    EXPECT_EQ(done.exitCode, 1) << done.err;
    EXPECT_NE(done.err.find(c.limit), std::string::npos) << done.err;
    EXPECT_NE(done.err.find(book), std::string::npos) << done.err;
    if (!kUnderAddressSanitizer) {
      EXPECT_LT(done.peakKiB, static_cast<long>(kAddressSpace >> 10));
    }
    // Nothing written: the workbook as it was, and no backup or temporary file beside it.
    EXPECT_EQ(readAll(book), before);
    std::vector<std::string> beside;
    for (const auto& entry : std::filesystem::directory_iterator(folder.file("books"))) beside.push_back(entry.path().filename());
    EXPECT_EQ(beside, std::vector<std::string>{c.file});
    std::filesystem::remove(book);
  }
  // The command never got to the database: it holds no table.
  EXPECT_EQ(std::filesystem::file_size(folder.file("test.db")), 0u);
}

}  // namespace
}  // namespace tabrix
