// A user lays out the demo's workbook in another program (hidden and grouped rows and columns, a
// whole column in a format Tabrix does not model), then reloads a table sheet from the command
// line: the save says nothing, makes no backup, and the layout is still there.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/xlsx/zip_archive.h"
#include "tests/app/demo_command_line.h"
#include "tests/support/shell_command.h"

namespace tabrix {
namespace {

using testing::shellQuoted;

std::pair<int, std::string> shell(const std::string& command) { return testing::runShell(command); }

std::pair<int, std::string> peer(const std::string& command, const std::string& path) {
  return shell(shellQuoted(TABRIX_PYTHON) + " " + shellQuoted(LAYOUT_PEER) + " " + command + " " + shellQuoted(path));
}

class KeptLayout : public DemoCommandLine {
 protected:
  void reloadEmpQuietly() {
    ASSERT_EQ(run({"get-data", "-w", book_, "-s", "emp", "--yes"}), kExitDone) << err_.str();
    EXPECT_EQ(err_.str().find("保存できません"), std::string::npos) << err_.str();
    EXPECT_FALSE(std::filesystem::exists(book_ + ".bak"));
  }
};

TEST_F(KeptLayout, AWorkbookLaidOutWithOpenpyxlKeepsItsRowsAndColumns) {
  if (shell(shellQuoted(TABRIX_PYTHON) + " -c 'import openpyxl'").first != 0) {
    GTEST_SKIP() << "python3-openpyxl is not installed (scripts/install-deps.sh installs it)";
  }
  auto [edited, editOutput] = peer("edit", book_);
  ASSERT_EQ(edited, 0) << editOutput;
  reloadEmpQuietly();
  auto [checked, checkOutput] = peer("check", book_);
  EXPECT_EQ(checked, 0) << checkOutput;

  MemoryApplication app;
  auto opened = xlsx::openWorkbook(app, book_);
  ASSERT_TRUE(opened.ok());
  EXPECT_TRUE(opened.notKept.empty()) << opened.notKept.front();
}

// A table sheet is text on every column: its columns are written as a few ranges, not 16,384.
TEST_F(KeptLayout, ATableSheetsColumnsAreAFewRanges) {
  ASSERT_EQ(run({"get-data", "-w", book_, "-s", "emp", "--yes"}), kExitDone) << err_.str();
  MemoryApplication app;
  auto opened = xlsx::openWorkbook(app, book_);
  ASSERT_TRUE(opened.ok());
  ASSERT_EQ(opened.workbook->sheet(2).name(), "emp");
  auto zip = xlsx::ZipReader::openFile(book_);
  std::string xml = zip->read("xl/worksheets/sheet2.xml", uint64_t{1} << 30).value_or("");
  int cols = 0;
  for (size_t at = xml.find("<col "); at != std::string::npos; at = xml.find("<col ", at + 1)) ++cols;
  EXPECT_GT(cols, 0);
  EXPECT_LT(cols, 20) << xml.substr(0, 2000);
}

// The same after a round trip through LibreOffice, which states every row's and column's settings
// and every format's default alignment and protection.
TEST_F(KeptLayout, AWorkbookSavedByLibreOfficeReloadsQuietly) {
  if (shell("command -v soffice").first != 0) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  const std::string folder = dir_.file("lo");
  std::filesystem::create_directories(folder);
  auto [status, output] = shell("cd " + shellQuoted(folder) + " && HOME=" + shellQuoted(folder) +
                                " soffice --headless --convert-to xlsx --outdir " + shellQuoted(folder) + " " + shellQuoted(book_));
  ASSERT_EQ(status, 0) << output;
  std::filesystem::copy_file(folder + "/tabrix_demo.xlsx", book_, std::filesystem::copy_options::overwrite_existing);
  reloadEmpQuietly();
}

}  // namespace
}  // namespace tabrix
