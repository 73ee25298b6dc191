/*
 * Binds the browser's command names to handlers on a Connect. The three table and column commands
 * all open the one table browser that the session holds; tableBrowser makes it on first use, and
 * renewTableBrowser replaces it only when one already exists. The logical-name command makes a new
 * window on each call and keeps it in a list that lives inside the registered handler. Each opener
 * returns quietly when there is no active workbook.
 */
#include "browser/browser_commands.h"

#include <memory>
#include <string>
#include <vector>

#include "browser/comment_commands.h"
#include "browser/frm_get_logical_name.h"
#include "browser/frm_select_table.h"
#include "host/connect.h"
#include "host/context.h"
#include "platform/host_error.h"
#include "platform/spreadsheet.h"
#include "platform/user_interface.h"

namespace tabrix {

namespace {

// The choice only decides how a modal-state error from showing the window is handled; every
// opening shows the same browser.
enum class Opening { SelectTable, TableList, ColumnList };

void openBrowser(Connect& connect, Opening opening) {
  Context& context = connect.context();
  if (!connect.requireSession()) return;
  if (!context.application->activeWorkbook()) return;
  frmSelectTable& browser = tableBrowser(context);
  // Reassigned on every opening, so the browser calls back into the Connect of the latest command;
  // that Connect must outlive the window's use of it.
  browser.requireSession = [&connect] { return connect.requireSession(); };
  if (opening == Opening::SelectTable) {
    connect.showOwnedWindow(browser);
  } else {
    // The list commands open the browser exactly as table selection does, its message included.
    try {
      connect.showOwnedWindow(browser);
    } catch (const HostError& e) {
      // Only the modal-state error becomes a message; any other HostError is rethrown, as it also
      // is on the SelectTable path.
      if (e.number() != host_errors::kModalState) throw;
      context.ui->showMessage(
          {"編集中ではテーブル選択できません。", MessageButtons::Ok, MessageIcon::Error, "Tabrix"});
      return;
    }
  }
  context.ui->showDialog(browser);
}

// A new window per command, kept while it is loaded (a front end may keep it open after the
// command returns).
using LogicalNameWindows = std::vector<std::unique_ptr<frmGetLogicalName>>;

void btnGetJpnNameAllSheets(Connect& connect, LogicalNameWindows& windows) {
  Context& context = connect.context();
  if (!context.application->activeWorkbook()) return;
  // Windows that are no longer Loaded are dropped first, so the list holds only loaded windows
  // plus the new one.
  std::erase_if(windows, [](const auto& window) { return !window->Loaded; });
  windows.push_back(std::make_unique<frmGetLogicalName>(context));
  frmGetLogicalName& window = *windows.back();
  connect.showOwnedWindow(window);
  context.ui->showDialog(window);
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
  // Replaces only an existing window; when there is none, the slot stays empty and tableBrowser
  // makes one later.
  if (context.session.tableBrowserWindow) context.session.tableBrowserWindow = std::make_shared<frmSelectTable>(context);
}

void registerBrowserCommands(Connect& connect) {
  connect.registerCommand("btnSelectTable", [](Connect& c) { openBrowser(c, Opening::SelectTable); });
  connect.registerCommand("btnGetAllTables", [](Connect& c) { openBrowser(c, Opening::TableList); });
  connect.registerCommand("btnGetAllColumns", [](Connect& c) { openBrowser(c, Opening::ColumnList); });
  connect.registerCommand("btnModifyAllTablesDefine", [](Connect& c) { btnModifyAllTablesDefine(c); });
  connect.registerCommand("btnModifyAllColumnsDefine", [](Connect& c) { btnModifyAllColumnsDefine(c); });
  // Shared with the handler, so the list lives as long as the registered command does.
  auto windows = std::make_shared<LogicalNameWindows>();
  connect.registerCommand("btnGetJpnNameAllSheets", [windows](Connect& c) { btnGetJpnNameAllSheets(c, *windows); });
}

}  // namespace tabrix
