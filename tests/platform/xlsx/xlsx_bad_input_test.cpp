// Damaged and hostile files give a clear Japanese message naming the file, and stay untouched;
// saving never leaves a broken or half-written file.

#include <gtest/gtest.h>

#include "platform/memory/memory_application.h"
#include "platform/xlsx/xlsx_file.h"
#include "tests/platform/xlsx/xlsx_test_support.h"

namespace tabrix::xlsx {
namespace {

using namespace test;

// Builds a one-sheet book whose single cell holds 3000 characters, so the sheet's compressed data
// runs well past the offsets the damaging cases change. Returns the file's bytes rather than its
// path.
std::string validBook(const TempFolder& folder) {
  std::string path = folder.file("valid.xlsx");
  writeZip(path, oneSheetBook(sheetXml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + std::string(3000, 'x') +
                                       "</t></is></c></row>")));
  return readBytes(path);
}

// A sheet whose XML is a few megabytes: read on the inflating thread.
std::string largeBook(const TempFolder& folder) {
  // Adds rows until the XML reaches 6 MiB. Row r holds r*7919 % 100003, so values differ from row
  // to row: row 2 holds 15838, and row 54321 holds 430167999 % 100003 = 55096.
  // LargeSheetIsReadWhole recomputes the same formula.
  std::string rows;
  for (int r = 1; rows.size() < 6u << 20; ++r)
    rows += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) + "\"><v>" + std::to_string(r * 7919 % 100003) +
            "</v></c></row>";
  std::string path = folder.file("large.xlsx");
  writeZip(path, oneSheetBook(sheetXml(rows)));
  return readBytes(path);
}

// Rows 1 to `count`, a number in column A of each.
std::string manyRows(int count) {
  // For count 3 this gives rows 1 to 3 holding 1, 2 and 3, with no sheet wrapper; sheetXml adds
  // that.
  std::string rows;
  for (int r = 1; r <= count; ++r)
    rows += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) + "\"><v>" + std::to_string(r) + "</v></c></row>";
  return rows;
}

