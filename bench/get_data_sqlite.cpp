// Loads every row of a SQLite table into a table sheet the way the get-data command does (column
// query, SELECT, rows converted cell by cell) and saves the workbook; prints the time of each
// step and the peak resident memory.
// Usage: bench_get_data_sqlite DATABASE TABLE OUTPUT.xlsx

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "db/orv_ado.h"
#include "dialects/data_manager.h"
#include "host/context.h"
#include "bench/peak_memory.h"
#include "platform/memory/memory_application.h"
#include "platform/odbc/odbc_connection.h"
#include "platform/xlsx/xlsx_file.h"
#include "sheets/data_loader.h"
#include "tests/support/scripted_ui.h"

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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
  return 0;
}
