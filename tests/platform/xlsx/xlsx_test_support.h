/*
 * Builds the inputs and checks of the .xlsx tests: raw file reads and writes, and zip packages put
 * together part by part. The constants give the least a package needs: content types, package
 * relationships, a workbook with one sheet named S, and that workbook's relationships. sheetXml
 * wraps rows in a worksheet. oneSheetBook puts the parts in a fixed order, and writeZip stores
 * them. zipPart reads one stored part back out of a saved file, so a test can look at its text.
 */
#pragma once

// Shared helpers of the .xlsx tests: a temporary folder, whole-file reads, and hand-made
// workbooks written part by part (as another program would write them).

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/xlsx/zip_archive.h"
#include "tests/support/temp_folder.h"

namespace tabrix::xlsx::test {

using testing::TempFolder;

// Reads in binary mode so the bytes come back unchanged, which lets a test compare a whole file
// before and after a save.
inline std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Truncates, so any earlier content is gone and the file holds exactly these bytes.
inline void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

using Parts = std::vector<std::pair<std::string, std::string>>;

inline const char* kContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>";
inline const char* kPackageRels =
    "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/></Relationships>";
inline const char* kWorkbookOneSheet =
    "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
// Uses rId1 and rId2 and points at styles.xml even when no styles part is added; a test can insert
// rId3, as the shared-strings test does.
inline const char* kWorkbookRels =
    "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
    "Target=\"styles.xml\"/></Relationships>";

// after is placed between sheetData and the worksheet's end tag.
inline std::string sheetXml(const std::string& body, const std::string& after = "") {
  return "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheetData>" +
         body + "</sheetData>" + after + "</worksheet>";
}

// A one-sheet workbook with the given sheet part (and optional styles and extra parts).
inline Parts oneSheetBook(const std::string& sheet, const std::string& styles = "", Parts extra = {}) {
  // The order is fixed: index 3 is the workbook's relationships, which tests edit in place.
  Parts parts = {{"[Content_Types].xml", kContentTypes},
                 {"_rels/.rels", kPackageRels},
                 {"xl/workbook.xml", kWorkbookOneSheet},
                 {"xl/_rels/workbook.xml.rels", kWorkbookRels},
                 {"xl/worksheets/sheet1.xml", sheet}};
  if (!styles.empty()) parts.emplace_back("xl/styles.xml", styles);
  for (auto& p : extra) parts.push_back(std::move(p));
  return parts;
}

inline void writeZip(const std::string& path, const Parts& parts) {
  ZipWriter zip(path, 6);
  for (const auto& [name, content] : parts) zip.add(name, content);
  zip.finish();
}

// One part of a zip file, read back.
inline std::string zipPart(const std::string& path, const std::string& name) {
  auto zip = ZipReader::openFile(path);
  // Reads at most 1 << 30 bytes (1073741824); a name that gives no content comes back as an empty
  // string.
  auto content = zip->read(name, 1u << 30);
  return content ? *content : std::string();
}

}  // namespace tabrix::xlsx::test