// Flips bytes of the sheet's compressed data, halfway through it.
std::string damageSheetData(std::string bytes) {
  // Searching onward from the sheet's name, the nearest next local header or central directory
  // entry bounds the sheet's entry. The midpoint between them lies inside its compressed data for
  // a sheet this large.
  const size_t header = bytes.find("xl/worksheets/sheet1.xml");
  const size_t next = std::min(bytes.find("PK\x03\x04", header), bytes.find("PK\x01\x02", header));
  const size_t at = header + (next - header) / 2;
  // XOR with a non-zero value changes every one of the 8 bytes.
  for (size_t i = at; i < at + 8; ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
  return bytes;
}

// Changes the CRC the zip's local header and directory give the sheet: the data inflates well
// but is not what the zip says it holds.
std::string wrongSheetChecksum(std::string bytes) {
  // The name occurs in the local header and in the central directory, and each is patched. A local
  // header's fixed part is 30 bytes, with the CRC-32 at byte 14. A central directory entry's fixed
  // part is 46 bytes, with the CRC-32 at byte 16. Flipping one bit makes the stated CRC differ
  // while the data still inflates.
  const std::string name = "xl/worksheets/sheet1.xml";
  for (size_t at = bytes.find(name); at != std::string::npos; at = bytes.find(name, at + 1)) {
    if (bytes.compare(at - 30, 4, "PK\x03\x04") == 0) bytes[at - 30 + 14] ^= 1;
    else if (bytes.compare(at - 46, 4, "PK\x01\x02") == 0) bytes[at - 46 + 16] ^= 1;
  }
  return bytes;
}

// One damaged input, and a piece of text that the open error's description must contain.
struct BadCase {
  const char* name;
  // Built lazily from the test's folder, since several cases first write and read back a real zip
  // there.
  std::function<std::string(const TempFolder&)> bytes;
  const char* expected;  // part of the message
};

TEST(BadInput, ClearMessageAndFileUntouched) {
  TempFolder folder;
  // Captures the parts by value and returns a builder. Each call writes made.zip again and returns
  // its bytes.
  auto zipOf = [](Parts parts) {
    return [parts](const TempFolder& f) {
      std::string path = f.file("made.zip");
      writeZip(path, parts);
      return readBytes(path);
    };
  };
  // Wraps a row body in a sheet and a one-sheet book, so each case states only the rows that
  // matter.
  auto sheetOf = [&](const std::string& body) { return zipOf(oneSheetBook(sheetXml(body))); };
  const std::vector<BadCase> cases = {
      {"text file", [](const TempFolder&) { return std::string("name,value\n1,2\n"); }, "zip 形式のファイルではありません"},
      {"empty file", [](const TempFolder&) { return std::string(); }, "ブック"},
      {"old binary workbook", [](const TempFolder&) { return std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, '\0'); },
       "古い形式"},
      {"zip that is no workbook", zipOf({{"readme.txt", "hello"}}), "Excel ブック（.xlsx）ではありません"},
      {"truncated", [](const TempFolder& f) { std::string b = validBook(f); return b.substr(0, b.size() / 2); }, "zip"},
      {"damaged compressed data",
       [](const TempFolder& f) {
         // The offset 40 from the start of the 24-character name lands past the end of that name.
         // The bound on b.size() keeps the flips inside the string.
         std::string b = validBook(f);
         size_t at = b.find("xl/worksheets/sheet1.xml") + 40;
         for (size_t i = at; i < at + 8 && i < b.size(); ++i) b[i] = static_cast<char>(b[i] ^ 0x5A);
         return b;
       },
       "壊れています"},
      {"damaged compressed data of a large sheet",
       [](const TempFolder& f) { return damageSheetData(largeBook(f)); }, "壊れています"},
      {"checksum that does not match", [](const TempFolder& f) { return wrongSheetChecksum(validBook(f)); },
       "中身が一致しません"},
      {"checksum of a large sheet that does not match",
       [](const TempFolder& f) { return wrongSheetChecksum(largeBook(f)); }, "中身が一致しません"},
      {"entity bomb",
       zipOf(oneSheetBook("<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]>"
                          "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                          "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&b;</t></is></c></row></sheetData></worksheet>")),
       "DOCTYPE"},
      {"row beyond the sheet", sheetOf("<row r=\"1048577\"><c r=\"A1048577\"><v>1</v></c></row>"), "範囲外"},
      {"column beyond the sheet", sheetOf("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>"), "セル番地 XFE1"},
      {"cell outside its row", sheetOf("<row r=\"2\"><c r=\"A3\"><v>1</v></c></row>"), "セル番地 A3"},
      {"invalid UTF-8", sheetOf("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>\xff\xfe</t></is></c></row>"), "XML が壊れています"},
      {"text over 32767 characters",
       sheetOf("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + std::string(32768, 'a') + "</t></is></c></row>"), "32767"},
      {"shared string out of range", sheetOf("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>5</v></c></row>"), "共有文字列"},
      {"number that is none", sheetOf("<row r=\"1\"><c r=\"A1\"><v>abc</v></c></row>"), "数値"},
      {"unclosed element", sheetOf("<row r=\"1\"><c r=\"A1\"><v>1</v></row>"), "XML が壊れています"},
      {"cell between rows", sheetOf("<row r=\"1\"/><c r=\"A1\"><v>1</v></c><row r=\"2\"/>"), "行の外にセルがあります"},
      // Far down a sheet, while the rows before it are put into the sheet on a second thread.
      {"number that is none in a long sheet", sheetOf(manyRows(2000) + "<row r=\"2001\"><c r=\"B2001\"><v>x</v></c></row>"),
       "B2001 の数値"},
      {"unclosed element in a long sheet", sheetOf(manyRows(2000) + "<row r=\"2001\"><c r=\"A2001\"><v>1</v></row>"),
       "XML が壊れています"},
  };
  // Each case gets its own file named after it. The bytes read back before opening are the
  // baseline for the untouched check.
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = folder.file(std::string("bad-") + c.name + ".xlsx");
    writeBytes(path, c.bytes(folder));
    const std::string before = readBytes(path);
    MemoryApplication app;
    OpenResult result = openWorkbook(app, path);
    // A failed open must both report not ok and carry an error object, or the dereferences below
    // would be invalid.
    ASSERT_FALSE(result.ok());
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->number(), kWorkbookFileError);
    // The description must name the full path, so a message can be traced to its file.
    EXPECT_NE(result.error->description().find(path), std::string::npos) << result.error->description();
    EXPECT_NE(result.error->description().find(c.expected), std::string::npos) << result.error->description();
    // No workbook may be left open in the application after a failed open.
    EXPECT_EQ(app.workbookCount(), 0);
    // Opening must not rewrite or repair the damaged file.
    EXPECT_EQ(readBytes(path), before);
  }
}

// Reads the same 6 MiB sheet the damaging cases use, but undamaged, and checks the first, second,
// a middle and the last row against the formula.
TEST(BadInput, LargeSheetIsReadWhole) {
  TempFolder folder;
  std::string path = folder.file("large.xlsx");
  writeBytes(path, largeBook(folder));
  MemoryApplication app;
  OpenResult result = openWorkbook(app, path);
  // On failure the error description is printed, which needs a non-null error; that holds whenever
  // ok() is false.
  ASSERT_TRUE(result.ok()) << result.error->description();
  Worksheet& sheet = result.workbook->sheet(1);
  const int32_t last = sheet.usedRange().lastRow();
  // Over 100000 rows shows the whole sheet was read, not only an early part of it.
  EXPECT_GT(last, 100000);
  for (int32_t r : {1, 2, 54321, last}) EXPECT_EQ(sheet.value(r, 1), CellValue(static_cast<double>(r * 7919 % 100003))) << r;
}

// openWorkbook is given the folder's path, and the error must say it is not a regular file.
TEST(BadInput, FolderIsNoWorkbook) {
  TempFolder folder;
  MemoryApplication app;
  OpenResult result = openWorkbook(app, folder.file(""));
  ASSERT_FALSE(result.ok());
  EXPECT_NE(result.error->description().find("通常のファイルではありません"), std::string::npos);
}

// Opening a path that does not exist succeeds with created set. The first save writes the file and
// marks the workbook saved. Reopening then reads it back with created cleared.
TEST(SafeSave, MissingWorkbookIsCreatedOnSave) {
  TempFolder folder;
  MemoryApplication app;
  std::string path = folder.file("新しいブック.xlsx");
  OpenResult opened = openWorkbook(app, path);
  ASSERT_TRUE(opened.ok());
  EXPECT_TRUE(opened.created);
  opened.workbook->sheet(1).setValue(1, 1, 42.0);
  SaveReport report = saveWorkbook(*opened.workbook, path);
  ASSERT_TRUE(report.saved);
  EXPECT_TRUE(opened.workbook->saved());
  MemoryApplication again;
  OpenResult back = openWorkbook(again, path);
  ASSERT_TRUE(back.ok());
  EXPECT_FALSE(back.created);
  EXPECT_EQ(back.workbook->sheet(1).value(1, 1), CellValue(42.0));
}

// Saving first gives a good file to compare against. Row 2's 40000-character text is over the
// 32767 limit, so the second save fails.
TEST(SafeSave, FailedSaveLeavesTheOldFileAndNoTemporaryFile) {
  TempFolder folder;
  MemoryApplication app;
  std::string path = folder.file("book.xlsx");
  Workbook& book = app.addWorkbook();
  book.sheet(1).setValue(1, 1, std::string("old"));
  ASSERT_TRUE(saveWorkbook(book, path).saved);
  const std::string before = readBytes(path);

  // A text the file format cannot hold stops the save before the file is replaced.
  book.sheet(1).setValue(2, 1, std::string(40000, 'a'));
  SaveReport report = saveWorkbook(book, path);
  EXPECT_FALSE(report.saved);
  ASSERT_TRUE(report.error);
  EXPECT_NE(report.error->description().find(path), std::string::npos);
  // A2 is row 2, column 1, where the oversized text was set.
  EXPECT_NE(report.error->description().find("A2"), std::string::npos);
  EXPECT_EQ(readBytes(path), before);
  // Only the original name remains, so no temporary file from the failed save was left behind.
  EXPECT_EQ(folder.names(), std::vector<std::string>{"book.xlsx"});
}

// The parent folder "missing" is never created, so the save must fail and name the path.
TEST(SafeSave, FolderThatDoesNotExist) {
  TempFolder folder;
  MemoryApplication app;
  Workbook& book = app.addWorkbook();
  std::string path = folder.file("missing/book.xlsx");
  SaveReport report = saveWorkbook(book, path);
  EXPECT_FALSE(report.saved);
  ASSERT_TRUE(report.error);
  EXPECT_NE(report.error->description().find(path), std::string::npos);
  // No file may appear at the path after the failure.
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace tabrix::xlsx
