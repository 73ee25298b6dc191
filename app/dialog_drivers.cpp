#include "app/dialog_drivers.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <vector>

#include "app/command_line_ui.h"
#include "app/command_options.h"
#include "app/make_data_options.h"
#include "browser/frm_get_logical_name.h"
#include "browser/frm_select_table.h"
#include "console/frm_sql.h"
#include "console/frm_sql_history.h"
#include "console/sql_window_commands.h"
#include "dummydata/frm_make_data.h"
#include "dialects/sql_literals.h"
#include "host/connect.h"
#include "host/context.h"
#include "platform/host_error.h"
#include "platform/text_encoding.h"
#include "platform/text_file.h"
#include "relations/frm_create_data_by_relation.h"
#include "sheets/frm_select.h"
#include "sheets/sql_text.h"
#include "sheets/statement_target.h"

namespace tabrix {

namespace {

std::vector<std::string> splitNames(const std::string& text) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    if (comma > start) names.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  return names;
}

HostError optionError(const std::string& text) { return host_errors::invalidArgument(text); }

// Chooses owner, type and filter as the options say, so the upper list shows what they name.
void chooseListing(frmSelectTable& browser, const CommandArguments& options) {
  if (options.has("owner") && !browser.chooseOwner(options.value("owner")))
    throw optionError("owner「" + options.value("owner") + "」はありません。");
  const std::string type = options.has("type") ? options.value("type") : "TABLE";
  if (!browser.chooseType(type)) throw optionError("type「" + type + "」はありません。");
  if (options.has("filter")) {
    browser.cmbFilter.Text = options.value("filter");
    browser.cmbFilter_KeyUp();
    browser.cmbFilter_LostFocus();
  }
}

void selectTables(frmSelectTable& browser, const CommandArguments& options) {
  const std::vector<std::string> names = splitNames(options.value("tables"));
  if (names.empty()) throw optionError("--tables でテーブルを指定してください。");
  if (!browser.TableItemListBox.selectOnly(names)) {
    for (const std::string& name : names) {
      const auto& listed = browser.TableItemListBox.List;
      if (std::find(listed.begin(), listed.end(), name) == listed.end())
        throw optionError("テーブル「" + name + "」は一覧にありません。");
    }
  }
}

// The window reports a failed fetch itself and stays open; the command it ran for ends with it,
// so the command line neither reports success nor saves the sheets it half made.
void endAsTheFetchEnded(frmSelectTable& browser) {
  const frmSelectTable::FetchEnd end = browser.lastFetchEnd;
  browser.lastFetchEnd = frmSelectTable::FetchEnd::None;
  if (end == frmSelectTable::FetchEnd::Failed) throw CommandRefused{};
  if (end == frmSelectTable::FetchEnd::Stopped) throw CommandStopped{};
}

// The table list, the column lists and table selection all open the browser; each works it
// its own way.
void driveTableBrowser(frmSelectTable& browser, const CommandArguments& options, UserInterface& ui) {
  if (options.command == "btnGetAllTables") {
    if (options.has("owner") && !browser.chooseOwner(options.value("owner")))
      throw optionError("owner「" + options.value("owner") + "」はありません。");
    browser.TableListButton_Click();
  } else if (options.command == "btnGetAllColumns") {
    chooseListing(browser, options);
    selectTables(browser, options);
    browser.ColumnListButton_Click();
    endAsTheFetchEnded(browser);
  } else if (options.command == "btnSelectTable") {
    chooseListing(browser, options);
    if (!options.has("tables")) {
      for (const std::string& name : browser.TableItemListBox.List) ui.printResult(name);
      return;
    }
    selectTables(browser, options);
    if (options.has("definitions")) browser.ColumnButton_Click();
    else if (options.has("data")) browser.TableButton_Click();
    else if (options.has("column-lists")) browser.ColumnListButton_Click();
    else throw optionError("--definitions、--data または --column-lists を指定してください。");
  }
  endAsTheFetchEnded(browser);
}

// The window's text is run at once, or with --dry-run only shown; failures go to the command's
// trap.
void runSqlWindow(frmSql& window, const std::string& text, const CommandArguments& options, UserInterface& ui) {
  window.rtSql.Text = text;
  if (options.dryRun) {
    PrintingTarget target(ui);
    previewStatements(text, target);
    window.Form_Unload();
    return;
  }
  window.run();
}

// The window offers "DELETE FROM t WHERE "; the condition completes it, with or without its own
// WHERE. The rows go only when the user agrees, as with every command that changes a table.
void deleteByCondition(frmSql& window, const CommandArguments& options, UserInterface& ui) {
  const std::string statement = window.rtSql.Text + withoutLeadingWhere(options.value("where"));
  if (!options.dryRun) {
    const Message ask{"次の文で削除しますか？\r\n" + statement + "\r\n" + window.context().session.connectionSummary,
                      MessageButtons::OkCancel, MessageIcon::Question, "DB変更確認"};
    // The window is not closed, so the text it keeps for next time is not saved either.
    if (ui.showMessage(ask) != Answer::Ok) throw CommandDeclined{};
  }
  runSqlWindow(window, statement, options, ui);
}

// The plan or the cost of the statement; the window closes only when it got them, so a window
// still open is a command that did not do its work (a refusal for a database other than Oracle).
void planOrCost(frmSql& window, const std::string& text, bool plan) {
  window.rtSql.Text = text;
  if (plan) window.menuSqlPlan_Click();
  else window.mnuCost_Click();
  if (window.Loaded) throw CommandRefused{};
}

void driveSqlWindow(frmSql& window, const CommandArguments& options, UserInterface& ui) {
  const bool plan = options.has("plan");
  if (options.command == "btnExecuteSql" && (plan || options.has("cost")))
    planOrCost(window, options.statements ? *options.statements : sqlTextOf(options), plan);
  else if (options.command == "btnExecuteSql")
    runSqlWindow(window, options.statements ? *options.statements : sqlTextOf(options), options, ui);
  else if (options.command == "btnDeleteDataByCondition")
    deleteByCondition(window, options, ui);
}

// The condition window of get-data-by-condition: --where replaces the condition it offers.
void driveConditionWindow(frmSelect& window, const CommandArguments& options) {
  if (options.has("where")) window.rtSql.Text = options.value("where");
  window.mnuRun_Click();
  // The window has said why it did not finish; the command ends the same way.
  if (window.stopped()) throw CommandStopped{};
  if (!window.finished()) throw CommandRefused{};
}

// The first record of a log file on one line, cut to a width a list line can show.
std::string firstStatement(const std::string& path) {
  constexpr size_t kShown = 60;  // characters
  auto content = readTextFile(path);
  if (!content) return "（読めません）";
  std::string first = content->substr(0, content->find(";\r\n"));
  for (char& c : first)
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  if (utf8Length(first) > kShown) first = utf8Left(first, kShown) + "…";
  return first;
}

// The list, newest first, numbered as --show and --delete count: entry, size, first statement.
void driveSqlHistory(frmSqlHistory& window, const CommandArguments& options, UserInterface& ui) {
  auto& list = window.listSqlHistory;
  const int count = static_cast<int>(list.List.size());
  auto rows = [&](const std::string& option) {
    auto range = parseRowRange(options.value(option), count);
    if (!range) {
      ui.showMessage({"--" + option + " の「" + options.value(option) + "」は一覧にありません（" +
                          (count ? "1～" + std::to_string(count) : std::string("ログはありません")) + "）。",
                      MessageButtons::Ok, MessageIcon::Error, "Tabrix"});
      throw CommandRefused{};
    }
    return *range;
  };
  if (options.has("show")) {
    const int n = rows("show").first;
    auto content = readTextFile(window.entryPaths()[static_cast<size_t>(n - 1)]);
    if (!content) throw host_errors::fileNotFound(window.entryPaths()[static_cast<size_t>(n - 1)]);
    std::string text = replaceAll(*content, "\r\n", "\n");
    if (!text.empty() && text.back() == '\n') text.pop_back();
    ui.printResult(text);
    return;
  }
  if (options.has("delete")) {
    const auto [first, last] = rows("delete");
    list.Selected.assign(list.List.size(), false);
    for (int i = std::min(first, last); i <= std::max(first, last); ++i) list.Selected[static_cast<size_t>(i - 1)] = true;
    list.ListIndex = std::min(first, last) - 1;
    if (window.mnuDelete_Click()) return;
    if (window.notDeleted().empty()) throw CommandDeclined{};
    throw CommandRefused{};
  }
  // An empty list says so, on standard error, so a script's standard output stays empty.
  if (count == 0)
    ui.showMessage({"SQL実行履歴はありません（" + window.logFolder() + "）。", MessageButtons::Ok,
                    MessageIcon::Information, "Tabrix"});
  for (int i = 0; i < count; ++i) {
    const std::string& path = window.entryPaths()[static_cast<size_t>(i)];
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    ui.printResult(std::to_string(i + 1) + "\t" + list.List[static_cast<size_t>(i)] + "\t" +
                   (ec ? std::string("-") : std::to_string(size) + " バイト") + "\t" + firstStatement(path));
  }
}

// The logical-name window: the mapping workbook of --mapping, its sheet (the first one unless
// --mapping-sheet names another), the column numbers of --columns, the target sheets; then the
// fill, and what it did on standard output.
void driveLogicalNameWindow(frmGetLogicalName& window, const CommandArguments& options, UserInterface& ui) {
  // The path is remembered for the next run, which may start in another folder.
  std::error_code ec;
  const std::filesystem::path mapping = std::filesystem::absolute(options.value("mapping"), ec);
  window.txtColumnListPath.Text = ec ? options.value("mapping") : mapping.lexically_normal().string();
  window.txtColumnListPath_LostFocus();
  // The workbook could not be read: the window has reported why.
  if (window.cmbTableList.List.empty()) throw CommandRefused{};
  if (options.has("mapping-sheet")) {
    if (!window.chooseMappingSheet(options.value("mapping-sheet")))
      throw optionError("シート「" + options.value("mapping-sheet") + "」は対照ファイル「" + options.value("mapping") +
                        "」にありません。");
  } else {
    window.cmbTableList.select(0);
  }
  if (options.has("columns")) {
    const std::vector<std::string> numbers = splitNames(options.value("columns"));
    TextBox* boxes[] = {&window.txtEngTableNameCol, &window.txtJpnTableNameCol, &window.txtEngColumnNameCol,
                        &window.txtJpnColumnNameCol};
    for (size_t i = 0; i < std::size(boxes) && i < numbers.size(); ++i) boxes[i]->Text = numbers[i];
  }
  window.chooseAllSheets(options.has("all-sheets"));
  window.OKButton_Click();
  // Still open: the fill failed and the window has said why.
  if (window.Loaded) throw CommandRefused{};
  const LogicalNameFill& fill = window.lastFill;
  ui.printResult("論理名を設定しました：テーブル " + std::to_string(fill.tableNames) + " 件、カラム " +
                 std::to_string(fill.columnNames) + " 件");
  for (const std::string& table : fill.tablesNotFound) ui.printResult("対照ファイルに無いテーブル：" + table);
  for (const std::string& column : fill.columnsNotFound) ui.printResult("対照ファイルに無いカラム：" + column);
  for (const std::string& sheet : fill.sheetsSkipped) ui.printResult("テーブルシートではないため対象外：" + sheet);
}

// The options tick the dialog's boxes; the run then ends the command the way it ended.
void driveRelatedData(frmCreateDataByRelation& dialog, const CommandArguments& options) {
  dialog.chkCopyToEverySheet.Value = options.has("copy-to-sheets");
  dialog.chkDataAutoMaking.Value = !options.has("no-auto-fill");
  dialog.cmdCreateData_Click();
  switch (dialog.lastRunEnd()) {
    case frmCreateDataByRelation::RunEnd::Declined: throw CommandDeclined{};
    case frmCreateDataByRelation::RunEnd::Stopped: throw CommandStopped{};
    case frmCreateDataByRelation::RunEnd::Refused: throw CommandRefused{};
    case frmCreateDataByRelation::RunEnd::None:
    case frmCreateDataByRelation::RunEnd::Done: break;
  }
}

// The boxes and the grid rows as the options say, the guess when asked, then the run; the command
// ends the way the run ended. Refused inputs are a wrong use of the command.
void driveMakeData(frmMakeData& dialog, const CommandArguments& options, UserInterface& ui) {
  // Loading has said why it made no rows (a selection of several areas).
  if (dialog.targetColumns().empty()) throw CommandRefused{};
  if (options.has("header-row")) dialog.txtHeaderRow.Text = options.value("header-row");
  if (options.has("start-row")) dialog.txtDataStartRow.Text = options.value("start-row");
  if (options.has("count")) dialog.txtCount.Text = options.value("count");
  if (options.has("format")) {
    dialog.optTxt.Value = options.value("format") != "keep";
    dialog.optStandard.Value = !dialog.optTxt.Value;
  }
  const std::vector<int32_t>& targets = dialog.targetColumns();
  for (const MakeDataColumnOption& column : makeDataColumns(options)) {
    const auto at = std::find(targets.begin(), targets.end(), column.column);
    if (at == targets.end()) throw optionError("列 " + column.letters + " は選択範囲にありません。");
    const int row = static_cast<int>(at - targets.begin()) + 1;
    if (!column.type.empty()) dialog.chooseType(row, column.type);
    if (column.value) dialog.typeInput(row, frmMakeData::INPUT_VALUE, *column.value);
    if (column.bits) dialog.typeInput(row, frmMakeData::OUTPUT_BITS, *column.bits);
    if (column.interval) dialog.typeInput(row, frmMakeData::NUM_INTERVAL, *column.interval);
  }
  if (options.has("guess")) dialog.CmdGuessCreateTypes_Click();
  dialog.cmdCreateData_Click();
  switch (dialog.lastRunEnd()) {
    case frmMakeData::RunEnd::Refused:
      if (auto* commandLine = dynamic_cast<CommandLineUserInterface*>(&ui)) commandLine->noteInputsRefused();
      throw CommandRefused{};
    case frmMakeData::RunEnd::Failed: throw CommandRefused{};
    case frmMakeData::RunEnd::Stopped: throw CommandStopped{};
    case frmMakeData::RunEnd::None:
    case frmMakeData::RunEnd::Done: break;
  }
}

}  // namespace

