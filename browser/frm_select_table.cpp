/*
 * The table browser window: on first show it reads the session's owners (or schemas) into the
 * owner box, and choosing an owner and an object type lists the matching objects, which a typed
 * filter narrows by substring. Selected objects are copied into a working list, and the fetch
 * buttons run each named table through the column query and the loader into new or reused sheets
 * of the workbook set on the window; a separate button writes a sheet listing all tables with
 * their comments. The data manager and loader are built lazily and dropped by hide, so later use
 * rebuilds them against the session of that moment. The session's loadCancelRequested flag is
 * shared: the stop button sets it, and row fetches clear it before starting and read it after each
 * table.
 */
#include "browser/frm_select_table.h"

#include <algorithm>
#include <utility>

#include "browser/unicode_text.h"
#include "db/orv_ado.h"
#include "dialects/catalogue_queries.h"
#include "dialects/data_manager.h"
#include "dialects/dialect.h"
#include "dialects/sql_literals.h"
#include "host/connect.h"
#include "host/context.h"
#include "host/error_trap.h"
#include "host/orv_common.h"
#include "platform/host_error.h"
#include "platform/recordset.h"
#include "platform/spreadsheet.h"
#include "platform/text_encoding.h"
#include "platform/text_file.h"
#include "platform/user_interface.h"
#include "sheets/cell_text.h"
#include "sheets/data_loader.h"
#include "sheets/sheet_formatter.h"
#include "sheets/table_sheet.h"

