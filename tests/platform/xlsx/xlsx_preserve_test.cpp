// A user's workbook keeps what Tabrix does not model, and a save says what it cannot keep.

#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <functional>

#include "platform/memory/memory_application.h"
#include "platform/xlsx/xlsx_file.h"
#include "tests/platform/xlsx/xlsx_test_support.h"

namespace tabrix::xlsx {
namespace {

using namespace test;

// Four cell formats, indexed by a cell's s attribute. Format 0 is plain. Format 1 is italic.
// Format 2 has custom number format 170, a bold red font and solid fill 2. Format 3 is centred,
// wrapped text. The one dxf is the format the conditional rule in kSheet points to by dxfId 0.
const std::string kStyles =
    "<?xml version=\"1.0\"?><styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<numFmts count=\"1\"><numFmt numFmtId=\"170\" formatCode=\"#,##0;[Red]-#,##0\"/></numFmts>"
    "<fonts count=\"3\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
    "<font><i/><sz val=\"11\"/><name val=\"Calibri\"/></font>"
    "<font><b/><sz val=\"11\"/><color rgb=\"FFFF0000\"/><name val=\"Calibri\"/></font></fonts>"
    "<fills count=\"3\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill>"
    "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FFFFFF99\"/><bgColor indexed=\"64\"/></patternFill></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"4\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
    "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>"
    "<xf numFmtId=\"170\" fontId=\"2\" fillId=\"2\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>"
    "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"><alignment horizontal=\"center\" wrapText=\"1\"/></xf>"
    "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
    "<dxfs count=\"1\"><dxf><font><color rgb=\"FF9C0006\"/></font></dxf></dxfs></styleSheet>";

// Row 1 uses formats 1, 2 and 3. A2 holds the shared formula with ref A2:A4 and si 0, and A3 and
// A4 carry only si 0. After the rows come merged cells, a conditional format, a list validation
// and page margins, which the tests look for again after a save.
const std::string kSheet = sheetXml(
    "<row r=\"1\"><c r=\"A1\" s=\"1\" t=\"inlineStr\"><is><t>斜体</t></is></c><c r=\"B1\" s=\"2\"><v>-5</v></c>"
    "<c r=\"C1\" s=\"3\" t=\"inlineStr\"><is><t>中央</t></is></c></row>"
    "<row r=\"2\"><c r=\"A2\"><f t=\"shared\" ref=\"A2:A4\" si=\"0\">B2*2+$B$1</f><v>2</v></c><c r=\"B2\"><v>1</v></c></row>"
    "<row r=\"3\"><c r=\"A3\"><f t=\"shared\" si=\"0\"/><v>4</v></c><c r=\"B3\"><v>2</v></c></row>"
    "<row r=\"4\"><c r=\"A4\"><f t=\"shared\" si=\"0\"/><v>6</v></c><c r=\"B4\"><v>3</v></c></row>",
    "<mergeCells count=\"1\"><mergeCell ref=\"D1:E2\"/></mergeCells>"
    "<conditionalFormatting sqref=\"B2:B4\"><cfRule type=\"cellIs\" dxfId=\"0\" priority=\"1\" operator=\"greaterThan\">"
    "<formula>1</formula></cfRule></conditionalFormatting>"
    "<dataValidations count=\"1\"><dataValidation type=\"list\" sqref=\"C2\"><formula1>\"はい,いいえ\"</formula1>"
    "</dataValidation></dataValidations>"
    "<pageMargins left=\"0.5\" right=\"0.5\" top=\"1\" bottom=\"1\" header=\"0.3\" footer=\"0.3\"/>");

// Each test gets its own in-memory application and temporary folder, so opened workbooks and
// written files do not leak between tests.
class Preserve : public ::testing::Test {
 protected:
  // Writes the given parts as a zip named user.xlsx. Every call in one test returns the same path
  // and overwrites it, and the tests then open and save in place.
  std::string writeForeign(const Parts& parts) {
    std::string path = folder_.file("user.xlsx");
    writeZip(path, parts);
    return path;
  }
  MemoryApplication app_;
  TempFolder folder_;
};

// A file whose every element is kept opens with no losses and saves without a backup. Its
// unmodelled sheet elements and styles reappear in the new parts.
TEST_F(Preserve, UnmodelledPartsSurviveASave) {
  std::string path = writeForeign(oneSheetBook(kSheet, kStyles));
  OpenResult opened = openWorkbook(app_, path);
  ASSERT_TRUE(opened.ok()) << opened.error->description();
  // Nothing in kStyles or kSheet is reported as lost.
  EXPECT_TRUE(opened.notKept.empty());
  Worksheet& sheet = opened.workbook->sheet(1);
  // B1 uses format 2. The file's number format reads "[Red]", but the model holds the colour name
  // as "[赤]"; the roundtrip test checks the opposite direction.
  EXPECT_EQ(sheet.style(1, 2).numberFormat, "#,##0;[赤]-#,##0");
  // The fill's fgColor FFFFFF99 comes into the model as 0xFFFF99, without its leading byte.
  EXPECT_EQ(sheet.style(1, 2).interiorRgb, std::optional<uint32_t>(0xFFFF99));
  // The bold font's colour FFFF0000 is read as palette index 3.
  EXPECT_EQ(sheet.style(1, 2).fontColorIndex, 3);
  // A new cell at row 5 makes the model differ from the file, so the save must write the sheet
  // part again instead of copying it.
  sheet.setValue(5, 1, std::string("Tabrix が書いた"));

  SaveReport report = saveWorkbook(*opened.workbook, path);
  ASSERT_TRUE(report.saved) << report.error->description();
  // With nothing lost there is no backup; compare LossesAreToldAndTheOriginalIsBackedUp, where the
  // .bak file appears.
  EXPECT_TRUE(report.backupPath.empty());

  std::string xml = zipPart(path, "xl/worksheets/sheet1.xml");
  EXPECT_NE(xml.find("<mergeCell ref=\"D1:E2\"/>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<dataValidation type=\"list\" sqref=\"C2\"><formula1>\"はい,いいえ\"</formula1>"), std::string::npos);
  EXPECT_NE(xml.find("cfRule type=\"cellIs\" dxfId=\"0\""), std::string::npos);
  EXPECT_NE(xml.find("<pageMargins left=\"0.5\""), std::string::npos);
  // The untouched cells keep the file's own formats: italic and centred wrapped text.
  EXPECT_NE(xml.find("<c r=\"A1\" s=\"1\""), std::string::npos);
  EXPECT_NE(xml.find("<c r=\"C1\" s=\"3\""), std::string::npos);
  // The stylesheet still holds the italic font, the wrapped alignment and the dxf, which the kept
  // conditional rule still names by dxfId 0.
  std::string styles = zipPart(path, "xl/styles.xml");
  EXPECT_NE(styles.find("<font><i/>"), std::string::npos);
  EXPECT_NE(styles.find("<alignment horizontal=\"center\" wrapText=\"1\"/>"), std::string::npos);
  EXPECT_NE(styles.find("<dxf><font><color rgb=\"FF9C0006\"/></font></dxf>"), std::string::npos);
}

// Once the model formats a cell, the file's old format index for that cell is dropped. A1 loses
// s="1" and reopens bold.
TEST_F(Preserve, CellsTabrixFormatsTakeTheModelsFormat) {
  std::string path = writeForeign(oneSheetBook(kSheet, kStyles));
  OpenResult opened = openWorkbook(app_, path);
  ASSERT_TRUE(opened.ok());
  opened.workbook->sheet(1).setBold(CellRect{1, 1, 1, 1}, true);
  ASSERT_TRUE(saveWorkbook(*opened.workbook, path).saved);
  // A separate application reopens the saved file, so the bold is read from the file and not from
  // the still-open model.
  MemoryApplication again;
  OpenResult back = openWorkbook(again, path);
  ASSERT_TRUE(back.ok());
  EXPECT_TRUE(back.workbook->sheet(1).style(1, 1).bold);
  EXPECT_EQ(zipPart(path, "xl/worksheets/sheet1.xml").find("<c r=\"A1\" s=\"1\""), std::string::npos);
}

// A3 and A4 carry only si 0. Each gets A2's text moved by its row offset: relative B2 becomes B3
// and B4, and absolute $B$1 stays.
TEST_F(Preserve, SharedFormulasBecomeEachCellsFormula) {
  std::string path = writeForeign(oneSheetBook(kSheet, kStyles));
  OpenResult opened = openWorkbook(app_, path);
  ASSERT_TRUE(opened.ok());
  Worksheet& sheet = opened.workbook->sheet(1);
  EXPECT_EQ(sheet.formula(2, 1), "B2*2+$B$1");
  EXPECT_EQ(sheet.formula(3, 1), "B3*2+$B$1");
  EXPECT_EQ(sheet.formula(4, 1), "B4*2+$B$1");
  // The cached <v>6</v> of a follower cell is read as the number 6.0.
  EXPECT_EQ(sheet.value(4, 1), CellValue(6.0));
}

// An inline string's formatted runs come back as the file had them, whatever stands beside them.
TEST_F(Preserve, InlineRunsComeBackAsTheFileHadThem) {
  // One inline-string shape. It gives the markup placed inside <is>, the text the model should
  // read from it, and the markup the save should write back.
  struct Case {
    const char* name;
    std::string is;       // the <is> content in the file
    std::string text;     // the cell's text
    std::string written;  // the <is> content after a save
  };
  // Cases cover entity escapes and a character outside the basic plane, xml:space text, and an rPh
  // element inside <t> that adds nothing to the text ("xyz"). In "an empty text after runs" the
  // file's <t></t> comes back as <t/>, the only written form that differs from the input.
  const Case cases[] = {
      {"plain", "<t>O'Brien &amp; 𠮷</t>", "O'Brien & 𠮷", "<t>O'Brien &amp; 𠮷</t>"},
      {"plain text before runs", "<t xml:space=\"preserve\">前 </t><r><rPr><b/></rPr><t>太字</t></r>", "前 太字",
       "<t xml:space=\"preserve\">前 </t><r><rPr><b/></rPr><t>太字</t></r>"},
      {"an empty text after runs", "<r><rPr><i/></rPr><t>a&lt;b</t></r><t></t>", "a<b",
       "<r><rPr><i/></rPr><t>a&lt;b</t></r><t/>"},
      {"an element inside the plain text", "<t>x<rPh sb=\"0\"/>y</t><r><rPr><b/></rPr><t>z</t></r>", "xyz",
       "<t>x<rPh sb=\"0\"/>y</t><r><rPr><b/></rPr><t>z</t></r>"},
      {"two plain texts around runs", "<t>1</t><r><rPr><b/></rPr><t>2</t></r><t>3</t>", "123",
       "<t>1</t><r><rPr><b/></rPr><t>2</t></r><t>3</t>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A1 holds the case. B1 follows it with a plain inline string, to show that the runs of A1 do
    // not spill into its neighbour.
    std::string path = writeForeign(oneSheetBook(sheetXml(
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is>" + c.is + "</is></c><c r=\"B1\" t=\"inlineStr\"><is><t>後</t></is></c></row>")));
    // A fresh application per case, since each case rewrites and reopens the same path.
    MemoryApplication app;
    OpenResult opened = openWorkbook(app, path);
    ASSERT_TRUE(opened.ok()) << opened.error->description();
    EXPECT_EQ(opened.workbook->sheet(1).value(1, 1), CellValue(c.text));
    EXPECT_EQ(opened.workbook->sheet(1).value(1, 2), CellValue(std::string("後")));
    opened.workbook->sheet(1).setValue(2, 1, 1.0);  // a change, so the save writes the sheet anew
    ASSERT_TRUE(saveWorkbook(*opened.workbook, path).saved);
    const std::string xml = zipPart(path, "xl/worksheets/sheet1.xml");
    // The saved cell must hold exactly the expected markup between <is> and </is>.
    EXPECT_NE(xml.find("<is>" + c.written + "</is>"), std::string::npos) << xml;
  }
}

// A long sheet's rows go to the model in blocks whose cell buffers later rows reuse: each cell
// still gets its own format, whichever format the buffer last held.
TEST_F(Preserve, EachCellOfALongSheetKeepsItsOwnFormat) {
  // xfOf spreads formats 0 to 3 over the cells. Row 1, column 1 gives (7+3)%5%4 = 0. Row 1, column
  // 2 gives 13%5 = 3. Row 2, column 1 gives 17%5 = 2. A result of 4 folds back to 0.
  constexpr int32_t kRows = 6000;
  auto xfOf = [](int32_t row, int32_t column) { return (row * 7 + column * 3) % 5 % 4; };
  std::string rows;
  for (int32_t r = 1; r <= kRows; ++r) {
    rows += "<row r=\"" + std::to_string(r) + "\">";
    for (int32_t c = 1; c <= 3; ++c) {
      if ((r + c) % 11 == 0) continue;  // now and then a cell is missing, so the buffers shift
      rows += "<c r=\"" + std::string(1, static_cast<char>('A' + c - 1)) + std::to_string(r) + "\" s=\"" +
              std::to_string(xfOf(r, c)) + "\"><v>" + std::to_string(r) + "</v></c>";
    }
    rows += "</row>";
  }
  // 6000 rows of three columns, styled with kStyles, opened without any save.
  OpenResult opened = openWorkbook(app_, writeForeign(oneSheetBook(sheetXml(rows), kStyles)));
  ASSERT_TRUE(opened.ok()) << opened.error->description();
  const Worksheet& sheet = opened.workbook->sheet(1);
  for (int32_t r = 1; r <= kRows; ++r) {
    for (int32_t c = 1; c <= 3; ++c) {
      if ((r + c) % 11 == 0) continue;
      const CellStyle style = sheet.style(r, c);
      const int xf = xfOf(r, c);
      // Of the four formats only 2 has a non-General number format and only 3 wraps text, so these
      // two flags tell which format a cell got. ASSERT stops at the first wrong cell.
      ASSERT_EQ(style.numberFormat != "General", xf == 2) << r << "," << c;
      ASSERT_EQ(style.wrapText, xf == 3) << r << "," << c;
    }
  }
}

// A oneCellAnchor holds a bare picture. A twoCellAnchor holds connector "線 1" with flipV, width
// 19050, a red solid line and an arrow tail.
const std::string kDrawingWithPicture =
    "<?xml version=\"1.0\"?><xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">"
    "<xdr:oneCellAnchor><xdr:from><xdr:col>1</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>1</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from>"
    "<xdr:ext cx=\"100\" cy=\"100\"/><xdr:pic/><xdr:clientData/></xdr:oneCellAnchor>"
    "<xdr:twoCellAnchor><xdr:from><xdr:col>0</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>0</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from>"
    "<xdr:to><xdr:col>2</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>3</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to>"
    "<xdr:cxnSp macro=\"\"><xdr:nvCxnSpPr><xdr:cNvPr id=\"3\" name=\"線 1\"/><xdr:cNvCxnSpPr/></xdr:nvCxnSpPr>"
    "<xdr:spPr><a:xfrm flipV=\"1\"/><a:prstGeom prst=\"line\"><a:avLst/></a:prstGeom><a:ln w=\"19050\">"
    "<a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill><a:tailEnd type=\"arrow\"/></a:ln></xdr:spPr></xdr:cxnSp>"
    "<xdr:clientData/></xdr:twoCellAnchor></xdr:wsDr>";

// The sheet names the drawing by rId1, resolved through its relationships part, and also carries
// an oleObjects element. An empty stylesheet argument is passed.
Parts bookWithPicture() {
  return oneSheetBook(
      sheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>",
               "<drawing r:id=\"rId1\"/><oleObjects><oleObject progId=\"Package\" shapeId=\"1025\"/></oleObjects>"),
      "",
      {{"xl/worksheets/_rels/sheet1.xml.rels",
        "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing\" "
        "Target=\"../drawings/drawing1.xml\"/></Relationships>"},
       {"xl/drawings/drawing1.xml", kDrawingWithPicture}});
}

// A file with an element that cannot be kept reports the loss on open. A save asks before losing
// it, and an accepted save first copies the original to path + ".bak".
TEST_F(Preserve, LossesAreToldAndTheOriginalIsBackedUp) {
  std::string path = writeForeign(bookWithPicture());
  const std::string original = readBytes(path);
  OpenResult opened = openWorkbook(app_, path);
  ASSERT_TRUE(opened.ok()) << opened.error->description();
  // Exactly one loss is reported, and it names sheet S.
  ASSERT_EQ(opened.notKept, (std::vector<std::string>{"シート「S」の埋め込みオブジェクト"}));
  // The line of the same drawing is read as a line.
  std::vector<LineShape> lines = opened.workbook->sheet(1).shapes();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].name, "線 1");
  EXPECT_TRUE(lines[0].verticalFlip);
  EXPECT_EQ(lines[0].rgbColor, 0xFF0000u);
  // Width 19050 EMU at 12700 EMU per point gives a weight of 1.5.
  EXPECT_DOUBLE_EQ(lines[0].weight, 1.5);

