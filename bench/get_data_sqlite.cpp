// Loads every row of a SQLite table into a table sheet the way the get-data command does (column
// query, SELECT, rows converted cell by cell) and saves the workbook; prints the time of each
// step and the peak resident memory. Then the sizes of the saved file and its sheet part with the
// texts in the cells and with the texts in a shared strings part (OUTPUT-shared.xlsx), and the time
// of saving and opening each.
// Usage: bench_get_data_sqlite DATABASE TABLE OUTPUT.xlsx

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "db/orv_ado.h"
#include "dialects/data_manager.h"
#include "host/context.h"
#include "bench/peak_memory.h"
#include "platform/memory/memory_application.h"
#include "platform/odbc/odbc_connection.h"
#include "platform/xlsx/xlsx_file.h"
#include "platform/xlsx/zip_archive.h"
#include "sheets/data_loader.h"
#include "tests/support/scripted_ui.h"

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The file's size, its first sheet part's (uncompressed) and the time to open it into the host.
void printFile(const char* form, const std::string& path, double saveSeconds) {
  auto zip = tabrix::xlsx::ZipReader::openFile(path);
  auto sheetPart = zip->read("xl/worksheets/sheet1.xml", uint64_t{1} << 32);
  auto strings = zip->read("xl/sharedStrings.xml", uint64_t{1} << 32);
  const auto start = std::chrono::steady_clock::now();
  tabrix::MemoryApplication app;
  bool opened = tabrix::xlsx::openWorkbook(app, path).ok();
  const double openSeconds = secondsSince(start);
  std::printf("%-22s file %10ju bytes, sheet part %11zu bytes, shared strings %10zu bytes, save %.2f s, open %.2f s%s\n",
              form, static_cast<uintmax_t>(std::filesystem::file_size(path)), sheetPart ? sheetPart->size() : 0,
              strings ? strings->size() : 0, saveSeconds, openSeconds, opened ? "" : " (failed to open)");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s DATABASE TABLE OUTPUT.xlsx\n", argv[0]);
    return 2;
  }
  using namespace tabrix;
  const std::string table = argv[2];
  MemoryApplication app;
  testing::ScriptedUserInterface ui;
  OdbcConnectionFactory factory(TABRIX_SOURCE_RESOURCES);
  Context context;
  context.application = &app;
  context.ui = &ui;
  context.connections = &factory;
  auto session = std::make_shared<ORVAdo>(context);
  if (!session->Initialize(std::string("DRIVER=SQLite3;StepAPI=1;Database=") + argv[1], "", "", dct_sqlite)) return 1;
  context.session.currentSession = session;
  DataManager dataManager(context.session, dct_sqlite);
  DataLoader loader(context, dataManager);
  Worksheet& sheet = app.addWorkbook().sheet(1);

  const auto start = std::chrono::steady_clock::now();
  auto columns = session->GetRecordset(dataManager.fillQuery(dataManager.GET_ALL_COLUMNS_SQL(), {.table = table}));
  loader.setTableMetaData(sheet, columns.get(), std::string(), table);
  auto rows = session->GetRecordset(dataManager.getDataSql(sheet, "", table));
  if (!rows) {
    std::fprintf(stderr, "%s\n", session->ErrorText().c_str());
    return 1;
  }
  bool stop = false;
  loader.setTableData(&sheet, rows.get(), stop, false);
  rows->close();
  const double loadSeconds = secondsSince(start);

  const auto saveStart = std::chrono::steady_clock::now();
  xlsx::SaveReport report = xlsx::saveWorkbook(sheet.workbook(), argv[3]);
  const double saveSeconds = secondsSince(saveStart);
  if (!report.saved) return 1;
  const CellRect used = sheet.usedRange();
  std::printf("rows: %d, columns: %d\n", used.lastRow() - 7, used.lastColumn());
  std::printf("load: %.2f s, save: %.2f s, total: %.2f s\n", loadSeconds, saveSeconds, loadSeconds + saveSeconds);
  std::printf("peak resident memory: %.1f MiB\n", tabrix::bench::peakResidentKb() / 1024.0);

  const std::string output = argv[3];
  const std::string shared = std::filesystem::path(output).replace_extension().string() + "-shared.xlsx";
  xlsx::SaveOptions sharedStrings;
  sharedStrings.sharedStrings = true;
  const auto sharedStart = std::chrono::steady_clock::now();
  if (!xlsx::saveWorkbook(sheet.workbook(), shared, sharedStrings).saved) return 1;
  const double sharedSeconds = secondsSince(sharedStart);
  printFile("texts in the cells:", output, saveSeconds);
  printFile("shared strings:", shared, sharedSeconds);
  return 0;
}