std::string sqlTextOf(const CommandArguments& arguments) {
  if (!arguments.positional.empty()) {
    std::string text;
    for (const auto& part : arguments.positional) text += (text.empty() ? "" : " ") + part;
    return text;
  }
  std::string file = arguments.value("file");
  if (!file.empty() && file != "-") {
    auto content = readTextFile(file);
    if (!content) throw host_errors::fileNotFound(file);
    return *content;
  }
  if (file == "-" || !::isatty(STDIN_FILENO))
    return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  return std::string();
}

void driveDialog(OwnedWindow& dialog, const CommandArguments& arguments, UserInterface& ui) {
  if (auto* browser = dynamic_cast<frmSelectTable*>(&dialog)) driveTableBrowser(*browser, arguments, ui);
  else if (auto* window = dynamic_cast<frmSql*>(&dialog)) driveSqlWindow(*window, arguments, ui);
  else if (auto* condition = dynamic_cast<frmSelect*>(&dialog)) driveConditionWindow(*condition, arguments);
  else if (auto* history = dynamic_cast<frmSqlHistory*>(&dialog)) driveSqlHistory(*history, arguments, ui);
  else if (auto* names = dynamic_cast<frmGetLogicalName*>(&dialog)) driveLogicalNameWindow(*names, arguments, ui);
  else if (auto* related = dynamic_cast<frmCreateDataByRelation*>(&dialog)) driveRelatedData(*related, arguments);
  else if (auto* makeData = dynamic_cast<frmMakeData*>(&dialog)) driveMakeData(*makeData, arguments, ui);
}

}  // namespace tabrix
