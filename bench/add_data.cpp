// Writing back a sheet of rows in one transaction (the add-data command, the same code the
// command line runs) beside the databases' own bulk loaders on the same rows: sqlite3 .import
// and psql \copy. Prints rows per second for each. PostgreSQL is measured when
// TABRIX_TEST_PG_CONNECT is set (eval "$(scripts/test-servers.sh start)").
//
//   build/bench/bench_add_data [rows]     (100000 by default)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>

#include "db/orv_ado.h"
#include "host/connect.h"
#include "platform/memory/memory_application.h"
#include "platform/odbc/odbc_connection.h"
#include "platform/terminal/terminal_ui.h"
#include "platform/user_interface.h"
#include "sheets/write_back.h"

using namespace tabrix;

namespace {

// Answers OK to the confirmation and counts nothing else.
class QuietYes : public UserInterface {
 public:
  // Text of the last message, printed when add-data does not finish.
  std::string last;
  // A YesNo question is answered No; any other message is answered Ok.
  Answer showMessage(const Message& m) override {
    last = m.text;
    return m.buttons == MessageButtons::YesNo ? Answer::No : Answer::Ok;
  }
  void setStatusText(const std::string&) override {}
  bool escapePressed() override { return false; }
  bool setClipboardText(const std::string&) override { return true; }
  std::optional<std::string> clipboardText() override { return std::nullopt; }
  bool openDocument(const std::string&) override { return false; }
  bool openInEditor(const std::string&) override { return false; }
  std::optional<std::string> chooseFile(const std::string&, const std::string&) override { return std::nullopt; }
};

// Cell text depends only on i and the column. Column 0 is i, column 1 cycles through five names,
// column 2 is 100 + i mod 900 (100 to 999), and column 3 is "メモ " plus i mod 97. For i = 1 this
// gives 1, 佐藤 花子, 101, メモ 1.
std::string rowValue(long i, int column) {
  static const char* names[] = {"山田 太郎", "佐藤 花子", "O'Brien", "鈴木 一郎", "高橋 美咲"};
  switch (column) {
    case 0: return std::to_string(i);
    case 1: return names[i % 5];
    case 2: return std::to_string(100 + i % 900);
    default: return "メモ " + std::to_string(i % 97);
  }
}

const char* const kColumns[] = {"id", "name", "price", "note"};
const char* const kTypes[] = {"int", "varchar", "int", "varchar"};
constexpr const char* kCreate = " (id int PRIMARY KEY, name varchar(40), price int, note varchar(40))";

// Lays out the sheet that add-data reads. A1 holds the name passed as a1, row 2 the column names,
// row 4 their types and row 6 one flag per column. Data starts at row 8, which holds i = 1.
void fillSheet(Worksheet& sheet, const std::string& a1, long rows) {
  sheet.setValue(1, 1, a1);
  for (int c = 0; c < 4; ++c) {
    sheet.setValue(2, c + 1, std::string(kColumns[c]));
    sheet.setValue(4, c + 1, std::string(kTypes[c]));
    sheet.setValue(6, c + 1, std::string(c == 0 ? "NO(P)" : "YES"));
  }
  for (long i = 0; i < rows; ++i)
    for (int c = 0; c < 4; ++c) sheet.setValue(static_cast<int32_t>(8 + i), c + 1, rowValue(i + 1, c));
}

// Writes the same values as the sheet, with no header line. The name and note columns are quoted;
// id and price are written bare.
std::string writeCsv(const std::string& path, long rows) {
  std::ofstream out(path);
  for (long i = 0; i < rows; ++i) {
    for (int c = 0; c < 4; ++c) {
      std::string v = rowValue(i + 1, c);
      out << (c ? "," : "") << (c % 2 ? "\"" + v + "\"" : v);
    }
    out << "\n";
  }
  return path;
}

double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void report(const std::string& what, long rows, double secs) {
  // The rate is rows divided by seconds, and the label is padded to 44 characters.
  std::printf("%-44s %8ld rows  %8.2f s  %10.0f rows/s\n", what.c_str(), rows, secs, rows / secs);
}

// add-data through Connect, ORVAdo and the ODBC driver, in one transaction.
bool runAddData(const std::string& label, const std::string& connectString, udDbConnType type,
                const std::string& a1, const std::string& table, long rows, const std::string& dataFolder) {
  MemoryApplication app;
  QuietYes ui;
  OdbcConnectionFactory factory(TABRIX_SOURCE_RESOURCES);
  Context context;
  context.application = &app;
  context.ui = &ui;
  context.connections = &factory;
  Connect connect(context);
  // Write-back commands are registered on this Connect so that runCommand can run btnAddData.
  registerWriteBackCommands(connect);
  connect.OnConnection(app, 1);
  // The SQL log goes under the data folder, which is removed at the end.
  context.session.sqlLogFolder = dataFolder + "/sqllog/bench";
  auto session = std::make_shared<ORVAdo>(context);
  if (!session->Initialize(connectString, "", "", type)) return false;
  context.session.currentSession = session;
  // Dropping and re-creating the table gives each run an empty table with the bench schema, so ids
  // from an earlier run cannot collide on the primary key.
  session->ExecuteSql("DROP TABLE IF EXISTS " + table, "0");
  session->ExecuteSql("CREATE TABLE " + table + kCreate, "0");
  Workbook& book = app.addWorkbook();
  fillSheet(book.sheet(1), a1, rows);
  // Only the command itself is timed; the connection, the table set-up and filling the sheet
  // happen before the clock starts.
  auto start = std::chrono::steady_clock::now();
  CommandOutcome outcome = connect.runCommand("btnAddData");
  double secs = seconds(start);
  // Any outcome other than Done counts as a failure and is reported with the last message shown.
  if (outcome != CommandOutcome::Done) {
    std::cerr << label << ": " << ui.last << "\n";
    return false;
  }
  report(label, rows, secs);
  return true;
}

// For example, "Server=db;PORT=5432;UID=me" gives {server: db, port: 5432, uid: me}. Keys are
// lower-cased and values kept as they are. Items without "=" are skipped, and a repeated key keeps
// its last value.
std::map<std::string, std::string> connectionItems(const std::string& text) {
  std::map<std::string, std::string> items;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    std::string item = text.substr(start, end - start);
    size_t eq = item.find('=');
    if (eq != std::string::npos) {
      std::string key = item.substr(0, eq);
      for (char& ch : key) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      items[key] = item.substr(eq + 1);
    }
    start = end + 1;
  }
  return items;
}

}  // namespace

