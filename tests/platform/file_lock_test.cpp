// The lock between processes: another process is kept out while it is held, a holder that died
// leaves no lock behind, the lock file goes with the lock, and a folder where no lock file can be
// made is named in the error.

#include "platform/file_lock.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/support/temp_folder.h"

namespace tabrix {
namespace {

// What another process finds when it asks for the lock at once: 0 had, 1 in use.
int otherProcessTries(const std::string& lockPath) {
  pid_t child = ::fork();
  if (child == 0) {
    auto lock = FileLock::take(lockPath, FileLock::Wait::Never);
    std::_Exit(lock ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(FileLock, KeepsAnotherProcessOutWhileHeldAndRemovesItsFile) {
  testing::TempFolder folder;
  const std::string path = folder.file(".book.xlsx.tabrix-lock");
  {
    auto lock = FileLock::take(path, FileLock::Wait::Never);
    ASSERT_TRUE(lock);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(otherProcessTries(path), 1);
    // Taken again by its holder (a helper under a read-modify-write): had at once, and the outer
    // hold still keeps others out after the inner one ends.
    { auto again = FileLock::take(path, FileLock::Wait::Never); EXPECT_TRUE(again); }
    EXPECT_EQ(otherProcessTries(path), 1);
    FileLock moved = std::move(*lock);
    EXPECT_EQ(otherProcessTries(path), 1);
  }
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(otherProcessTries(path), 0);
}

TEST(FileLock, AHolderThatCrashedBlocksNobody) {
  testing::TempFolder folder;
  const std::string path = folder.file(".tabrix-lock");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t holder = ::fork();
  if (holder == 0) {
    auto lock = FileLock::take(path);
    char c = 'x';
    (void)!::write(ready[1], &c, 1);
    ::pause();
    std::_Exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  EXPECT_EQ(otherProcessTries(path), 1);
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  // The file is left behind, its lock is not.
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_TRUE(FileLock::take(path, FileLock::Wait::Never));
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST(FileLock, WaitsForTheHolderAndIsThenAloneWithTheLock) {
  testing::TempFolder folder;
  const std::string path = folder.file(".tabrix-lock");
  const std::string counter = folder.file("counter");
  std::ofstream(counter) << 0;
  // Eight processes each add one to a number in a file, reading it and writing it back under the
  // lock, with a pause between: an update made without holding it alone would be lost.
  std::vector<pid_t> children;
  for (int i = 0; i < 8; ++i) {
    pid_t child = ::fork();
    if (child == 0) {
      for (int n = 0; n < 5; ++n) {
        FileLock lock = lockForUpdate(counter);
        int value = 0;
        std::ifstream(counter) >> value;
        ::usleep(2000);
        std::ofstream(counter) << value + 1;
      }
      std::_Exit(0);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  int value = 0;
  std::ifstream(counter) >> value;
  EXPECT_EQ(value, 40);
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(FileLock, NamesTheLockFileItCannotMake) {
  testing::TempFolder folder;
  // A file where the folder should be: no lock file can be made there, whoever runs the test.
  std::ofstream(folder.file("not-a-folder")) << "x";
  const std::string path = folder.file("not-a-folder/.tabrix-lock");
  try {
    FileLock::take(path);
    ADD_FAILURE() << "a lock without a lock file";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("ロックファイル「" + path + "」を作れません"), std::string::npos) << e.what();
  }
}

TEST(FileLock, OneLockFileForEveryNameOfAWorkbook) {
  testing::TempFolder folder;
  std::filesystem::create_directories(folder.file("real"));
  std::ofstream(folder.file("real/book.xlsx")) << "x";
  std::filesystem::create_symlink(folder.file("real/book.xlsx"), folder.file("link.xlsx"));
  const std::string expected = folder.file("real/.book.xlsx.tabrix-lock");
  EXPECT_EQ(workbookLockPath(folder.file("real/book.xlsx")), expected);
  EXPECT_EQ(workbookLockPath(folder.file("link.xlsx")), expected);
  EXPECT_EQ(workbookLockPath(folder.file("real/../real/book.xlsx")), expected);
  EXPECT_EQ(workbookLockPath(folder.file("real/new.xlsx")), folder.file("real/.new.xlsx.tabrix-lock"));
}

}  // namespace
}  // namespace tabrix
