#include "browser/browser_commands.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "browser/comment_commands.h"
#include "browser/frm_select_table.h"
#include "host/connect.h"
#include "host/context.h"
#include "platform/host_error.h"
#include "platform/spreadsheet.h"
#include "platform/user_interface.h"

namespace tabrix {

namespace {

enum class Opening { SelectTable, TableList, ColumnList };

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
void chooseListing(frmSelectTable& browser, const RunOptions& options) {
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

void selectTables(frmSelectTable& browser, const RunOptions& options) {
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

void driveBrowser(frmSelectTable& browser, const RunOptions& options, Opening opening) {
  switch (opening) {
    case Opening::TableList:
      if (options.has("owner") && !browser.chooseOwner(options.value("owner")))
        throw optionError("owner「" + options.value("owner") + "」はありません。");
      browser.TableListButton_Click();
      return;
    case Opening::ColumnList:
      chooseListing(browser, options);
      selectTables(browser, options);
      browser.ColumnListButton_Click();
      return;
    case Opening::SelectTable:
      chooseListing(browser, options);
      if (!options.has("tables")) {
        for (const std::string& name : browser.TableItemListBox.List) std::cout << name << '\n';
        return;
      }
      selectTables(browser, options);
      if (options.has("definitions")) browser.ColumnButton_Click();
      else if (options.has("data")) browser.TableButton_Click();
      else if (options.has("column-lists")) browser.ColumnListButton_Click();
      else throw optionError("--definitions、--data または --column-lists を指定してください。");
      return;
  }
}

void openBrowser(Connect& connect, Opening opening, bool drive) {
  Context& context = connect.context();
  if (!connect.requireSession()) return;
  if (!context.application->activeWorkbook()) return;
  frmSelectTable& browser = tableBrowser(context);
  browser.requireSession = [&connect] { return connect.requireSession(); };
  if (opening == Opening::SelectTable) {
    connect.showOwnedWindow(browser);
  } else {
    // The list commands open the browser exactly as table selection does, its message included.
    try {
      connect.showOwnedWindow(browser);
    } catch (const HostError& e) {
      if (e.number() != host_errors::kModalState) throw;
      context.ui->showMessage(
          {"編集中ではテーブル選択できません。", MessageButtons::Ok, MessageIcon::Error, "Tabrix"});
      return;
    }
  }
  if (drive) driveBrowser(browser, context.options, opening);
}

}  // namespace

frmSelectTable& tableBrowser(Context& context) {
  // The session holds the window as an owned window; the browser is the only one put there.
  auto* browser = static_cast<frmSelectTable*>(context.session.tableBrowserWindow.get());
  if (!browser) {
    auto created = std::make_shared<frmSelectTable>(context);
    browser = created.get();
    context.session.tableBrowserWindow = std::move(created);
  }
  return *browser;
}

void renewTableBrowser(Context& context) {
  if (context.session.tableBrowserWindow) context.session.tableBrowserWindow = std::make_shared<frmSelectTable>(context);
}

void registerBrowserCommands(Connect& connect, bool driveFromOptions) {
  connect.registerCommand("btnSelectTable",
                          [driveFromOptions](Connect& c) { openBrowser(c, Opening::SelectTable, driveFromOptions); });
  connect.registerCommand("btnGetAllTables",
                          [driveFromOptions](Connect& c) { openBrowser(c, Opening::TableList, driveFromOptions); });
  connect.registerCommand("btnGetAllColumns",
                          [driveFromOptions](Connect& c) { openBrowser(c, Opening::ColumnList, driveFromOptions); });
  connect.registerCommand("btnModifyAllTablesDefine", [](Connect& c) { btnModifyAllTablesDefine(c); });
  connect.registerCommand("btnModifyAllColumnsDefine", [](Connect& c) { btnModifyAllColumnsDefine(c); });
}

}  // namespace tabrix
