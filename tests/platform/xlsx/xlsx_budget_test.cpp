// Small files that ask for much: each passes one of the reader's limits (lowered here, so the
// fixtures stay small), and the open fails with a message naming that limit, adding no workbook
// and leaving the file as it was. A text named by many cells is held once.

#include <gtest/gtest.h>

#include "platform/memory/memory_application.h"
#include "platform/memory/memory_worksheet.h"
#include "platform/xlsx/xlsx_file.h"
#include "tests/platform/xlsx/xlsx_test_support.h"

namespace tabrix::xlsx {
namespace {

using namespace test;

// The SpreadsheetML namespace, used as the default namespace of the workbook and shared-strings
// parts these helpers rebuild.
const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// Joins `times` copies of `piece`, so identical cells and rows can be built. A zero or negative
// count gives an empty string.
std::string repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// A workbook whose one sheet is `sheet` and whose shared strings are `strings`.
Parts withSharedStrings(const std::string& sheet, const std::vector<std::string>& strings) {
  Parts parts = oneSheetBook(sheet);
  // Replaces the workbook's relationships with a copy that adds rId2 pointing at
  // sharedStrings.xml. Without it the table would sit in the zip with nothing in the workbook
  // leading to it.
  for (auto& [name, content] : parts) {
    if (name == "xl/_rels/workbook.xml.rels") {
      content =
          "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
          "Target=\"worksheets/sheet1.xml\"/>"
          "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
          "Target=\"sharedStrings.xml\"/></Relationships>";
    }
  }
  // Strings enter the table in vector order, so `<v>0</v>` names the first and `<v>1</v>` the
  // second. They are put in unescaped, so callers pass plain text.
  std::string sst = std::string("<?xml version=\"1.0\"?><sst xmlns=\"") + kMain + "\">";
  for (const auto& s : strings) sst += "<si><t>" + s + "</t></si>";
  parts.emplace_back("xl/sharedStrings.xml", sst + "</sst>");
  return parts;
}

// `count` sheets, all naming the one sheet part.
Parts sheetsOnOnePart(int count, const std::string& sheet) {
  // Keeps the one sheet part from oneSheetBook and rewrites only the workbook and its
  // relationships.
  Parts parts = oneSheetBook(sheet);
  std::string book = std::string("<?xml version=\"1.0\"?><workbook xmlns=\"") + kMain +
                     "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>";
  std::string rels = "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  // Sheet i is named Si with rId i, and every rId targets worksheets/sheet1.xml. For example,
  // count 3 gives S1, S2 and S3, all reading the same cells.
  for (int i = 1; i <= count; ++i) {
    std::string n = std::to_string(i);
    book += "<sheet name=\"S" + n + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
    rels += "<Relationship Id=\"rId" + n +
            "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
            "Target=\"worksheets/sheet1.xml\"/>";
  }
  for (auto& [name, content] : parts) {
    if (name == "xl/workbook.xml") content = book + "</sheets></workbook>";
    if (name == "xl/_rels/workbook.xml.rels") content = rels + "</Relationships>";
  }
  return parts;
}

// One failing fixture: the zip parts, a change to OpenOptions that lowers one limit, and a
// fragment the error description must contain.
struct BudgetCase {
  const char* name;
  Parts parts;
  // Receives default options and lowers one field. The huge-tag case changes none.
  std::function<void(OpenOptions&)> limit;
  const char* expected;  // part of the message: the limit it names
};

TEST(ReadBudget, AFilePastALimitFailsNamingItAndAddsNothing) {
  const std::string text100(100, 't');
  const std::string cellNamingIt = "<c t=\"s\"><v>0</v></c>";
  // Each fixture passes its limit by a margin. The shared formula is 201 bytes (40 × "$B$1+" plus
  // "1"), and its 40 cells name 8,040 against 4,000. Thirty inline 100-byte texts make 3,000
  // against 2 << 10 = 2,048. Three rows of 10 cells make 30 against 20. Three sheets on one 8-cell
  // part count 24. Five sheets are checked against 4. 5,000 bytes of extension text or printer
  // settings stand against 4 << 10 = 4,096. 200 cfRule elements of 40 bytes make 8,000. The tag of
  // 17 << 20 bytes passes 16 MiB.
  const std::vector<BudgetCase> cases = {
      // The table counts once, each further cell naming the text again: 21 cells make 2,100 bytes.
      {"one text named by many cells", withSharedStrings(sheetXml("<row>" + repeat(cellNamingIt, 21) + "</row>"), {text100}),
       [](OpenOptions& o) { o.maxTextBytes = 2000; }, "セルの文字列・数式・メモの合計が上限の 2000 バイト"},
      {"one formula shared by many cells",
       oneSheetBook(sheetXml("<row><c><f t=\"shared\" ref=\"A1:A40\" si=\"0\">" + repeat("$B$1+", 40) + "1</f></c></row>" +
                             repeat("<row><c><f t=\"shared\" si=\"0\"/></c></row>", 39))),
       [](OpenOptions& o) { o.maxTextBytes = 4000; }, "合計が上限の 4000 バイト"},
      {"texts of inline cells", oneSheetBook(sheetXml("<row>" + repeat("<c t=\"inlineStr\"><is><t>" + text100 + "</t></is></c>", 30) + "</row>")),
       [](OpenOptions& o) { o.maxTextBytes = 2 << 10; }, "合計が上限の 2 KiB"},
      {"cells", oneSheetBook(sheetXml(repeat("<row>" + repeat("<c s=\"0\"/>", 10) + "</row>", 3))),
       [](OpenOptions& o) { o.maxCells = 20; }, "セルの数が上限の 20 個"},
      {"cells of sheets naming one part", sheetsOnOnePart(3, sheetXml("<row>" + repeat("<c><v>1</v></c>", 8) + "</row>")),
       [](OpenOptions& o) { o.maxCells = 20; }, "セルの数が上限の 20 個"},
      {"sheets", sheetsOnOnePart(5, sheetXml("")), [](OpenOptions& o) { o.maxSheets = 4; }, "シートの数（5）が上限の 4 を"},
      {"text inside an extension list",
       oneSheetBook(sheetXml("", "<extLst><ext uri=\"{x}\"><x>" + std::string(5000, 'a') + "</x></ext></extLst>")),
       [](OpenOptions& o) { o.maxKeptXmlBytes = 4 << 10; }, "そのまま保存し直す XML（条件付き書式・入力規則・拡張情報など）の合計が上限の 4 KiB"},
      {"many kept elements",
       oneSheetBook(sheetXml("", "<conditionalFormatting sqref=\"A1\">" + repeat("<cfRule type=\"expression\" priority=\"1\"/>", 200) +
                                     "</conditionalFormatting>")),
       [](OpenOptions& o) { o.maxKeptXmlBytes = 4 << 10; }, "上限の 4 KiB"},
      {"parts carried through",
       oneSheetBook(sheetXml(""), "",
                    {{"xl/worksheets/_rels/sheet1.xml.rels",
                      "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                      "printerSettings\" Target=\"../printerSettings/printerSettings1.bin\"/></Relationships>"},
                     {"xl/printerSettings/printerSettings1.bin", std::string(5000, '\0')}}),
       [](OpenOptions& o) { o.maxCarriedBytes = 4 << 10; }, "そのまま保存し直す部品（画像・グラフ・テーブルなど）の合計が上限の 4 KiB"},
      // The parser holds a tag whole: one longer than any real one stops the reading (default limits).
      {"one huge tag", oneSheetBook(sheetXml("", "<extLst><ext uri=\"" + std::string(17 << 20, 'u') + "\"/></extLst>")),
       [](OpenOptions&) {}, "16 MiB を超える一つのタグか注釈"},
  };
  // One folder holds every case's file, each named after its case.
  TempFolder folder;
  for (const BudgetCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = folder.file(std::string(c.name) + ".xlsx");
    writeZip(path, c.parts);
    // Read after writing, so the last check can show that a failed open leaves the file byte for
    // byte as it was.
    const std::string before = readBytes(path);
    OpenOptions options;
    c.limit(options);
    // A fresh application per case, so workbookCount counts only what this open added.
    MemoryApplication app;
    OpenResult result = openWorkbook(app, path, options);
    // A failure here stops the case, since the checks below dereference result.error.
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error->number(), kWorkbookFileError);
    // The description must name the file's path as well as the limit.
    EXPECT_NE(result.error->description().find(path), std::string::npos) << result.error->description();
    EXPECT_NE(result.error->description().find(c.expected), std::string::npos) << result.error->description();
    EXPECT_EQ(app.workbookCount(), 0);
    EXPECT_EQ(readBytes(path), before);
  }
}

TEST(ReadBudget, AFileJustWithinTheLimitsOpens) {
  // 20 cells naming a 100-byte text: 2,000 bytes, as much as the limit allows.
  TempFolder folder;
  std::string path = folder.file("within.xlsx");
  writeZip(path, withSharedStrings(sheetXml("<row>" + repeat("<c t=\"s\"><v>0</v></c>", 20) + "</row>"), {std::string(100, 't')}));
  OpenOptions options;
  // Both limits equal what the file holds: 20 × 100 = 2,000 bytes and 20 cells. So reaching a
  // limit is allowed, and one more cell would pass both.
  options.maxTextBytes = 2000;
  options.maxCells = 20;
  MemoryApplication app;
  OpenResult result = openWorkbook(app, path, options);
  ASSERT_TRUE(result.ok()) << result.error->description();
  // The last cell of the row still names the whole 100-byte text.
  EXPECT_EQ(result.workbook->sheet(1).text(1, 20), std::string(100, 't'));
}

TEST(ReadBudget, ATextNamedByManyCellsIsHeldOnce) {
  // 100,000 cells name one text of 1,000 characters: 100 MB as copies, 1 KB held once.
  TempFolder folder;
  std::string path = folder.file("repeated.xlsx");
  // 84 copies of the 12-byte "description " make 1,008 bytes, cut to 1,000.
  const std::string text = repeat("description ", 84).substr(0, 1000);
  // Each pair names index 1 and then index 0, so 500 pairs give 1,000 cells a row. Odd columns
  // hold the second string, even columns the long text, and 100 rows make 100,000 cells.
  std::string row = "<row>" + repeat("<c t=\"s\"><v>1</v></c><c t=\"s\"><v>0</v></c>", 500) + "</row>";
  writeZip(path, withSharedStrings(sheetXml(repeat(row, 100)), {text, "a name longer than sixteen bytes"}));
  MemoryApplication app;
  OpenResult result = openWorkbook(app, path);
  ASSERT_TRUE(result.ok()) << result.error->description();
  // storedTextBytes belongs to MemoryWorksheet, so the sheet from the memory application is cast
  // to it.
  auto& sheet = static_cast<MemoryWorksheet&>(result.workbook->sheet(1));
  // Column 1,000 is even, so it names index 0, the 1,000-byte text.
  EXPECT_EQ(sheet.text(100, 1000), text);
  EXPECT_EQ(sheet.text(1, 1), "a name longer than sixteen bytes");
  // 1,000 + 32: the second string is 32 bytes. Each distinct text counts once, however many of the
  // 100,000 cells name it.
  EXPECT_EQ(sheet.storedTextBytes(), text.size() + 32);
}

}  // namespace
}  // namespace tabrix::xlsx
