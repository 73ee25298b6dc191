// Interoperability with implementations written elsewhere: openpyxl (and LibreOffice where it is
// installed) read what Tabrix writes, and Tabrix reads what openpyxl writes.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/memory/memory_application.h"
#include "platform/xlsx/xlsx_file.h"
#include "tests/platform/xlsx/xlsx_test_support.h"
#include "tests/support/shell_command.h"

namespace tabrix::xlsx {
namespace {

using namespace test;

// Runs a shell command through the test support and returns its exit status with its output.
std::pair<int, std::string> run(const std::string& command) { return testing::runShell(command); }
// Quotes text as one shell word.
std::string quoted(const std::string& text) { return testing::shellQuoted(text); }

// The interpreter and scripts directory come from the TABRIX_PYTHON and XLSX_TEST_SCRIPTS macros.
// The subcommand goes in unquoted, so it must be a single plain word, and only the path is quoted.
std::string peer(const std::string& command, const std::string& path) {
  return quoted(TABRIX_PYTHON) + " " + quoted(std::string(XLSX_TEST_SCRIPTS) + "/openpyxl_peer.py") + " " + command + " " +
         quoted(path);
}

// The book saved at `path` passes the peer's `check`: written in one pass, and a row a segment
// as a large sheet is written.
void expectPeerReads(Workbook& book, const std::string& path, const std::string& check) {
  // SIZE_MAX keeps a sheet in one segment. One byte is less than any row, so each row gets a
  // segment of its own. Both saves overwrite `path`, and the peer checks each before the next.
  for (size_t segmentBytes : {SIZE_MAX, size_t{1}}) {
    SCOPED_TRACE("segments of " + std::to_string(segmentBytes) + " bytes");
    SaveOptions options;
    options.segmentBytes = segmentBytes;
    // Stops before the peer could read a file this save did not write.
    ASSERT_TRUE(saveWorkbook(book, path, options).saved);
    auto [status, output] = run(peer(check, path));
    // The peer script exits 0 when its check passes, and its output explains a failure.
    EXPECT_EQ(status, 0) << output;
  }
}

// A zero exit status from importing openpyxl is taken to mean openpyxl is installed.
bool haveOpenpyxl() { return run(quoted(TABRIX_PYTHON) + " -c 'import openpyxl'").first == 0; }

TEST(Interop, OpenpyxlReadsWhatTabrixWrites) {
  if (!haveOpenpyxl()) GTEST_SKIP() << "python3-openpyxl is not installed (scripts/install-deps.sh installs it)";
  TempFolder folder;
  MemoryApplication app;
  Workbook& book = app.addWorkbook();
  Worksheet& data = book.sheet(1);
  data.setName("データ");
  // Sheets end up in the order データ, EMP and a hidden third. EMP is made active, so the active
  // sheet is not the first.
  Worksheet& emp = book.addSheet(&data, "EMP");
  book.addSheet(&emp, "隠し").setVisible(false);
  book.setActiveSheet(emp);
  // Row by row on the first sheet: Japanese text, a number, "00123" under the text format "@" so
  // its zeros stay, a two-section number format on a negative number, bold, a palette fill, an RGB
  // fill and a formula. Then come a comment, a hyperlink to EMP, a column width and a row height.
  data.setValue(1, 1, std::string("日本語のテキスト"));
  data.setValue(2, 1, 1234.5);
  CellStyle text;
  text.numberFormat = "@";
  // The empty third member gives the cell no formula, so it holds a plain value.
  data.setCell(3, 1, CellData{std::string("00123"), text, ""});
  data.setNumberFormat(CellRect{4, 1, 1, 1}, "0_ ;[赤]-0 ");
  data.setValue(4, 1, -5.0);
  data.setValue(5, 1, std::string("太字"));
  data.setBold(CellRect{5, 1, 1, 1}, true);
  data.setInteriorColorIndex(CellRect{6, 1, 1, 1}, colour_index::kGrey);
  data.setInteriorRgb(CellRect{7, 1, 1, 1}, 0x123456);
  // 1234.5 is the formula's cached result, the same as A2 which it sums.
  data.setCell(8, 1, CellData{1234.5, CellStyle{}, "SUM(A2:A2)"});
  data.setComment(1, 2, CellComment{"メモの本文"});
  data.setValue(2, 2, std::string("EMP"));
  data.addHyperlink(2, 2, Hyperlink{"EMP!A1", "EMP"});
  data.setColumnWidth(3, 20);
  data.setRowHeight(3, 30);
  expectPeerReads(book, folder.file("tabrix.xlsx"), "check-tabrix");
}

// Texts XML cannot carry as they are: the saved file still opens in openpyxl.
TEST(Interop, OpenpyxlOpensAWorkbookOfAwkwardTexts) {
  if (!haveOpenpyxl()) GTEST_SKIP() << "python3-openpyxl is not installed (scripts/install-deps.sh installs it)";
  TempFolder folder;
  MemoryApplication app;
  Workbook& book = app.addWorkbook();
  Worksheet& sheet = book.sheet(1);
  // The literals are split after the hex escapes, because a hex escape would otherwise take the
  // following "b" or "cd" as more hex digits.
  sheet.setValue(1, 1, std::string("a\xFF" "b"));
  sheet.setValue(2, 1, std::string("\xF0\x9F\x98\x80 日本語"));
  sheet.setValue(3, 1, std::string("ab\xEF\xBF\xBF" "cd"));
  sheet.setValue(4, 1, std::string("a\x01" "b"));
  // The literal has the shape of the _xHHHH_ escape and must come back as the same characters.
  sheet.setValue(5, 1, std::string("_x0041_"));
  // A comment holding the same non-UTF-8 byte, so comment text is covered too.
  sheet.setComment(1, 2, CellComment{"a\xFF" "b"});
  expectPeerReads(book, folder.file("awkward.xlsx"), "check-awkward");
}

TEST(Interop, TabrixReadsAndKeepsWhatOpenpyxlWrites) {
  if (!haveOpenpyxl()) GTEST_SKIP() << "python3-openpyxl is not installed (scripts/install-deps.sh installs it)";
  TempFolder folder;
  std::string path = folder.file("peer.xlsx");
  // The peer's "write" command creates the file that Tabrix then opens.
  auto [wrote, wroteOutput] = run(peer("write", path));
  ASSERT_EQ(wrote, 0) << wroteOutput;

  MemoryApplication app;
  OpenResult opened = openWorkbook(app, path);
  ASSERT_TRUE(opened.ok()) << opened.error->description();
  // notKept lists what the open could not keep. Empty means a save loses nothing. The message is
  // only streamed when the expectation fails.
  EXPECT_TRUE(opened.notKept.empty()) << opened.notKept.front();
  Workbook& book = *opened.workbook;
  ASSERT_EQ(book.sheetCount(), 2);
  // Sheets are looked up by the names the peer gave them.
  Worksheet& ws = book.sheet("社員");
  EXPECT_EQ(ws.value(2, 1), CellValue(std::string("山田 太郎")));
  EXPECT_EQ(ws.value(2, 2), CellValue(300000.0));
  EXPECT_EQ(ws.value(3, 2), CellValue(250000.5));
  EXPECT_EQ(ws.formula(4, 2), "SUM(B2:B3)");
  EXPECT_EQ(ws.value(5, 3), CellValue(true));
  EXPECT_TRUE(ws.style(1, 1).bold);
  EXPECT_EQ(ws.style(2, 2).numberFormat, "#,##0");
  // The peer's fill reads back as an RGB value, not a palette index.
  EXPECT_EQ(ws.style(1, 3).interiorRgb, std::optional<uint32_t>(0xFFFF99));
  ASSERT_TRUE(ws.comment(1, 1));
  EXPECT_NE(ws.comment(1, 1)->text.find("主キー"), std::string::npos);
  auto link = book.sheet("二枚目").hyperlink(2, 1);
  ASSERT_TRUE(link);
  EXPECT_EQ(link->subAddress, "社員!A1");

  // One edit, then a save over the peer's own file. check-roundtrip then runs on what Tabrix
  // wrote.
  ws.setValue(2, 3, std::string("Tabrix"));
  ASSERT_TRUE(saveWorkbook(book, path).saved);
  auto [status, output] = run(peer("check-roundtrip", path));
  EXPECT_EQ(status, 0) << output;
}

// Arguments pass unquoted, so callers quote each path themselves.
std::string keepPeer(const std::string& arguments) {
  return quoted(TABRIX_PYTHON) + " " + quoted(std::string(XLSX_TEST_SCRIPTS) + "/keep_peer.py") + " " + arguments;
}

// A workbook holding pictures, charts, tables, validation, merged cells, rich text, array
// formulas (and macros) goes through what a command does to it: Tabrix writes values into a sheet
// of its own and moves rows above the drawing's objects. Everything Tabrix did not touch comes back
// byte for byte, the objects follow their cells, nothing is told as lost, and it opens in openpyxl
// (twice over: the saved file saved again).
TEST(Interop, WorkbooksOfOtherProgramsKeepWhatTabrixDoesNotModel) {
  if (!haveOpenpyxl()) GTEST_SKIP() << "python3-openpyxl is not installed (scripts/install-deps.sh installs it)";
  struct Case {
    const char* name;
    const char* file;
    const char* write;
    const char* check;
  };
  // The macro case uses the same writer and checker, and differs in its .xlsm file name.
  const Case cases[] = {
      {"openpyxl", "peer.xlsx", "write-openpyxl", "check-openpyxl"},
      {"xlsxwriter", "peer.xlsx", "write-xlsxwriter", "check-xlsxwriter"},
      {"xlsxwriter with macros", "peer.xlsm", "write-xlsxwriter", "check-xlsxwriter"},
  };
  // LibreOffice, where it is installed, opens the saved workbook too (and prints it).
  const bool haveLibreOffice = run("command -v soffice").first == 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    // `original` stays as the peer wrote it, for comparison. `path` is the copy that is opened,
    // edited and saved.
    const std::string original = folder.file(std::string("original-") + c.file), path = folder.file(c.file);
    auto [wrote, wroteOutput] = run(keepPeer(std::string(c.write) + " " + quoted(original)));
    ASSERT_EQ(wrote, 0) << wroteOutput;
    writeBytes(path, readBytes(original));
    // Total rows the drawing's sheet has moved since the original. It is passed to compare and to
    // the check.
    int moved = 0;
    // Round 2 opens the file round 1 saved, so Tabrix's own output is edited and saved again.
    for (int round = 1; round <= 2; ++round) {
      MemoryApplication app;
      OpenResult opened = openWorkbook(app, path);
      ASSERT_TRUE(opened.ok()) << opened.error->description();
      EXPECT_TRUE(opened.notKept.empty()) << opened.notKept.front();
      Workbook& book = *opened.workbook;
      Worksheet* fetched = book.findSheet("取得");
      // In round 1 the sheet is added after the last sheet. In round 2 findSheet returns it, and
      // it is written over.
      if (!fetched) fetched = &book.addSheet(&book.sheet(book.sheetCount()), "取得");
      // Two rows by one column. at(row, column) is zero-based, and setValues writes the block from
      // A1 down.
      ValueBlock values(2, 1);
      values.at(0, 0) = std::string("列");
      values.at(1, 0) = std::string("取得した値");
      fetched->setValues(1, 1, values);
      Worksheet& drawn = book.sheet("図");
      // Inserting 3 rows at 5 and deleting row 6 shifts what lay below by 2 more rows each round,
      // giving moved 2 and then 4.
      drawn.insertRows(5, 3);
      drawn.deleteRows(6, 1);
      moved += 2;
      SaveReport saved = saveWorkbook(book, path);
      ASSERT_TRUE(saved.saved) << saved.error->description();
      EXPECT_TRUE(saved.notKept.empty());
      EXPECT_TRUE(saved.backupPath.empty());
      // compare gets the original, the saved file and the row shift.
      auto [same, sameOutput] = run(keepPeer("compare " + quoted(original) + " " + quoted(path) + " " + std::to_string(moved)));
      EXPECT_EQ(same, 0) << sameOutput;
      auto [opens, opensOutput] = run(keepPeer(std::string(c.check) + " " + quoted(path) + " " + std::to_string(moved)));
      EXPECT_EQ(opens, 0) << opensOutput;
      if (haveLibreOffice) {
        auto [converted, convertedOutput] =
            run("cd " + quoted(folder.file("")) + " && HOME=" + quoted(folder.file("")) + " soffice --headless --convert-to pdf " +
                quoted(c.file));
        EXPECT_EQ(converted, 0) << convertedOutput;
      }
    }
  }
}

// Other zip readers take what the zip writer writes: Python's zipfile (which openpyxl reads
// through) and Info-ZIP's `unzip -t`, with the classic records and with ZIP64 ones (forced from
// a low threshold, as a part past 4 GiB would have them).
TEST(Interop, ZipReadersOfOtherProgramsTakeWhatTabrixWrites) {
  TempFolder folder;
  std::string large;
  // Over 6 MiB of rows, so the streamed part is written in many chunks and spans the segments
  // below.
  for (int i = 0; large.size() < 6u * 1024 * 1024; ++i)
    large += "<row r=\"" + std::to_string(i) + "\"><c><v>" + std::to_string(i * 7919 % 100003) + "</v></c></row>";
  const bool haveUnzip = run("command -v unzip").first == 0;
  // 0 skips useZip64From. 1000 forces ZIP64 records at a threshold far below the part sizes.
  for (uint64_t zip64From : {uint64_t{0}, uint64_t{1000}}) {
    SCOPED_TRACE("ZIP64 from " + std::to_string(zip64From));
    const std::string path = folder.file("parts-" + std::to_string(zip64From) + ".zip");
    ZipWriter zip(path, 1);
    if (zip64From) zip.useZip64From(zip64From);
    zip.add("[Content_Types].xml", kContentTypes);
    // An empty part under a non-ASCII name.
    zip.add("xl/空.xml", "");
    // Written in 4,000-byte chunks with a shorter last one, under a name that mixes Japanese with
    // a four-byte UTF-8 character.
    zip.addStreamed("xl/worksheets/シート𠮷.xml", [&large](const std::function<void(const char*, size_t)>& write) {
      for (size_t at = 0; at < large.size(); at += 4000)
        write(large.data() + at, std::min<size_t>(4000, large.size() - at));
    });
    // The writer never calls write, so this part is empty.
    zip.addStreamed("xl/worksheets/empty.xml", [](const std::function<void(const char*, size_t)>&) {});
    // The same rows in segments deflated side by side, an empty one among them.
    const std::vector<size_t> starts = {0, 100, 100, 2 * 1024 * 1024 + 7, large.size()};
    zip.addSegmented("xl/worksheets/segments.xml", starts.size() - 1,
                     [&large, &starts](size_t segment, const std::function<void(const char*, size_t)>& write) {
                       // Segment i writes the bytes from starts[i] up to starts[i + 1].
                       write(large.data() + starts[segment], starts[segment + 1] - starts[segment]);
                     });
    // Finishes the archive before its sums are read.
    zip.finish();
    std::string expected;
    // One line per part, giving name, size and CRC separated by tabs, for zip_peer.py to compare
    // with what it reads.
    for (const auto& [name, sum] : zip.sums())
      expected += name + "\t" + std::to_string(sum.size) + "\t" + std::to_string(sum.crc) + "\n";
    writeBytes(folder.file("expected.txt"), expected);
    auto [status, output] = run(quoted(TABRIX_PYTHON) + " " + quoted(std::string(XLSX_TEST_SCRIPTS) + "/zip_peer.py") +
                                " " + quoted(path) + " " + quoted(folder.file("expected.txt")));
    EXPECT_EQ(status, 0) << output;
    if (haveUnzip) {
      auto [tested, report] = run("unzip -t " + quoted(path));
      EXPECT_EQ(tested, 0) << report;
      EXPECT_NE(report.find("No errors detected"), std::string::npos) << report;
    }
  }
  // Skipped only at the end, so the zipfile checks have already run for both archives.
  if (!haveUnzip) GTEST_SKIP() << "unzip is not installed; Python's zipfile alone read the files";
}

TEST(Interop, LibreOfficeConvertsTabrixWorkbookToCsv) {
  if (run("command -v soffice").first != 0) {
    GTEST_SKIP() << "LibreOffice (libreoffice-calc) is not installed; its CSV comparison is skipped";
  }
  TempFolder folder;
  MemoryApplication app;
  Workbook& book = app.addWorkbook();
  Worksheet& sheet = book.sheet(1);
  sheet.setValue(1, 1, std::string("名前"));
  sheet.setValue(1, 2, std::string("数"));
  sheet.setValue(2, 1, std::string("あ,い"));
  sheet.setValue(2, 2, 12.5);
  CellStyle text;
  text.numberFormat = "@";
  // "007" carries the text format, so its zeros must appear in the CSV.
  sheet.setCell(3, 1, CellData{std::string("007"), text, ""});
  sheet.setValue(3, 2, 3.0);
  std::string path = folder.file("lo.xlsx");
  ASSERT_TRUE(saveWorkbook(book, path).saved);
  // In the filter options, 44 and 34 are the ASCII codes of the comma and double quote, used as
  // the field separator and text delimiter.
  auto [status, output] = run("cd " + quoted(folder.file("")) + " && HOME=" + quoted(folder.file("")) +
                              " soffice --headless --convert-to csv:\"Text - txt - csv (StarCalc)\":44,34,76 lo.xlsx");
  ASSERT_EQ(status, 0) << output;
  // The comma in あ,い makes LibreOffice quote that field. 12.5 and 3 print plainly, and 007 keeps
  // its zeros.
  EXPECT_EQ(readBytes(folder.file("lo.csv")), "名前,数\n\"あ,い\",12.5\n007,3\n");
}

}  // namespace
}  // namespace tabrix::xlsx
