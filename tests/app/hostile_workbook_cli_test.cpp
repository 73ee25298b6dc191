// The hostile workbooks of the fuzz corpus (a few hundred kilobytes each, made by
// scripts/make-hostile-workbooks.py), opened by the tabrix command as a user runs it, in a
// process whose address space is held to 512 MiB: each fails with a message naming the limit it
// passed and exit status 1, and the workbook and its folder stay as they were.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/platform/odbc/test_databases.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"

namespace tabrix {
namespace {

constexpr rlim_t kAddressSpace = 512ull << 20;

// AddressSanitizer reserves terabytes of address space for its shadow at start-up and keeps freed
// blocks in quarantine, so under it neither the limit nor the peak size is the program's own: there
// the reader's budgets alone show (by their messages) that a file is refused in bounds. Its checks
// also make reading up to a budget many times slower, so a run there gets longer before it is killed.
#ifdef __SANITIZE_ADDRESS__
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

using testing::fileText;

// Runs the tabrix command with the arguments in a child process limited to kAddressSpace.
testing::ProgramRun runLimited(const std::vector<std::string>& args, const testing::TempFolder& folder) {
  std::vector<std::string> all{TABRIX_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  const std::string config = folder.file("config");
  testing::ProgramRun done = testing::runProgram(all, folder.path().string(), [&config] {
    if (!kUnderAddressSanitizer) {
      struct rlimit limit {kAddressSpace, kAddressSpace};
      ::setrlimit(RLIMIT_AS, &limit);
    }
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  }, kUnderAddressSanitizer ? std::chrono::seconds(300) : std::chrono::seconds(60));
  std::filesystem::remove(folder.file("program-stdout.txt"));
  std::filesystem::remove(folder.file("program-stderr.txt"));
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
    const std::string before = fileText(book);

    testing::ProgramRun done = runLimited({"--data-dir", folder.file("data"), "-w", book, "--connect", connect, "--db-type", "sqlite",
                                "--yes", "--quiet", "table-list"},
                               folder);
    EXPECT_EQ(done.exitCode, 1) << done.err;
    EXPECT_NE(done.err.find(c.limit), std::string::npos) << done.err;
    EXPECT_NE(done.err.find(book), std::string::npos) << done.err;
    if (!kUnderAddressSanitizer) {
      EXPECT_LT(done.peakKiB, static_cast<long>(kAddressSpace >> 10));
    }
    // Nothing written: the workbook as it was, and no backup or temporary file beside it.
    EXPECT_EQ(fileText(book), before);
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
