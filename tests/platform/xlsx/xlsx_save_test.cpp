// How a save treats what it writes and where: texts XML cannot carry, a file that would not read
// back, the temporary file's mode and leftovers, and a target that is a symbolic link.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/memory/memory_application.h"
#include "platform/xlsx/xlsx_file.h"
#include "platform/xlsx/xml_writer.h"
#include "tests/platform/xlsx/xlsx_test_support.h"

namespace tabrix::xlsx {
namespace {

using namespace test;
namespace fs = std::filesystem;

// Texts a value may hold that XML 1.0 cannot carry as they are, or that look like the file
// format's own escapes, and what reading the saved file gives back.
struct AwkwardText {
  const char* what;
  std::string text;
  std::string back;
};

const std::vector<AwkwardText>& awkwardTexts() {
  static const std::vector<AwkwardText> texts = {
      {"U+FFFF", "ab\xEF\xBF\xBF" "cd", "ab\xEF\xBF\xBF" "cd"},
      {"U+FFFE", "\xEF\xBF\xBE", "\xEF\xBF\xBE"},
      {"controls", std::string("a\x01" "b\x08" "c\x1F" "d\x0B", 8), std::string("a\x01" "b\x08" "c\x1F" "d\x0B", 8)},
      {"tab, line feed, carriage return", "a\tb\nc\rd", "a\tb\nc\rd"},
      {"literal escape", "_x0041_", "_x0041_"},
      {"literal escape of an underscore", "_x005F_", "_x005F_"},
      {"literal escape of U+FFFF", "x_xFFFF_y", "x_xFFFF_y"},
      {"underscores that are no escape", "__x12_ _x12345_ _xGHIJ_", "__x12_ _x12345_ _xGHIJ_"},
      {"characters beyond U+FFFF and Japanese", "\xF0\x9F\x98\x80 日本語 \xEF\xBF\xBD", "\xF0\x9F\x98\x80 日本語 \xEF\xBF\xBD"},
      {"a byte that is not UTF-8", "a\xFF" "b", "a\xEF\xBF\xBD" "b"},
      {"an overlong form", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"a lone surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"a sequence cut at the end", "ok\xE6\x97", "ok\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  return texts;
}

class Save : public ::testing::Test {
 protected:
  OpenResult reopen(const std::string& path) {
    OpenResult opened = openWorkbook(reopened_, path, OpenOptions{false});
    EXPECT_TRUE(opened.ok()) << (opened.error ? opened.error->description() : "");
    return opened;
  }
  Workbook& bookWith(const std::string& text) {
    Workbook& book = app_.addWorkbook();
    book.sheet(1).setValue(1, 1, text);
    return book;
  }
  std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  MemoryApplication app_;
  MemoryApplication reopened_;
  TempFolder folder_;
};

TEST_F(Save, AwkwardTextsComeBackFromCellsNotesAndSheetNames) {
  Workbook& book = app_.addWorkbook();
  Worksheet& sheet = book.sheet(1);
  const auto& texts = awkwardTexts();
  for (size_t i = 0; i < texts.size(); ++i) {
    const int32_t row = static_cast<int32_t>(i) + 1;
    sheet.setValue(row, 1, texts[i].text);
    sheet.setCell(row, 2, CellData{texts[i].text, CellStyle{}, "\"x\""});  // a formula's cached text
    sheet.setComment(row, 3, CellComment{texts[i].text});
  }
  book.addSheet(&sheet, "名前_x0041_");
  std::string path = folder_.file("book.xlsx");
  SaveReport report = saveWorkbook(book, path);
  ASSERT_TRUE(report.saved) << (report.error ? report.error->description() : "");

  OpenResult opened = reopen(path);
  ASSERT_TRUE(opened.workbook);
  Worksheet& back = opened.workbook->sheet(1);
  for (size_t i = 0; i < texts.size(); ++i) {
    const int32_t row = static_cast<int32_t>(i) + 1;
    EXPECT_EQ(back.value(row, 1), CellValue(texts[i].back)) << texts[i].what;
    EXPECT_EQ(back.value(row, 2), CellValue(texts[i].back)) << texts[i].what << " (formula)";
    auto note = back.comment(row, 3);
    ASSERT_TRUE(note) << texts[i].what;
    EXPECT_EQ(note->text, texts[i].back) << texts[i].what << " (note)";
  }
  EXPECT_EQ(opened.workbook->sheet(2).name(), "名前_x0041_");
  // Saved again from what was read, the file is the same text again (nothing decoded twice).
  std::string again = folder_.file("again.xlsx");
  ASSERT_TRUE(saveWorkbook(*opened.workbook, again).saved);
  MemoryApplication third;
  OpenResult twice = openWorkbook(third, again, OpenOptions{false});
  ASSERT_TRUE(twice.ok());
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(twice.workbook->sheet(1).value(static_cast<int32_t>(i) + 1, 1), CellValue(texts[i].back)) << texts[i].what;
  }
  // The same texts through a shared strings part, each once however many cells hold it.
  sheet.setValue(static_cast<int32_t>(texts.size()) + 1, 1, texts.front().text);
  SaveOptions shared;
  shared.sharedStrings = true;
  std::string sharedPath = folder_.file("shared.xlsx");
  ASSERT_TRUE(saveWorkbook(book, sharedPath, shared).saved);
  std::string part = zipPart(sharedPath, "xl/sharedStrings.xml");
  EXPECT_NE(part.find("uniqueCount=\"" + std::to_string(texts.size()) + "\""), std::string::npos) << part;
  MemoryApplication fourth;
  OpenResult viaShared = openWorkbook(fourth, sharedPath, OpenOptions{false});
  ASSERT_TRUE(viaShared.ok());
  for (size_t i = 0; i < texts.size(); ++i) {
    const int32_t row = static_cast<int32_t>(i) + 1;
    EXPECT_EQ(viaShared.workbook->sheet(1).value(row, 1), CellValue(texts[i].back)) << texts[i].what << " (shared)";
    EXPECT_EQ(viaShared.workbook->sheet(1).value(row, 2), CellValue(texts[i].back)) << texts[i].what << " (formula)";
  }
}

// Other programs write texts as shared or inline strings; the escapes are read in each.
TEST_F(Save, EscapesAreReadInSharedAndInlineStrings) {
  std::string sst =
      "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
      "<si><t>a_xFFFF_b</t></si><si><t>_x005F_x0041_</t></si><si><r><t>_x0001_</t></r><r><t>x</t></r></si></sst>";
  Parts parts = oneSheetBook(sheetXml("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
                                      "<c r=\"C1\" t=\"s\"><v>2</v></c>"
                                      "<c r=\"D1\" t=\"inlineStr\"><is><t>_xFFFE__x005F_xFFFF_</t></is></c></row>"),
                             "", {{"xl/sharedStrings.xml", sst}});
  parts[3].second.insert(parts[3].second.find("</Relationships>"),
                         "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                         "relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>");
  std::string path = folder_.file("peer.xlsx");
  writeZip(path, parts);
  OpenResult opened = reopen(path);
  ASSERT_TRUE(opened.workbook);
  Worksheet& sheet = opened.workbook->sheet(1);
  EXPECT_EQ(sheet.value(1, 1), CellValue(std::string("a\xEF\xBF\xBF" "b")));
  EXPECT_EQ(sheet.value(1, 2), CellValue(std::string("_x0041_")));
  EXPECT_EQ(sheet.value(1, 3), CellValue(std::string("\x01x")));
  EXPECT_EQ(sheet.value(1, 4), CellValue(std::string("\xEF\xBF\xBE_xFFFF_")));
}

// A save whose file does not read back leaves the user's file as it was, and nothing beside it.
TEST_F(Save, AFileThatDoesNotReadBackNeverReplacesTheTarget) {
  std::string path = folder_.file("book.xlsx");
  ASSERT_TRUE(saveWorkbook(bookWith("good"), path).saved);
  const std::string before = readBytes(path);

  const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> damages = {
      {"cut short", [](const std::string& temp) { ::truncate(temp.c_str(), 100); }},
      {"a sheet that is not XML",
       [](const std::string& temp) {
         Parts parts = oneSheetBook("<worksheet><sheetData>\xEF\xBF\xBF</sheetData></worksheet>");
         writeZip(temp, parts);
       }},
  };
  for (const auto& [what, damage] : damages) {
    SaveOptions options;
    options.whenWritten = damage;
    SaveReport report = saveWorkbook(bookWith("new"), path, options);
    EXPECT_FALSE(report.saved) << what;
    ASSERT_TRUE(report.error) << what;
    EXPECT_NE(report.error->description().find("元のファイルはそのままです"), std::string::npos) << report.error->description();
    EXPECT_EQ(readBytes(path), before) << what;
    EXPECT_EQ(folderEntries(folder_.path()), std::vector<std::string>{"book.xlsx"}) << what;
  }
}

// The save does not parse its parts again: the XML writer is what keeps them well-formed, so an
// end without a start, or a part taken with an element still open, is refused where it is made.
TEST(XmlWriterBalance, UnbalancedMarkupIsRefusedWhereItIsWritten) {
  XmlWriter extraEnd;
  extraEnd.start("a").end();
  EXPECT_THROW(extraEnd.end(), XlsxError);

  XmlWriter leftOpen;
  leftOpen.start("worksheet").start("sheetData");
  leftOpen.end();
  EXPECT_THROW(leftOpen.requireClosed(), XlsxError);
  EXPECT_THROW((void)leftOpen.take(), XlsxError);
  leftOpen.end();
  EXPECT_EQ(leftOpen.take(), "<worksheet><sheetData/></worksheet>");
}

// The temporary file holds the table's rows: while it is written it is readable by its owner
// alone, whatever the umask; the saved file keeps the target's mode, and a new one is private.
TEST_F(Save, TemporaryFileIsPrivateAndTheTargetKeepsItsMode) {
  struct Case {
    const char* what;
    bool exists;
    mode_t targetMode;
    mode_t savedMode;
  };
  const Case cases[] = {{"new file", false, 0, 0600}, {"private file", true, 0600, 0600}, {"shared file", true, 0664, 0664}};
  const mode_t oldMask = ::umask(0);
  for (const Case& c : cases) {
    std::string path = folder_.file(std::string(c.what) + ".xlsx");
    if (c.exists) {
      ASSERT_TRUE(saveWorkbook(bookWith("old"), path).saved);
      ::chmod(path.c_str(), c.targetMode);
    }
    SaveOptions options;
    mode_t tempMode = 07777;
    options.whenWritten = [&](const std::string& temp) {
      struct stat st {};
      if (::stat(temp.c_str(), &st) == 0) tempMode = st.st_mode & 07777;
    };
    ASSERT_TRUE(saveWorkbook(bookWith("new"), path, options).saved) << c.what;
    EXPECT_EQ(tempMode, 0600u) << c.what;
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.savedMode) << c.what;
  }
  ::umask(oldMask);
}

// A pid that no process has any more: a child that has exited and been reaped.
pid_t finishedPid() {
  std::fflush(nullptr);  // nothing buffered is written twice
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

void setAge(const std::string& path, int seconds) {
  struct timeval times[2];
  ::gettimeofday(&times[0], nullptr);
  times[0].tv_sec -= seconds;
  times[1] = times[0];
  ::utimes(path.c_str(), times);
}

// Temporary files a crashed save left beside the workbook go at its next save; those of a save
// that may still run, of another workbook, and other files stay.
TEST_F(Save, StaleTemporaryFilesGoAtTheNextSave) {
  std::string path = folder_.file("book.xlsx");
  ASSERT_TRUE(saveWorkbook(bookWith("old"), path).saved);
  const std::string dead = std::to_string(finishedPid());
  const std::string live = std::to_string(::getppid());
  struct Leftover {
    std::string name;
    int age;
    bool removed;
  };
  const std::vector<Leftover> leftovers = {
      {".book.xlsx.tabrix-" + dead + "-0", 3600, true},
      {".book.xlsx.tabrix-" + dead + "-7.a1B2c3", 600, true},  // the zip library's own, mid-write
      {".book.xlsx.tabrix-" + live + "-0", 25 * 3600, true},  // a day old: no save takes that long
      {".book.xlsx.tabrix-" + live + "-1", 3600, false},       // its process may still be saving
      {".book.xlsx.tabrix-" + dead + "-2", 10, false},         // just left: maybe another machine's
      {".other.xlsx.tabrix-" + dead + "-0", 3600, false},
      {".book.xlsx.tabrix-x-0", 3600, false},
      {"book.xlsx.bak", 3600, false},
  };
  for (const Leftover& l : leftovers) {
    writeBytes(folder_.file(l.name), "rows of the table");
    setAge(folder_.file(l.name), l.age);
  }
  ASSERT_TRUE(saveWorkbook(bookWith("new"), path).saved);
  for (const Leftover& l : leftovers) EXPECT_EQ(fs::exists(folder_.file(l.name)), !l.removed) << l.name;
  EXPECT_EQ(reopen(path).workbook->sheet(1).value(1, 1), CellValue(std::string("new")));
}

// A workbook named through symbolic links is saved into the file they point at; the links stay.
TEST_F(Save, ThroughSymbolicLinksToTheTarget) {
  fs::create_directory(folder_.file("real"));
  fs::create_directory(folder_.file("links"));
  const std::string target = folder_.file("real/book.xlsx");
  ASSERT_TRUE(saveWorkbook(bookWith("old"), target).saved);
  ::chmod(target.c_str(), 0640);
  fs::create_symlink("../real/book.xlsx", folder_.file("links/relative.xlsx"));
  fs::create_symlink(folder_.file("links/relative.xlsx"), folder_.file("links/chain.xlsx"));
  fs::create_symlink("../real/new.xlsx", folder_.file("links/dangling.xlsx"));

  for (const char* link : {"links/relative.xlsx", "links/chain.xlsx"}) {
    Workbook& book = bookWith(link);
    SaveReport report = saveWorkbook(book, folder_.file(link));
    ASSERT_TRUE(report.saved) << (report.error ? report.error->description() : "");
    EXPECT_EQ(book.path(), folder_.file(link));
    EXPECT_TRUE(fs::is_symlink(folder_.file("links/relative.xlsx")));
    EXPECT_TRUE(fs::is_symlink(folder_.file("links/chain.xlsx")));
    EXPECT_EQ(reopen(target).workbook->sheet(1).value(1, 1), CellValue(std::string(link)));
    struct stat st {};
    ::stat(target.c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
  }
  // A link to a file not yet there makes the file where the link points.
  ASSERT_TRUE(saveWorkbook(bookWith("made"), folder_.file("links/dangling.xlsx")).saved);
  EXPECT_TRUE(fs::is_symlink(folder_.file("links/dangling.xlsx")));
  EXPECT_EQ(reopen(folder_.file("real/new.xlsx")).workbook->sheet(1).value(1, 1), CellValue(std::string("made")));
  EXPECT_EQ(folderEntries(folder_.file("links")),
            (std::vector<std::string>{"chain.xlsx", "dangling.xlsx", "relative.xlsx"}));

  // Links that go round in a circle are refused, and nothing is written.
  fs::create_symlink("loop-b.xlsx", folder_.file("links/loop-a.xlsx"));
  fs::create_symlink("loop-a.xlsx", folder_.file("links/loop-b.xlsx"));
  SaveReport loop = saveWorkbook(bookWith("x"), folder_.file("links/loop-a.xlsx"));
  EXPECT_FALSE(loop.saved);
  EXPECT_TRUE(loop.error);
  EXPECT_TRUE(fs::is_symlink(folder_.file("links/loop-a.xlsx")));
}

TEST_F(Save, ProgressCountsTheRowsOfEverySheetUpToTheTotal) {
  // Rows enough for the writer to hand over several pieces, on two sheets.
  Workbook& book = bookWith("first");
  Worksheet& second = book.addSheet(nullptr, "second");
  for (int32_t r = 1; r <= 100000; ++r) {
    book.sheet(1).setValue(r, 1, CellValue(static_cast<double>(r)));
    book.sheet(1).setValue(r, 2, CellValue(r * 1.5));
    if (r <= 5000) second.setValue(r, 2, CellValue(static_cast<double>(r)));
  }
  std::vector<std::pair<int64_t, int64_t>> told;
  SaveOptions options;
  options.progress = [&](int64_t written, int64_t inAll) { told.emplace_back(written, inAll); };
  ASSERT_TRUE(saveWorkbook(book, folder_.file("big.xlsx"), options).saved);

  ASSERT_GE(told.size(), 3u);  // some on the way, and the end
  EXPECT_EQ(told.back(), std::make_pair(int64_t{105000}, int64_t{105000}));
  for (size_t i = 1; i < told.size(); ++i) {
    EXPECT_LE(told[i - 1].first, told[i].first);
    EXPECT_EQ(told[i].second, 105000);
    EXPECT_LE(told[i].first, 105000);
  }
}

}  // namespace
}  // namespace tabrix::xlsx
