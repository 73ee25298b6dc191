#include "console/sql_window_commands.h"

#include <unistd.h>

#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "console/frm_sql.h"
#include "db/login_files.h"
#include "db/orv_ado.h"
#include "dialects/data_manager.h"
#include "host/connect.h"
#include "platform/host_error.h"
#include "platform/spreadsheet.h"
#include "platform/text_file.h"
#include "sheets/data_loader.h"
#include "sheets/sql_text.h"

namespace tabrix {

namespace {

// Every run builds its own DataManager and loader, so a login in between is seen.
frmSql::StatementRunner loaderRunner(Context& context) {
  return [&context](const std::string& sql, Workbook& workbook) {
    DataManager dataManager(context.session, [&context] {
      return context.session.currentSession ? context.session.currentSession->DbType() : dct_none;
    });
    DataLoader(context, dataManager).GetDataBySQL(sql, workbook);
  };
}

// The SQL text the command line gives: its arguments, --file (with "-" for standard input), or
// standard input when it is not a terminal. Nullopt outside the command line: the window
// then waits for the user.
std::optional<std::string> commandLineText(Context& context) {
  if (!context.options.fromCommandLine) return std::nullopt;
  const RunOptions& options = context.options;
  if (!options.positional.empty()) {
    std::string text;
    for (const auto& part : options.positional) text += (text.empty() ? "" : " ") + part;
    return text;
  }
  std::string file = options.value("file");
  if (!file.empty() && file != "-") {
    auto content = readTextFile(file);
    if (!content) throw host_errors::fileNotFound(file);
    return *content;
  }
  if (file == "-" || !::isatty(STDIN_FILENO))
    return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  return std::string();
}

frmSql& openWindow(Connect& connect, SqlWindows& windows) {
  std::erase_if(windows, [](const auto& window) { return !window->Loaded; });
  // A first use before any login finds the shipped (empty) text rather than no file at all.
  const Context& context = connect.context();
  if (!context.session.userDataFolder.empty() && makeFolders(context.session.userDataFolder))
    copyTemplateIfMissing(context.resourceFolder, context.session.userDataFolder, kQuerySqlFileName, 0600);
  windows.push_back(std::make_unique<frmSql>(connect, loaderRunner(connect.context())));
  frmSql& window = *windows.back();
  connect.showOwnedWindow(window);
  return window;
}

// On the command line the window's text is run at once; failures go to the command's trap.
void runFromCommandLine(Connect& connect, frmSql& window, const std::string& text) {
  window.rtSql.Text = text;
  if (connect.context().options.dryRun) {
    printStatements(text, std::cout);
    window.Form_Unload();
    return;
  }
  window.run();
}

bool previewWithoutSession(const Context& context) {
  return context.options.dryRun && context.options.fromCommandLine;
}

void btnExecuteSql(Connect& connect, SqlWindows& windows) {
  Context& context = connect.context();
  if (!context.application->activeWorkbook()) return;
  auto text = commandLineText(context);
  if (!previewWithoutSession(context)) {
    connect.requireSession(true);
    if (!context.session.currentSession) return;
  }
  frmSql& window = openWindow(connect, windows);
  if (text) runFromCommandLine(connect, window, *text);
}

void btnDeleteDataByCondition(Connect& connect, SqlWindows& windows) {
  Context& context = connect.context();
  Workbook* workbook = context.application->activeWorkbook();
  if (!workbook) return;
  if (!previewWithoutSession(context) && !connect.requireSession()) return;
  frmSql& window = openWindow(connect, windows);
  window.Caption = "DELETE文を入力して実行してください。";
  window.rtSql.Text = "DELETE FROM " + workbook->activeSheet().text(1, 1) + " " + "WHERE ";
  if (context.options.fromCommandLine)
    runFromCommandLine(connect, window, window.rtSql.Text + context.options.value("where"));
}

}  // namespace

std::vector<std::string> statementsToSend(const std::string& text) {
  constexpr const char* kWhite = " \t\r\n";
  std::vector<std::string> statements;
  for (const std::string& statement : splitSqlStatements(stripSqlComments(text))) {
    // Lines in LF form without the blanks the comment removal leaves at their ends.
    std::string shown;
    for (size_t start = 0; start <= statement.size();) {
      size_t end = statement.find('\n', start);
      if (end == std::string::npos) end = statement.size();
      std::string line = statement.substr(start, end - start);
      line.erase(line.find_last_not_of(kWhite) + 1);
      shown += line + "\n";
      start = end + 1;
    }
    size_t first = shown.find_first_not_of(kWhite);
    if (first == std::string::npos) continue;
    statements.push_back(shown.substr(first, shown.find_last_not_of(kWhite) - first + 1));
  }
  return statements;
}

void printStatements(const std::string& text, std::ostream& out) {
  for (const std::string& statement : statementsToSend(text)) out << statement << "\n\n";
}

void registerSqlWindowCommands(Connect& connect, std::shared_ptr<SqlWindows> windows) {
  if (!windows) windows = std::make_shared<SqlWindows>();
  connect.registerCommand("btnExecuteSql", [windows](Connect& c) { btnExecuteSql(c, *windows); });
  connect.registerCommand("btnDeleteDataByCondition",
                          [windows](Connect& c) { btnDeleteDataByCondition(c, *windows); });
}

}  // namespace tabrix