  std::vector<std::string> told;
  SaveOptions refuse;
  // The callback records the losses it was shown and returns false, refusing the save.
  refuse.confirmLosses = [&](const std::vector<std::string>& losses) {
    told = losses;
    return false;
  };
  // A refused save is cancelled, not saved, is shown the same list as the open, and leaves the
  // file's bytes untouched.
  SaveReport cancelled = saveWorkbook(*opened.workbook, path, refuse);
  EXPECT_TRUE(cancelled.cancelled);
  EXPECT_FALSE(cancelled.saved);
  EXPECT_EQ(told, opened.notKept);
  EXPECT_EQ(readBytes(path), original);

  // Default options set no confirmLosses, and the save goes ahead.
  SaveReport saved = saveWorkbook(*opened.workbook, path);
  ASSERT_TRUE(saved.saved);
  EXPECT_EQ(saved.backupPath, path + ".bak");
  EXPECT_EQ(readBytes(path + ".bak"), original);
  // The report of the save repeats the losses found on open.
  EXPECT_EQ(saved.notKept, opened.notKept);
  // The picture of the drawing stays in it, where it was, beside the line written anew.
  std::string drawing = zipPart(path, "xl/drawings/drawing1.xml");
  EXPECT_NE(drawing.find("<xdr:oneCellAnchor><xdr:from><xdr:col>1</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>1</xdr:row>"),
            std::string::npos)
      << drawing;
  EXPECT_NE(drawing.find("name=\"線 1\""), std::string::npos);
}

}  // namespace
}  // namespace tabrix::xlsx

