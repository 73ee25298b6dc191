// libFuzzer target of the .xlsx reader: any bytes must give a workbook or a clean error, never a
// crash, a hang or unbounded memory. A workbook that opens is also saved, to run the writer on it.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/memory/memory_application.h"
#include "platform/xlsx/xlsx_file.h"
#include "platform/xlsx/xlsx_reader.h"
#include "platform/xlsx/zip_archive.h"

namespace {

// Inputs that begin with "<" are a worksheet's XML: mutations of a zip rarely get past its
// checksums, so the sheet reader is reached directly this way.
std::string wrapSheet(const uint8_t* data, size_t size, const std::string& path) {
  const char* rels = "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  tabrix::xlsx::ZipWriter zip(path, 0);
  zip.add("_rels/.rels", std::string(rels) +
                             "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                             "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
  zip.add("xl/workbook.xml",
          "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
          "<sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
  zip.add("xl/_rels/workbook.xml.rels", std::string(rels) +
                                            "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                                            "2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>");
  zip.add("xl/worksheets/sheet1.xml", std::string(reinterpret_cast<const char*>(data), size));
  zip.finish();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tabrix::MemoryApplication app;
  tabrix::xlsx::OpenOptions options;
  options.maxPartBytes = 64u << 20;  // keeps each run small; the limits themselves are tested
  options.maxSmallPartBytes = 16u << 20;
  options.maxTextBytes = 16u << 20;
  options.maxKeptXmlBytes = 16u << 20;
  options.maxCarriedBytes = 64u << 20;
  options.maxCells = 1'000'000;
  static const std::string path = "/tmp/tabrix-fuzz-" + std::to_string(::getpid()) + ".xlsx";
  tabrix::xlsx::OpenResult result;
  if (size > 0 && data[0] == '<') {
    result = tabrix::xlsx::openWorkbook(app, wrapSheet(data, size, path), options);
  } else {
    result = tabrix::xlsx::openWorkbookFromMemory(app, data, size, "fuzz.xlsx", options);
  }
  if (result.ok()) {
    // Rows inserted and deleted before the save move what the reader kept by row.
    tabrix::Worksheet& sheet = result.workbook->sheet(1);
    try {
      sheet.insertRows(2, 3);
      sheet.deleteRows(1, 2);
    } catch (const std::exception&) {
      // A sheet full to its last row refuses the insert.
    }
    tabrix::xlsx::saveWorkbook(*result.workbook, path);
  }
  ::unlink(path.c_str());
  ::unlink((path + ".bak").c_str());  // saving over a file that lost something backs it up
  return 0;
}
