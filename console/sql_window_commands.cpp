#include "console/sql_window_commands.h"

#include <memory>
#include <vector>

#include "console/frm_sql.h"
#include "console/frm_sql_history.h"
#include "console/sql_plan.h"
#include "db/login_files.h"
#include "db/orv_ado.h"
#include "dialects/data_manager.h"
#include "dialects/dialect.h"
#include "dialects/identifier_quoting.h"
#include "host/orv_common.h"
#include "host/connect.h"
#include "platform/spreadsheet.h"
#include "platform/text_file.h"
#include "platform/user_interface.h"
#include "sheets/data_loader.h"
#include "sheets/sql_text.h"
#include "sheets/statement_target.h"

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

frmSql& openWindow(Connect& connect, SqlWindows& windows) {
  std::erase_if(windows, [](const auto& window) { return !window->Loaded; });
  // A first use before any login finds the shipped (empty) text rather than no file at all.
  const Context& context = connect.context();
  if (!context.session.userDataFolder.empty() && makeFolders(context.session.userDataFolder))
    copyTemplateIfMissing(context.resourceFolder, context.session.userDataFolder, kQuerySqlFileName, 0600);
  windows.push_back(std::make_unique<frmSql>(connect, loaderRunner(connect.context())));
  frmSql& window = *windows.back();
  installPlanAndCost(window, {});
  connect.showOwnedWindow(window);
  return window;
}

// A dry run previews the statements without a session, so it also works with no database
// at hand.
bool previewWithoutSession(const Context& context) { return context.options.dryRun; }

void btnExecuteSql(Connect& connect, SqlWindows& windows) {
  Context& context = connect.context();
  if (!context.application->activeWorkbook()) return;
  if (!previewWithoutSession(context)) {
    connect.requireSession(true);
    if (!context.session.currentSession) return;
  }
  frmSql& window = openWindow(connect, windows);
  context.ui->showDialog(window);
}

// The table a table sheet's A1 names, as a statement writes it; nothing when A1 is empty.
std::string preparedTable(const Context& context, const std::string& a1) {
  if (a1.empty()) return a1;
  const udDbConnType type = context.session.currentSession ? context.session.currentSession->DbType() : dct_none;
  const Dialect& dialect = dialectOf(type);
  const std::string schema = a1.find('.') != std::string::npos ? getSchemaName(a1, type) : std::string();
  return tableReference(dialect, schema, getTableName(a1), context.session.reservedWords);
}

void btnDeleteDataByCondition(Connect& connect, SqlWindows& windows) {
  Context& context = connect.context();
  Workbook* workbook = context.application->activeWorkbook();
  if (!workbook) return;
  if (!previewWithoutSession(context) && !connect.requireSession()) return;
  frmSql& window = openWindow(connect, windows);
  window.Caption = "DELETE文を入力して実行してください。";
  window.rtSql.Text = "DELETE FROM " + preparedTable(context, workbook->activeSheet().text(1, 1)) + " WHERE ";
  context.ui->showDialog(window);
}

// The history window is modal: it is shown, worked and closed before the command ends.
void btnSqlHistory(Connect& connect) {
  frmSqlHistory window(connect.context());
  window.Form_Load();
  connect.context().ui->showDialog(window);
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

void previewStatements(const std::string& text, StatementTarget& target) {
  for (const std::string& statement : statementsToSend(text)) target.execute(statement);
}

void registerSqlWindowCommands(Connect& connect, std::shared_ptr<SqlWindows> windows) {
  if (!windows) windows = std::make_shared<SqlWindows>();
  connect.registerCommand("btnExecuteSql", [windows](Connect& c) { btnExecuteSql(c, *windows); });
  connect.registerCommand("btnDeleteDataByCondition",
                          [windows](Connect& c) { btnDeleteDataByCondition(c, *windows); });
  connect.registerCommand("btnSqlHistory", btnSqlHistory);
}

}  // namespace tabrix