namespace tabrix::xlsx {
namespace {

using namespace test;

// Prefix of every relationship type; relsXml appends the short name such as "drawing".
const char* kRelType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// Builds a relationships part from (id, type, target) triples, adding kRelType to each type.
std::string relsXml(const std::vector<std::array<std::string, 3>>& rels) {
  std::string xml = "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  for (const auto& [id, type, target] : rels) {
    xml += "<Relationship Id=\"" + id + "\" Type=\"" + kRelType + type + "\" Target=\"" + target + "\"/>";
  }
  return xml + "</Relationships>";
}

// A sheet with what is kept by row: merged cells, validation, conditional formats, a table, a
// picture anchored at row 6 (counted from 0) and a link to the outside.
Parts bookKeptByRow() {
  // Values sit in A1 and A4. The sheet has merges B2:C3 and B5:B6, a conditional format on A4:A8
  // and D1, a validation on E3, and a link on A4 through rId9. rId9 is not among this sheet's
  // relationships until the test adds it.
  std::string sheet = sheetXml(
      "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"4\"><c r=\"A4\"><v>4</v></c></row>",
      "<mergeCells count=\"2\"><mergeCell ref=\"B2:C3\"/><mergeCell ref=\"B5:B6\"/></mergeCells>"
      "<conditionalFormatting sqref=\"A4:A8 D1\"><cfRule type=\"cellIs\" priority=\"1\" operator=\"greaterThan\">"
      "<formula>1</formula></cfRule></conditionalFormatting>"
      "<dataValidations count=\"1\"><dataValidation type=\"whole\" sqref=\"E3\"><formula1>1</formula1></dataValidation>"
      "</dataValidations>"
      "<hyperlinks><hyperlink ref=\"A4\" r:id=\"rId9\"/></hyperlinks>"
      "<drawing r:id=\"rId1\"/><tableParts count=\"1\"><tablePart r:id=\"rId2\"/></tableParts>");
  // The picture spans zero-based column 3, row 6 (offset 5) to column 5, row 9, that is, one-based
  // rows 7 to 10.
  std::string drawing =
      "<?xml version=\"1.0\"?><xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
      "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
      "<xdr:twoCellAnchor><xdr:from><xdr:col>3</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>6</xdr:row><xdr:rowOff>5</xdr:rowOff>"
      "</xdr:from><xdr:to><xdr:col>5</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>9</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to>"
      "<xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"7\" name=\"写真\"/><xdr:cNvPicPr/></xdr:nvPicPr>"
      "<xdr:blipFill><a:blip r:embed=\"rId1\"/></xdr:blipFill><xdr:spPr/></xdr:pic><xdr:clientData/></xdr:twoCellAnchor>"
      "</xdr:wsDr>";
  return oneSheetBook(
      sheet, "",
      {{"xl/worksheets/_rels/sheet1.xml.rels",
        relsXml({{"rId1", "drawing", "../drawings/drawing1.xml"}, {"rId2", "table", "../tables/table1.xml"}})},
       {"xl/drawings/drawing1.xml", drawing},
       {"xl/drawings/_rels/drawing1.xml.rels", relsXml({{"rId1", "image", "../media/image1.png"}})},
       {"xl/media/image1.png", std::string("\x89PNG\r\n\x1a\n\0\0binary", 17)},
       {"xl/tables/table1.xml",
        "<?xml version=\"1.0\"?><table xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" id=\"1\" "
        "name=\"T\" displayName=\"T\" ref=\"A4:B8\"><autoFilter ref=\"A4:B8\"/><tableColumns count=\"2\">"
        "<tableColumn id=\"1\" name=\"a\"/><tableColumn id=\"2\" name=\"b\"/></tableColumns></table>"}});
}

// Every row-anchored element moves or shrinks with its rows and is written back in its new place.
TEST(KeptByRow, FollowsItsCellsWhenRowsAreInsertedOrDeleted) {
  struct Case {
    const char* name;
    std::function<void(Worksheet&)> change;
    std::vector<std::string> sheetHas, sheetLacks, tableHas, drawingHas;
  };
  // Inserting two rows at row 3 moves rows 3 and below down by 2. B2:C3 grows to B2:C5, B5:B6
  // becomes B7:B8, E3 becomes E5, the table becomes A6:B10, and the picture rows 6 and 9 become 8
  // and 11. Deleting rows 3 to 5 maps row 6 to 3. So A4:A8 becomes A3:A5, and the picture rows 6
  // and 9 become 3 and 6.
  const std::vector<Case> cases = {
      {"nothing moved",
       [](Worksheet&) {},
       {"<mergeCell ref=\"B2:C3\"/><mergeCell ref=\"B5:B6\"/>", "sqref=\"A4:A8 D1\"", "sqref=\"E3\""},
       {},
       {"ref=\"A4:B8\"><autoFilter ref=\"A4:B8\"/>"},
       {"<xdr:row>6</xdr:row><xdr:rowOff>5</xdr:rowOff>", "<xdr:row>9</xdr:row>"}},
      {"two rows inserted at row 3",
       [](Worksheet& s) { s.insertRows(3, 2); },
       {"<mergeCells count=\"2\"><mergeCell ref=\"B2:C5\"/><mergeCell ref=\"B7:B8\"/>", "sqref=\"A6:A10 D1\"",
        "sqref=\"E5\"", "<hyperlink ref=\"A6\""},
       {},
       {"ref=\"A6:B10\"><autoFilter ref=\"A6:B10\"/>"},
       {"<xdr:row>8</xdr:row><xdr:rowOff>5</xdr:rowOff>", "<xdr:row>11</xdr:row>"}},
      {"rows 3 to 5 deleted",
       [](Worksheet& s) { s.deleteRows(3, 3); },
       // B5:B6 shrinks to one cell and goes; E3's validation and A4's link go with their rows.
       {"<mergeCells count=\"1\"><mergeCell ref=\"B2:C2\"/></mergeCells>", "sqref=\"A3:A5 D1\""},
       {"dataValidation", "<hyperlink"},
       {"ref=\"A3:B5\"><autoFilter ref=\"A3:B5\"/>"},
       {"<xdr:row>3</xdr:row><xdr:rowOff>5</xdr:rowOff>", "<xdr:row>6</xdr:row>"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    std::string path = folder.file("rows.xlsx");
    Parts parts = bookKeptByRow();
    // Adds external link rId9 to the part at index 5, which the test takes to be the sheet's
    // relationships.
    parts[5].second.insert(parts[5].second.find("</Relationships>"),
                           "<Relationship Id=\"rId9\" Type=\"" + std::string(kRelType) +
                               "hyperlink\" Target=\"https://example.com/\" TargetMode=\"External\"/>");
    writeZip(path, parts);
    MemoryApplication app;
    OpenResult opened = openWorkbook(app, path);
    ASSERT_TRUE(opened.ok()) << opened.error->description();
    // Every element here is kept, so nothing is reported lost.
    EXPECT_TRUE(opened.notKept.empty()) << opened.notKept.front();
    c.change(opened.workbook->sheet(1));
    SaveReport saved = saveWorkbook(*opened.workbook, path);
    ASSERT_TRUE(saved.saved) << saved.error->description();
    // No losses mean no backup.
    EXPECT_TRUE(saved.backupPath.empty());
    std::string sheet = zipPart(path, "xl/worksheets/sheet1.xml");
    for (const auto& piece : c.sheetHas) EXPECT_NE(sheet.find(piece), std::string::npos) << piece << "\n" << sheet;
    for (const auto& piece : c.sheetLacks) EXPECT_EQ(sheet.find(piece), std::string::npos) << piece << "\n" << sheet;
    std::string table = zipPart(path, "xl/tables/table1.xml");
    for (const auto& piece : c.tableHas) EXPECT_NE(table.find(piece), std::string::npos) << piece << "\n" << table;
    std::string drawing = zipPart(path, "xl/drawings/drawing1.xml");
    for (const auto& piece : c.drawingHas) EXPECT_NE(drawing.find(piece), std::string::npos) << piece << "\n" << drawing;
    // The picture's bytes and the relationship that names them come back as they were.
    EXPECT_EQ(zipPart(path, "xl/media/image1.png"), std::string("\x89PNG\r\n\x1a\n\0\0binary", 17));
    EXPECT_NE(zipPart(path, "xl/drawings/_rels/drawing1.xml.rels").find("Id=\"rId1\" Type=\"" + std::string(kRelType) +
                                                                          "image\" Target=\"../media/image1.png\""),
              std::string::npos);
  }
}

}  // namespace
}  // namespace tabrix::xlsx

namespace tabrix::xlsx {
namespace {

using namespace test;

// A macro-enabled workbook with a pivot table and its cache, and a chart whose own drawing is named
// as Tabrix would name the sheet's drawing.
Parts bookWithPivotMacrosAndChart() {
  // Short alias for relsXml.
  const auto rels = relsXml;
  // The main part has the macro-enabled content type. vbaProject.bin is typed only by a Default
  // entry for the bin extension.
  std::string types =
      "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Default Extension=\"bin\" ContentType=\"application/vnd.ms-office.vbaProject\"/>"
      "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.ms-excel.sheet.macroEnabled.main+xml\"/>"
      "<Override PartName=\"/xl/pivotCache/pivotCacheDefinition1.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.pivotCacheDefinition+xml\"/>"
      "<Override PartName=\"/xl/charts/chart1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.drawingml.chart+xml\"/>"
      "</Types>";
  // The workbook names pivot cache 5 through its own relationship rId3.
  std::string workbook =
      "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
      "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
      "<pivotCaches><pivotCache cacheId=\"5\" r:id=\"rId3\"/></pivotCaches></workbook>";
  // The sheet's drawing holds only a chart frame whose chart is rId1 of drawing2's relationships.
  std::string drawing =
      "<?xml version=\"1.0\"?><xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
      "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
      "<xdr:oneCellAnchor><xdr:from><xdr:col>4</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>2</xdr:row><xdr:rowOff>0</xdr:rowOff>"
      "</xdr:from><xdr:ext cx=\"100\" cy=\"100\"/><xdr:graphicFrame macro=\"\"><xdr:nvGraphicFramePr><xdr:cNvPr id=\"9\" name=\"グラフ\"/>"
      "<xdr:cNvGraphicFramePr/></xdr:nvGraphicFramePr><xdr:xfrm/><a:graphic><a:graphicData uri=\"c\">"
      "<c:chart xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" r:id=\"rId1\"/></a:graphicData></a:graphic>"
      "</xdr:graphicFrame><xdr:clientData/></xdr:oneCellAnchor></xdr:wsDr>";
  // chart1's user shapes live at xl/drawings/drawing1.xml, a name the sheet's written drawing
  // cannot also take. The pivot cache and its records are reached through the workbook, the pivot
  // table through the sheet.
  return {{"[Content_Types].xml", types},
          {"_rels/.rels", kPackageRels},
          {"xl/workbook.xml", workbook},
          {"xl/_rels/workbook.xml.rels",
           rels({{"rId1", "worksheet", "worksheets/sheet1.xml"},
                 {"rId3", "pivotCacheDefinition", "pivotCache/pivotCacheDefinition1.xml"},
                 {"rId4", "vbaProject", "vbaProject.bin"}})},
          {"xl/worksheets/sheet1.xml", sheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>", "<drawing r:id=\"rId2\"/>")},
          {"xl/worksheets/_rels/sheet1.xml.rels",
           rels({{"rId1", "pivotTable", "../pivotTables/pivotTable1.xml"}, {"rId2", "drawing", "../drawings/drawing2.xml"}})},
          {"xl/pivotTables/pivotTable1.xml", "<pivotTableDefinition name=\"P\" cacheId=\"5\"/>"},
          {"xl/pivotTables/_rels/pivotTable1.xml.rels", rels({{"rId1", "pivotCacheDefinition", "../pivotCache/pivotCacheDefinition1.xml"}})},
          {"xl/pivotCache/pivotCacheDefinition1.xml", "<pivotCacheDefinition r:id=\"rId1\"/>"},
          {"xl/pivotCache/_rels/pivotCacheDefinition1.xml.rels", rels({{"rId1", "pivotCacheRecords", "pivotCacheRecords1.xml"}})},
          {"xl/pivotCache/pivotCacheRecords1.xml", "<pivotCacheRecords count=\"0\"/>"},
          {"xl/vbaProject.bin", std::string("\xD0\xCF\x11\xE0macro\0bytes", 15)},
          {"xl/drawings/drawing2.xml", drawing},
          {"xl/drawings/_rels/drawing2.xml.rels", rels({{"rId1", "chart", "../charts/chart1.xml"}})},
          {"xl/charts/chart1.xml", "<chartSpace/>"},
          {"xl/charts/_rels/chart1.xml.rels", rels({{"rId1", "chartUserShapes", "../drawings/drawing1.xml"}})},
          {"xl/drawings/drawing1.xml", "<userShapes>the chart's own</userShapes>"}};
}

// Round 1 reads no shapes, because the drawing holds only a chart, and adds a line. Round 2 reads
// that one line back. Both rounds save in place and must return every carried part byte for byte.
TEST(Carried, PivotTablesMacrosAndChartsComeBackAsTheyWere) {
  TempFolder folder;
  std::string path = folder.file("book.xlsm");
  const Parts original = bookWithPivotMacrosAndChart();
  writeZip(path, original);
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    MemoryApplication app;
    OpenResult opened = openWorkbook(app, path);
    ASSERT_TRUE(opened.ok()) << opened.error->description();
    EXPECT_TRUE(opened.notKept.empty()) << opened.notKept.front();
    Worksheet& sheet = opened.workbook->sheet(1);
    EXPECT_EQ(sheet.shapes().size(), static_cast<size_t>(round - 1));
    if (round == 1) sheet.addLine(0, 0, 50, 30).name = "Tabrix の線";
    SaveReport saved = saveWorkbook(*opened.workbook, path);
    ASSERT_TRUE(saved.saved) << saved.error->description();
    EXPECT_TRUE(saved.backupPath.empty());

    for (const char* part : {"xl/pivotTables/pivotTable1.xml", "xl/pivotTables/_rels/pivotTable1.xml.rels",
                             "xl/pivotCache/pivotCacheDefinition1.xml", "xl/pivotCache/_rels/pivotCacheDefinition1.xml.rels",
                             "xl/pivotCache/pivotCacheRecords1.xml", "xl/vbaProject.bin", "xl/charts/chart1.xml",
                             "xl/charts/_rels/chart1.xml.rels", "xl/drawings/drawing1.xml"}) {
      // The original bytes of the part, looked up by name in the parts the file was written from.
      auto it = std::find_if(original.begin(), original.end(), [&](const auto& p) { return p.first == part; });
      EXPECT_EQ(zipPart(path, part), it->second) << part;
    }
    std::string types = zipPart(path, "[Content_Types].xml");
    // The main part keeps its macro-enabled type, and the written content types name
    // vbaProject.bin with an Override.
    EXPECT_NE(types.find("PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.ms-excel.sheet.macroEnabled.main+xml\""),
              std::string::npos)
        << types;
    EXPECT_NE(types.find("PartName=\"/xl/vbaProject.bin\" ContentType=\"application/vnd.ms-office.vbaProject\""), std::string::npos);
    EXPECT_NE(zipPart(path, "xl/workbook.xml").find("<pivotCaches><pivotCache cacheId=\"5\" r:id=\"rId3\"/></pivotCaches>"),
              std::string::npos);
    std::string bookRels = zipPart(path, "xl/_rels/workbook.xml.rels");
    EXPECT_NE(bookRels.find("Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                            "pivotCacheDefinition\" Target=\"pivotCache/pivotCacheDefinition1.xml\""),
              std::string::npos)
        << bookRels;
    std::string sheetRels = zipPart(path, "xl/worksheets/_rels/sheet1.xml.rels");
    EXPECT_NE(sheetRels.find("Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                             "pivotTable\" Target=\"../pivotTables/pivotTable1.xml\""),
              std::string::npos)
        << sheetRels;
    // The sheet's drawing takes a name beside the chart's own drawing and holds the chart and the line.
    EXPECT_NE(sheetRels.find("Target=\"../drawings/drawing1t1.xml\""), std::string::npos) << sheetRels;
    // The renamed drawing holds the file's chart frame beside the added line, and its
    // relationships still point at chart1.
    std::string drawing = zipPart(path, "xl/drawings/drawing1t1.xml");
    EXPECT_NE(drawing.find("<c:chart xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" r:id=\"rId1\"/>"),
              std::string::npos)
        << drawing;
    EXPECT_NE(drawing.find("name=\"Tabrix の線\""), std::string::npos);
    EXPECT_NE(zipPart(path, "xl/drawings/_rels/drawing1t1.xml.rels").find("Target=\"../charts/chart1.xml\""), std::string::npos);
  }
}

// A deleted sheet takes the parts only it named with it; the workbook's own stay.
TEST(Carried, PartsOfADeletedSheetGoWithIt) {
  TempFolder folder;
  std::string path = folder.file("book.xlsm");
  writeZip(path, bookWithPivotMacrosAndChart());
  MemoryApplication app;
  OpenResult opened = openWorkbook(app, path);
  ASSERT_TRUE(opened.ok()) << opened.error->description();
  Workbook& book = *opened.workbook;
  // A copy is added after S so that a sheet remains once S is deleted.
  book.addSheet(&book.sheet(1), "残る");
  book.deleteSheet(book.sheet("S"));
  ASSERT_TRUE(saveWorkbook(book, path).saved);
  auto zip = ZipReader::openFile(path);
  // The pivot table, the chart and the chart's own drawing leave the zip, and their names leave
  // [Content_Types].xml.
  for (const char* gone : {"xl/pivotTables/pivotTable1.xml", "xl/charts/chart1.xml", "xl/drawings/drawing1.xml"}) {
    EXPECT_FALSE(zip->has(gone)) << gone;
    EXPECT_EQ(zipPart(path, "[Content_Types].xml").find(std::string("/") + gone), std::string::npos) << gone;
  }
  // The pivot cache is named by the workbook and its records by the cache, and the macro project
  // by the workbook, so all three stay.
  for (const char* kept : {"xl/pivotCache/pivotCacheDefinition1.xml", "xl/pivotCache/pivotCacheRecords1.xml", "xl/vbaProject.bin"}) {
    EXPECT_TRUE(zip->has(kept)) << kept;
  }
}

}  // namespace
}  // namespace tabrix::xlsx