int main(int argc, char** argv) {
  // atol gives 0 for a non-number, so that and any count below 1 fall back to 100000.
  long rows = argc > 1 ? std::atol(argv[1]) : 100000;
  if (rows < 1) rows = 100000;
  // One folder per process id, so runs at the same time do not share files.
  std::filesystem::path folder = std::filesystem::temp_directory_path() / ("tabrix_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string csv = writeCsv((folder / "rows.csv").string(), rows);

  // SQLite.
  const std::string db = (folder / "bench.sqlite3").string();
  // For SQLite, the A1 name and the table are the same. The result is not checked, so the loader
  // measurements still run after a failure.
  runAddData("tabrix add-data (SQLite, ODBC)", "DRIVER=SQLite3;Database=" + db, dct_sqlite, "bench_rows", "bench_rows",
             rows, folder.string());
  {
    // The import table is created first with the same schema, so both loaders write the same
    // column types.
    runProgram({"sqlite3", db, std::string("CREATE TABLE bench_import") + kCreate});
    auto start = std::chrono::steady_clock::now();
    int rc = runProgram({"sqlite3", db, "-cmd", ".mode csv", ".import " + csv + " bench_import"});
    if (rc == 0) report("sqlite3 .import", rows, seconds(start));
    else std::cerr << "sqlite3 .import failed (" << rc << ")\n";
  }

  // PostgreSQL.
  const char* pg = std::getenv("TABRIX_TEST_PG_CONNECT");
  if (pg && *pg) {
    // A1 carries the schema-qualified name, while the table that is dropped and created is given
    // bare.
    runAddData("tabrix add-data (PostgreSQL, ODBC)", pg, dct_postgre, "public.bench_rows", "bench_rows", rows,
               folder.string());
    auto items = connectionItems(pg);
    ::setenv("PGPASSWORD", items["pwd"].c_str(), 1);
    std::vector<std::string> psql = {"psql", "-q", "-h", items["server"], "-p", items["port"], "-U", items["uid"],
                                     "-d", items["database"], "-c"};
    // Each call starts one psql process, with the command appended after -c.
    auto with = [&](const std::string& command) {
      auto argv = psql;
      argv.push_back(command);
      return runProgram(argv);
    };
    with("DROP TABLE IF EXISTS bench_copy");
    with(std::string("CREATE TABLE bench_copy") + kCreate);
    auto start = std::chrono::steady_clock::now();
    // The timing includes starting psql and connecting.
    int rc = with("\\copy bench_copy from '" + csv + "' with (format csv)");
    if (rc == 0) report("psql \\copy", rows, seconds(start));
    else std::cerr << "psql \\copy failed (" << rc << ")\n";
    with("DROP TABLE IF EXISTS bench_copy");
    with("DROP TABLE IF EXISTS bench_rows");
  } else {
    std::cout << "PostgreSQL: TABRIX_TEST_PG_CONNECT is not set; eval \"$(scripts/test-servers.sh start)\" first.\n";
  }
  // Removes the CSV, the SQLite database and the SQL logs together.
  std::filesystem::remove_all(folder);
  return 0;
}