namespace tabrix {

namespace {

constexpr const char* kTitle = "Tabrix";
// Raised by query both when there is no session and when the session returns no recordset.
constexpr const char* kNoRecordset = "レコードセットを取得できません。";
constexpr const char* kChooseTables = "テーブルを選択してください。";
constexpr const char* kAddTables = "左側リストにテーブルを追加してください。";
constexpr const char* kFetched = "列定義＆データを取得しました！";
constexpr const char* kDefinitionTip = "左側リストのテーブルメタデータ（テーブル定義情報）を取得します。";
constexpr const char* kDataTip = "左側リストのテーブルデータを取得します。";
// Per-table SQL suffix files live here, inside the user data folder.
constexpr const char* kSuffixFolder = "sqlsuffix";

// Pixels of one half-width character of the window's 9-point font; a full-width one takes two.
constexpr int kHalfWidthPixels = 6;
// Added to a text's pixel width before it may widen a list's horizontal extent; e.g. a name five
// half-width characters long asks for 5 * 6 + 40 = 70 pixels.
constexpr int kScrollMargin = 40;

CommandButton button(const char* caption, bool enabled, const char* toolTip) {
  CommandButton made;
  made.Caption = caption;
  made.Enabled = enabled;
  made.ToolTipText = toolTip;
  return made;
}

// Empty when the recordset has no fields, so a result without columns yields empty names instead
// of reading field 0.
std::string firstColumnText(const Recordset& rs, int32_t maxLength) {
  return rs.fieldCount() > 0 ? toCellText(rs.value(0), maxLength) : std::string();
}

// Runs a handler body; a failure ends it with the error report titled after the handler.
// The command line's unanswered question passes through to the command.
template <typename F>
void trapped(Context& context, const std::string& handlerName, F&& body) {
  TrapRules rules;
  rules.passUnansweredQuestion = true;
  trapErrors(context, "frmSelectTable." + handlerName, std::forward<F>(body), rules);
}

}  // namespace

// ---- the window ----

frmSelectTable::frmSelectTable(Context& context) : context_(context) {
  // cmdClear, ColumnButton and TableButton start disabled; Form_Load enables them only after the
  // owner list was read without failure.
  lblOwner.Caption = "owner";
  cmbOwner.ToolTipText = "最新のOWNER情報が表示されない場合、もう一度ログインしてください。";
  Label2.Caption = "type";
  Label3.Caption = "filter";
  cmdClear = button("clear", false, "");
  TableItemListBox.ToolTipText = "ダブルクリックすると、下のリストに追加します。";
  cmdAddOutputTable = button("↓↓出力表追加↓↓", true, "上の選択されたテーブルを下のリストに追加します。");
  OutputItemListBox.ToolTipText = "ダブルクリックすると、選択された項目を削除します。";
  TableListButton = button("テーブル一覧", true, "");
  ColumnListButton = button("カラム一覧", true, "");
  ColumnButton = button("表定義取得", false, kDefinitionTip);
  TableButton = button("表データ取得", false, kDataTip);
  cmdStop = button("中　　止", true, "");
  cmdCancel = button("キャンセル", true, "");
  SelectedTableColumnButton = button("表定義取得", true, kDefinitionTip);
  SelectedTableButton = button("表データ取得", true, kDataTip);
  cmdOutputItemListDelete = button("選択項目削除", true, "");
  // Both list boxes offer the same three copy entries; the CopyForm passed to the click handler
  // picks the separator.
  mnuPopupTables.Items = {"コピー", "タブ付きコピー", "カンマ付きコピー"};
  mnuPopupOutput.Items = mnuPopupTables.Items;
}

frmSelectTable::~frmSelectTable() = default;

// Form_Load runs only while Loaded is false, and hide leaves Loaded set, so a later show keeps the
// owner, type and object lists it had.
void frmSelectTable::showModeless() {
  if (!Loaded) {
    Loaded = true;
    Form_Load();
  }
  Visible = true;
}

// The type callback reads the current session at each call, so a later login changes DbType
// without rebuilding the manager; with no session the type is dct_none.
DataManager& frmSelectTable::dataManager() {
  if (!dataManager_) {
    dataManager_ = std::make_unique<DataManager>(context_.session, [this] {
      return context_.session.currentSession ? context_.session.currentSession->DbType() : dct_none;
    });
  }
  return *dataManager_;
}

DataLoader& frmSelectTable::loader() {
  if (!loader_) loader_ = std::make_unique<DataLoader>(context_, dataManager());
  return *loader_;
}

void frmSelectTable::inform(const std::string& text) {
  context_.ui->showMessage({text, MessageButtons::Ok, MessageIcon::Information, kTitle});
}

// Throws instead of returning null, so callers iterate the recordset without checks; logged false
// passes "0" as GetRecordset's second argument and true passes an empty string.
std::unique_ptr<Recordset> frmSelectTable::query(const std::string& sql, bool logged) {
  DbSession* session = context_.session.currentSession.get();
  if (!session) throw host_errors::applicationDefined(kNoRecordset);
  std::unique_ptr<Recordset> rs = session->GetRecordset(sql, logged ? "" : "0");
  if (!rs) throw host_errors::applicationDefined(kNoRecordset);
  return rs;
}

// Loaded stays true; the loader and data manager are rebuilt on next use.
void frmSelectTable::hide() {
  Visible = false;
  shownPopup = nullptr;
  loader_.reset();
  dataManager_.reset();
  owner_ = 0;
}

void frmSelectTable::Form_QueryUnload() { hide(); }
void frmSelectTable::cmdCancel_Click() { hide(); }

void frmSelectTable::Form_Load() {
  Caption = "テーブル選択";
  // A stop request left over from an earlier fetch must not end the next one.
  context_.session.loadCancelRequested = false;
  if (hostWindow_ != 0) owner_ = hostWindow_;

  const Dialect& dialect = dialectOf(dataManager().DbType());
  // Set when the body starts and cleared only when it reaches its end, so a failure caught by
  // trapped leaves it non-empty and the rest of the load, button enabling included, is skipped.
  std::string failure;
  trapped(context_, "Form_Load", [&] {
    failure = "failed";
    cmbOwner.List.clear();
    cmbOwner.ListIndex = -1;
    // Without owners the object list needs only a type, as cmbType_Click allows.
    if (!dialect.hasOwners) {
      cmbOwner.Enabled = false;
    } else {
      const std::string sql = dialect.browsesOwnersAsSchemas ? dataManager().GET_ALL_SCHEMA_SQL()
                                                             : dataManager().GET_ALL_USERS_SQL();
      std::unique_ptr<Recordset> rs = query(sql, false);
      for (; !rs->eof(); rs->moveNext()) cmbOwner.List.push_back(firstColumnText(*rs, context_.session.maxCellTextLength));
      rs->close();
      // The login's user id, trimmed and upper-cased, is preselected only when the list holds it
      // exactly; otherwise no owner is chosen.
      const std::string user =
          unicodeUpper(trimBlanks(context_.session.currentSession ? context_.session.currentSession->Userid() : ""));
      auto it = std::find(cmbOwner.List.begin(), cmbOwner.List.end(), user);
      if (it != cmbOwner.List.end()) {
        cmbOwner.ListIndex = static_cast<int>(it - cmbOwner.List.begin());
        cmbOwner.Text = *it;
      }
    }
    failure.clear();
  });
  if (!failure.empty()) return;

  cmbType.List = {"TABLE", "VIEW"};
  // A third type is offered only where the dialect has a word for system objects.
  if (!dialect.objectTypeWords.system.empty()) cmbType.List.push_back("SYSTEM");
  cmbFilter.Text.clear();
  lblOwner.Caption = std::string(dialect.ownerLabel());
  cmdClear.Enabled = true;
  ColumnButton.Enabled = true;
  TableButton.Enabled = true;
}

// Exact match, then the same listing a click on the owner box triggers.
bool frmSelectTable::chooseOwner(const std::string& owner) {
  auto it = std::find(cmbOwner.List.begin(), cmbOwner.List.end(), owner);
  if (it == cmbOwner.List.end()) return false;
  cmbOwner.ListIndex = static_cast<int>(it - cmbOwner.List.begin());
  cmbOwner.Text = *it;
  cmbOwner_Click();
  return true;
}

bool frmSelectTable::chooseType(const std::string& type) {
  auto it = std::find(cmbType.List.begin(), cmbType.List.end(), type);
  if (it == cmbType.List.end()) return false;
  cmbType.ListIndex = static_cast<int>(it - cmbType.List.begin());
  cmbType.Text = *it;
  cmbType_Click();
  return true;
}

void frmSelectTable::cmbOwner_Click() {
  // Listing waits until both an owner and a type are chosen.
  if (schemaText().empty() || cmbType.Text.empty()) return;
  listObjects("cmbOwner_Click");
}

// A new type clears the filter; for dialects without owners an empty owner is accepted.
void frmSelectTable::cmbType_Click() {
  cmbFilter.Text.clear();
  const bool hasOwners = dialectOf(dataManager().DbType()).hasOwners;
  if (cmbType.Text.empty() || (schemaText().empty() && hasOwners)) return;
  listObjects("cmbType_Click");
}

void frmSelectTable::listObjects(const char* handlerName) {
  // A login made here replaces the session's browser; this one lives until the handler ends.
  const std::shared_ptr<frmSelectTable> keepAlive = weak_from_this().lock();
  trapped(context_, handlerName, [&] {
    // When set, a false answer from requireSession ends the handler without listing.
    if (requireSession && !requireSession()) return;
    const udDbConnType type = dataManager().DbType();
    CatalogueNames names;
    names.owner = schemaText();
    names.x2 = objectTypeWord(type, cmbType.Text);
    const std::string sql = dataManager().fillQuery(dataManager().GET_ALL_OBJECTS_SQL(), names);
    std::unique_ptr<Recordset> rs = query(sql, false);
    // Cleared only after the query returned, so a failing query leaves the previous list in place.
    TableItemListBox.Clear();
    allNames_.clear();
    for (; !rs->eof(); rs->moveNext()) {
      std::string name = firstColumnText(*rs, context_.session.maxCellTextLength);
      AddItemAndSetScrollBar(TableItemListBox, name);
      allNames_.push_back(std::move(name));
    }
    rs->close();
  });
}

void frmSelectTable::AddItemAndSetScrollBar(MultiSelectListBox& list, const std::string& text) {
  trapped(context_, "AddItemAndSetScrollBar", [&] {
    list.AddItem(text);
    const int width = displayColumns(text) * kHalfWidthPixels + kScrollMargin;
    // The extent only grows here, so it fits the widest text ever added.
    if (list.HorizontalExtent < width) list.HorizontalExtent = width;
  });
}

// ---- filter ----

void frmSelectTable::refillByFilter() {
  // Case-insensitive substring match over the full list; an empty filter matches every name.
  // Refilling bypasses AddItemAndSetScrollBar, so the extent stays as the full list set it.
  const std::string filter = unicodeUpper(cmbFilter.Text);
  TableItemListBox.Clear();
  for (const std::string& name : allNames_)
    if (unicodeUpper(name).find(filter) != std::string::npos) TableItemListBox.AddItem(name);
}

void frmSelectTable::cmbFilter_Click() {
  trapped(context_, "cmbFilter_Click", [&] { refillByFilter(); });
}

void frmSelectTable::cmbFilter_KeyUp() {
  trapped(context_, "cmbFilter_KeyUp", [&] { refillByFilter(); });
}

void frmSelectTable::cmbFilter_LostFocus() {
  trapped(context_, "cmbFilter_LostFocus", [&] {
    const std::string upper = unicodeUpper(cmbFilter.Text);
    // The typed filter is remembered in the drop-down unless an entry equal to it, letter case
    // ignored, is already there.
    for (const std::string& entry : cmbFilter.List)
      if (unicodeUpper(entry) == upper) return;
    cmbFilter.List.push_back(cmbFilter.Text);
  });
}

void frmSelectTable::cmdClear_Click() {
  cmbFilter.List.clear();
  cmbFilter.ListIndex = -1;
  cmbFilter.Text.clear();
}

// ---- working list ----

void frmSelectTable::cmdAddOutputTable_Click() {
  // A name already in the working list, compared exactly, is not added twice.
  for (const std::string& name : TableItemListBox.selectedItems()) {
    const auto& held = OutputItemListBox.List;
    if (std::find(held.begin(), held.end(), name) == held.end()) AddItemAndSetScrollBar(OutputItemListBox, name);
  }
}

void frmSelectTable::TableItemListBox_DblClick() { cmdAddOutputTable_Click(); }

void frmSelectTable::OutputItemListBox_DblClick() {
  // Removes the clicked item and selects the one that moved into its place, or the new last one;
  // e.g. removing index 4 of 5 items leaves 4 and selects index 3.
  const int index = OutputItemListBox.ListIndex;
  if (index < 0 || index >= static_cast<int>(OutputItemListBox.List.size())) return;
  OutputItemListBox.RemoveItem(index);
  const int count = static_cast<int>(OutputItemListBox.List.size());
  OutputItemListBox.ListIndex = count == 0 ? -1 : std::min(index, count - 1);
  if (OutputItemListBox.ListIndex >= 0) OutputItemListBox.Selected.at(static_cast<size_t>(OutputItemListBox.ListIndex)) = true;
}

void frmSelectTable::cmdOutputItemListDelete_Click() {
  // Walks backwards so each removal leaves the indices still to visit unchanged.
  for (int i = static_cast<int>(OutputItemListBox.List.size()) - 1; i >= 0; --i)
    if (OutputItemListBox.isSelected(i)) OutputItemListBox.RemoveItem(i);
}

// ---- copying ----

void frmSelectTable::TableItemListBox_MouseUp(int button) {
  // Records the popup to show; copySelection clears it after copying.
  if (button == 2) shownPopup = &mnuPopupTables;
}

void frmSelectTable::OutputItemListBox_MouseUp(int button) {
  if (button == 2) shownPopup = &mnuPopupOutput;
}

void frmSelectTable::copySelection(const MultiSelectListBox& list, CopyForm form) {
  // The separator follows every name, the last included; e.g. A and B copied with tabs give
  // "A\tB\t".
  const char* separator = form == CopyForm::Lines ? "\r\n" : form == CopyForm::Tabs ? "\t" : ",";
  std::string text;
  for (const std::string& name : list.selectedItems()) text += name + separator;
  copyTextToClipboard(*context_.ui, text);
  shownPopup = nullptr;
}

void frmSelectTable::mnuPopupTables_Click(CopyForm form) { copySelection(TableItemListBox, form); }
void frmSelectTable::mnuPopupOutput_Click(CopyForm form) { copySelection(OutputItemListBox, form); }

// ---- stop ----

void frmSelectTable::cmdStop_Click() { context_.session.loadCancelRequested = true; }

// ---- fetches ----

void frmSelectTable::ColumnButton_Click() {
  // Buttons over the upper list fetch only its selected items.
  runFetch({"ColumnButton_Click", &ColumnButton, Fetch::Definitions, Where::AfterLast, false, false},
           TableItemListBox.selectedItems());
}

void frmSelectTable::TableButton_Click() {
  runFetch({"TableButton_Click", &TableButton, Fetch::DefinitionsAndRows, Where::AfterLast, true, false},
           TableItemListBox.selectedItems());
}

void frmSelectTable::ColumnListButton_Click() {
  runFetch({"ColumnListButton_Click", &ColumnListButton, Fetch::ColumnList, Where::AfterLast, false, false},
           TableItemListBox.selectedItems());
}

// Buttons under the working list fetch its whole list, selected or not; this one alone puts new
// sheets at the host's default place.
void frmSelectTable::SelectedTableColumnButton_Click() {
  runFetch({"SelectedTableColumnButton_Click", &SelectedTableColumnButton, Fetch::Definitions, Where::DefaultPlace,
            false, false},
           OutputItemListBox.List);
}

void frmSelectTable::SelectedTableButton_Click() {
  runFetch({"SelectedTableButton_Click", &SelectedTableButton, Fetch::DefinitionsAndRows, Where::AfterLast, false, true},
           OutputItemListBox.List);
}

void frmSelectTable::runFetch(const FetchPlan& plan, const std::vector<std::string>& tables) {
  if (tables.empty()) {
    // The message names the list the user must fill, chosen by which button ran.
    const bool upperList = plan.button != &SelectedTableColumnButton && plan.button != &SelectedTableButton;
    inform(upperList ? kChooseTables : kAddTables);
    return;
  }
  const bool withRows = plan.fetch == Fetch::DefinitionsAndRows;
  Application& app = *context_.application;
  // The button is usable again however the fetch ends.
  struct Reenable {
    CommandButton& button;
    ~Reenable() { button.Enabled = true; }
  } reenable{*plan.button};
  // Disabled so a second click cannot start another fetch while this one runs.
  plan.button->Enabled = false;
  bool done = false;
  bool stopped = false;
  // Stays Failed unless the body below reaches its end.
  lastFetchEnd = FetchEnd::Failed;
  trapped(context_, plan.handlerName, [&] {
    try {
      if (!workbook_) throw host_errors::applicationDefined("ブックが開かれていません。");
      if (withRows) {
        // Only row fetches clear and check the stop flag; definition and column-list fetches
        // always run over every table.
        context_.session.loadCancelRequested = false;
        app.setStatusBar(table_sheet::kQueryingStatus);
      }
      for (const std::string& table : tables) {
        fetchTable(plan, table);
        if (withRows && context_.session.loadCancelRequested) {
          context_.session.loadCancelRequested = false;
          stopped = true;
          break;
        }
      }
      app.setStatusBar("");
    } catch (...) {
      // The status bar is cleared whether the loop ends normally or by an exception.
      app.setStatusBar("");
      throw;
    }
    done = true;
  });
  // After a failure the window stays open for another try.
  if (!done) return;
  lastFetchEnd = stopped ? FetchEnd::Stopped : FetchEnd::Done;
  hide();
  // A stopped fetch left its last table part loaded: it is no fetch to announce.
  if (withRows && !stopped) inform(kFetched);
}

Worksheet& frmSelectTable::newSheet(Where where) {
  // AfterLast adds behind the current last sheet. Otherwise the sheet goes where the active one
  // stood; e.g. with the third of five sheets active, the new sheet becomes the third and the
  // former active one the fourth. Index 1 is used when the active sheet is not found.
  if (where == Where::AfterLast) return workbook_->addSheet(&workbook_->sheet(workbook_->sheetCount()));
  // The host's default place for a new sheet: before the active one.
  Worksheet& active = workbook_->activeSheet();
  int32_t activeIndex = 1;
  for (int32_t i = 1; i <= workbook_->sheetCount(); ++i)
    if (&workbook_->sheet(i) == &active) activeIndex = i;
  Worksheet& sheet = workbook_->addSheet(nullptr);
  workbook_->moveSheet(sheet, activeIndex);
  sheet.activate();
  return sheet;
}

void frmSelectTable::fetchTable(const FetchPlan& plan, const std::string& table) {
  const udDbConnType type = dataManager().DbType();
  const Dialect& dialect = dialectOf(type);
  CatalogueNames names;
  // A dialect with a fixed owner for its column query uses it in place of the chosen owner.
  names.schema = dialect.columnQueryOwner.empty() ? schemaText() : std::string(dialect.columnQueryOwner);
  names.table = table;
  names.viewFamily = sqlServerViewFamily(cmbType.Text);
  std::unique_ptr<Recordset> columns = query(dataManager().fillQuery(dataManager().GET_ALL_COLUMNS_SQL(), names), false);

  Worksheet* sheet = nullptr;
  // Only row fetches reuse a table's existing sheet; definition and column-list fetches always add
  // one.
  if (plan.fetch == Fetch::DefinitionsAndRows) sheet = existingTableSheet(table);
  // Non-null only for a sheet added by this fetch, the one deleted if filling fails.
  Worksheet* added = sheet ? nullptr : &newSheet(plan.where);
  if (added) sheet = added;
  try {
    fillTableSheet(plan, table, *sheet, *columns);
  } catch (...) {
    // A sheet this fetch added and could not fill is not left behind in the workbook.
    if (added) {
      try {
        // A failure to delete is swallowed so the fill's own exception is the one rethrown.
        workbook_->deleteSheet(*added);
      } catch (...) {
      }
    }
    throw;
  }
}

Worksheet* frmSelectTable::existingTableSheet(const std::string& table) {
  // The sheet the load would name, found as the host compares names (letter case ignored).
  const std::string name = tableSheetName(table);
  Worksheet* found = workbook_->findSheet(name);
  if (!found) return nullptr;
  const std::string a1 = cellValueText(*found, table_sheet::kReferenceRow, 1);
  // An existing sheet is reused only when its name equals the table exactly or its reference cell
  // names that table.
  if (found->name() != table && getTableName(a1) != table) {
    // A cut or case-folded name that belongs to another sheet: loading here would overwrite it.
    found->activate();
    context_.ui->showMessage({"シート「" + found->name() + "」が既にあるため、テーブル「" + table +
                                  "」のシートを作れません。" + kCrLf +
                                  "シート名を変えてから、もう一度取得してください。",
                              MessageButtons::Ok, MessageIcon::Exclamation, "Tabrix"});
    throw CommandRefused{};
  }
  found->activate();
  return found;
}

void frmSelectTable::fillTableSheet(const FetchPlan& plan, const std::string& table, Worksheet& target,
                                    Recordset& columns) {
  const udDbConnType type = dataManager().DbType();
  Worksheet* sheet = &target;
  if (plan.fetch == Fetch::ColumnList) {
    loader().setTableColumnDefinationData(*sheet, &columns, schemaText(), table);
  } else {
    loader().setTableMetaData(*sheet, &columns, schemaText(), table);
  }
  // The column recordset is closed here on both paths, after the loader has consumed it.
  columns.close();
  if (plan.fetch != Fetch::DefinitionsAndRows) return;

  // The SELECT is built from what the sheet now says; a table the column query did not find
  // left no definition to build it from.
  const std::string a1 = cellValueText(*sheet, table_sheet::kReferenceRow, 1);
  if (a1.empty()) return;
  const std::string schemaName = getSchemaName(a1, type);
  const std::string tableName = getTableName(a1);
  // Built from the definition just written to the sheet, not from the column recordset.
  std::string sql = dataManager().getDataSql(*sheet, schemaName, tableName);
  if (plan.withSuffix) {
    const std::string suffix = sqlSuffix(table);
    // Appended after a single space; e.g. a suffix "WHERE X = 1" ends the SELECT with " WHERE X =
    // 1".
    if (!suffix.empty()) sql += " " + suffix;
  }
  std::unique_ptr<Recordset> rows = query(sql, plan.logDataQuery);
  // The stop flag is passed in, so a stop pressed during a long load can end it.
  loader().setTableData(sheet, rows.get(), context_.session.loadCancelRequested, false);
  rows->close();
}

// The text of the table's suffix file in the user data folder, line ends removed; empty when
// there is none. A table name that could point outside that folder has no file.
std::string frmSelectTable::sqlSuffix(const std::string& table) const {
  const std::string& folder = context_.session.userDataFolder;
  // Rejects names that would leave the sqlsuffix folder: ".", "..", and any containing a slash,
  // backslash or NUL.
  if (folder.empty() || table.empty() || table == "." || table == ".." ||
      table.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
    return {};
  std::optional<std::string> text = readTextFile(folder + "/" + kSuffixFolder + "/" + table + ".sql");
  if (!text) return {};
  std::string line;
  // Line ends are dropped, not replaced, so a file holding "A\r\nB" gives "AB".
  for (char ch : *text)
    if (ch != '\r' && ch != '\n') line += ch;
  return line;
}

// ---- list of all tables ----

void frmSelectTable::TableListButton_Click() {
  const Dialect& dialect = dialectOf(dataManager().DbType());
  // The owner must be chosen only where the dialect has owners.
  if (dialect.hasOwners && schemaText().empty()) {
    inform("ownerを指定してください。");
    return;
  }
  trapped(context_, "TableListButton_Click", [&] {
    if (!workbook_) throw host_errors::applicationDefined("ブックが開かれていません。");
    CatalogueNames names;
    names.schema = schemaText();
    std::unique_ptr<Recordset> rs = query(dataManager().fillQuery(dataManager().GET_ALL_TABLES_SQL(), names), true);

    // The list sheet goes to the front of the workbook: A1 holds the schema, row 2 the headings,
    // records start at row 3.
    Worksheet& sheet = workbook_->addSheet(nullptr);
    workbook_->moveSheet(sheet, 1);
    sheet.setValue(1, 1, exactText(schemaText()));
    sheet.setValue(2, 1, std::string("テーブル名"));
    sheet.setValue(2, 2, std::string("コメント"));
    const int32_t limit = context_.session.maxCellTextLength;
    int32_t row = 3;
    for (; !rs->eof(); rs->moveNext(), ++row) {
      sheet.setValue(row, 1, exactText(toCellText(rs->value(0), limit)));
      // A recordset with a single field leaves the comment column empty.
      if (rs->fieldCount() > 1) sheet.setValue(row, 2, exactText(toCellText(rs->value(1), limit)));
    }
    rs->close();

    // The window hides before the message, and the sheet is formatted after it is shown.
    hide();
    inform("テーブル一覧を取得しました！");
    sheet.activate();
    SheetFormatter formatter(sheet);
    formatter.setMetaDataFormat(CellRect{2, 1, 1, 2});
    // row ends one past the last written row, so row - 3 is the record count; e.g. five records
    // leave row at 8 and format five rows. With no records only the headings are formatted.
    if (row > 3) formatter.setDataFormat(CellRect{3, 1, row - 3, 2});
  });
}

}  // namespace tabrix
