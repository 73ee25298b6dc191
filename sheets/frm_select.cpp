/*
 * A form for typing a WHERE/ORDER BY condition against a table sheet, running it, and loading the
 * matching rows into that sheet. Form_Load reads the window's saved geometry, fills the table box
 * from A1 and the column list from the sheet, and restores the condition from A1's note.
 * runCondition asks DataManager for the table's query, appends the condition, and hands the record
 * set to DataLoader::setTableData. Stop only raises the session's cancel flag, which the loader
 * polls. ConditionWindowMemory carries the last condition, the last sheet and whether the form was
 * opened before from one opening to the next.
 */
#include "sheets/frm_select.h"

#include <algorithm>
#include <charconv>

#include "db/orv_ado.h"
#include "dialects/data_manager.h"
#include "dialects/dialect.h"
#include "dialects/identifier_quoting.h"
#include "dialects/sql_literals.h"
#include "host/context.h"
#include "host/error_report.h"
#include "host/error_trap.h"
#include "host/orv_common.h"
#include "platform/host_error.h"
#include "platform/settings_store.h"
#include "platform/spreadsheet.h"
#include "platform/text_encoding.h"
#include "platform/user_interface.h"
#include "sheets/data_loader.h"
#include "sheets/sql_text.h"
#include "sheets/table_sheet.h"

namespace tabrix {

namespace {

constexpr const char* kSection = "Settings";
// A settings key with the value used when there is no store or the stored text is not a whole
// integer.
struct WindowSetting {
  const char* key;
  int defaultValue;
};
constexpr WindowSetting kLeft{"FormWhereMainLeft", 1000};
constexpr WindowSetting kTop{"FormWhereMainTop", 1000};
constexpr WindowSetting kWidth{"FormWhereMainWidth", 10000};
constexpr WindowSetting kHeight{"FormWhereMainHeight", 8000};
constexpr WindowSetting kSplitterLeft{"FormWhereSplitterLeft", 1500};

constexpr int kMinimumWidth = 3000;
constexpr int kSplitterMargin = 1500;   // the splitter keeps this far from either side
constexpr int kDragMargin = 500;        // the bar being dragged keeps this far from either edge
constexpr int kTableBoxHeight = 315;
constexpr int kListGap = 30;
constexpr int kPixelsPerCharacter = 8;  // for the list's horizontal scroll extent
constexpr const char* kFirstCondition = "WHERE ";
// Where the error report of a failed run says it happened.
constexpr const char* kRunOperation = "frmSelect.cmdRun";

// Anything but a complete integer falls back to the default: "1200px" stops parsing before the
// end, and empty text fails to parse, so both give the default.
int readSetting(const SettingsStore* settings, const WindowSetting& setting) {
  if (!settings) return setting.defaultValue;
  const std::string text = settings->get(kSection, setting.key);
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && !text.empty() ? value : setting.defaultValue;
}

// CRLF is replaced first so the pair becomes one blank rather than two; lone LF, CR and FF then
// become blanks. For example, "WHERE a=1\r\nAND b=2" becomes "WHERE a=1 AND b=2".
std::string blanksForLineBreaks(std::string text) {
  text = replaceAll(text, "\r\n", " ");
  for (char& ch : text)
    if (ch == '\n' || ch == '\r' || ch == '\f') ch = ' ';
  return text;
}

}  // namespace

// DataManager gets a callback that asks the current session for its type on each call, and gives
// dct_none when there is no session; loader_ is built on *dataManager_ and keeps a reference to
// it.
frmSelect::frmSelect(Context& context, ConditionWindowMemory& memory)
    : context_(context),
      memory_(memory),
      dataManager_(std::make_unique<DataManager>(context.session, [&context] {
        return context.session.currentSession ? context.session.currentSession->DbType() : dct_none;
      })),
      loader_(std::make_unique<DataLoader>(context, *dataManager_)) {
  txtTable.Locked = true;
  rtSql.FontSize = 12;
  imgSplitter.Width = 60;
  picSplitter.Visible = false;
  sbStatusBar.Height = 300;
}

frmSelect::~frmSelect() = default;

void frmSelect::showModeless() {
  if (!Loaded) Form_Load();
  Visible = true;
}

void frmSelect::Form_Load() {
  trapErrors(context_, "frmSelect.Form_Load", [&] {
    Caption = "検索条件を入力";
    listField.ToolTipText = "ダブルクリックすると、列名は右のテキストに挿入できます。";
    // Kept so that Form_Unload can give the window its earlier owner back.
    previousOwner_ = owner_;
    if (hostWindow_ != 0) owner_ = hostWindow_;
    Left = readSetting(context_.settings, kLeft);
    Top = readSetting(context_.settings, kTop);
    Width = readSetting(context_.settings, kWidth);
    Height = readSetting(context_.settings, kHeight);
    imgSplitter.Left = readSetting(context_.settings, kSplitterLeft);
    sbStatusBar.SimpleText.clear();

    Workbook* book = workbook_ ? workbook_ : context_.application->activeWorkbook();
    if (!book) throw host_errors::objectNotSet();
    Worksheet& sheet = book->activeSheet();
    txtTable.Text = cellValueText(sheet, table_sheet::kReferenceRow, 1);
    // A double click puts the name into the condition, so it is offered as the statement writes it.
    const Dialect& dialect =
        dialectOf(context_.session.currentSession ? context_.session.currentSession->DbType() : dct_none);
    listField.List.clear();
    for (const std::string& shown : getColumnNameList(sheet))
      listField.List.push_back(quoteIdentifier(dialect, columnNameOnSheet(shown), context_.session.reservedWords));
    size_t widest = 0;
    for (const std::string& name : listField.List) widest = std::max(widest, utf8Length(name));
    // The scroll extent is the widest name in characters times 8, plus 40; a 10-character name
    // gives 120.
    listField.HorizontalExtent = static_cast<int>(widest) * kPixelsPerCharacter + 40;

    const auto note = sheet.comment(table_sheet::kReferenceRow, 1);
    // A condition saved in A1's note from an earlier run comes back; without a note the box starts
    // as "WHERE ".
    rtSql.Text = note ? note->text : kFirstCondition;
    // On the first opening the caret goes to position 6, just past "WHERE ". Later openings put it
    // at the end of the text.
    rtSql.SelStart = memory_.openedBefore ? static_cast<int>(utf8Length(rtSql.Text)) : 6;
    rtSql.SelLength = 0;
    memory_.openedBefore = true;
    memory_.lastCondition = rtSql.Text;
    // Later runs go to this sheet through targetSheet, even if another sheet is active by then.
    memory_.lastSheetName = sheet.name();
    Loaded = true;
    Form_Resize();
  });
}

void frmSelect::Form_Unload() {
  // loader_ refers to *dataManager_, so it is released first.
  loader_.reset();
  dataManager_.reset();
  owner_ = previousOwner_;
  // The geometry of a minimized window is not stored.
  if (!Minimized) saveSettings();
  Loaded = false;
  Visible = false;
}

void frmSelect::saveSettings() {
  if (!context_.settings) return;
  const std::pair<const WindowSetting*, int> values[] = {
      {&kLeft, Left}, {&kTop, Top}, {&kWidth, Width}, {&kHeight, Height}, {&kSplitterLeft, imgSplitter.Left}};
  for (const auto& [setting, value] : values) context_.settings->set(kSection, setting->key, std::to_string(value));
}

void frmSelect::txtTable_GotFocus() { sbStatusBar.SimpleText = "TABLE NAME"; }
void frmSelect::rtSql_GotFocus() { sbStatusBar.SimpleText = "Input 'WHERE...' and run it with ALT+R."; }
void frmSelect::listField_GotFocus() {
  sbStatusBar.SimpleText = "Insert Column Name to TextBox with Double Click.";
}

// The name is inserted at the caret with a leading blank, and the caret moves past it. The caret
// is clamped to the text's length in characters. For example, "WHERE " with the caret at 6 and
// "ID" inserted gives "WHERE  ID" with the caret at 9.
void frmSelect::listField_DblClick() {
  if (listField.ListIndex < 0 || listField.ListIndex >= static_cast<int>(listField.List.size())) return;
  const std::string inserted = " " + listField.List[static_cast<size_t>(listField.ListIndex)];
  const size_t caret = std::min<size_t>(static_cast<size_t>(std::max(rtSql.SelStart, 0)), utf8Length(rtSql.Text));
  rtSql.Text = utf8Left(rtSql.Text, caret) + inserted + utf8Mid(rtSql.Text, caret, rtSql.Text.size());
  rtSql.SelStart = static_cast<int>(caret + utf8Length(inserted));
  rtSql.SelLength = 0;
  rtSql.HasFocus = true;
}

void frmSelect::rtSql_SelectAll() {
  rtSql.SelStart = 0;
  rtSql.SelLength = static_cast<int>(utf8Length(rtSql.Text));
}

// The sheet remembered at Form_Load is activated so that the rows land where the user sees them.
Worksheet& frmSelect::targetSheet() {
  Workbook* book = workbook_ ? workbook_ : context_.application->activeWorkbook();
  if (!book) throw host_errors::objectNotSet();
  if (memory_.lastSheetName.empty()) return book->activeSheet();
  Worksheet& sheet = book->sheet(memory_.lastSheetName);
  sheet.activate();
  return sheet;
}

void frmSelect::mnuRun_Click() { trapErrors(context_, kRunOperation, [&] { runCondition(); }); }

void frmSelect::runCondition() {
  finished_ = false;
  stopped_ = false;
  context_.session.loadCancelRequested = false;
  Worksheet& sheet = targetSheet();
  UserInterface& ui = *context_.ui;

  const std::string condition = rtSql.Text;
  const std::string trimmed(trimBlanks(condition));
  // The keyword check looks at the untrimmed text. A failed check returns before any query is
  // sent.
  if (!conditionHasKeyword(condition)) {
    ui.showMessage({"キーワード「WHERE/ORDER BY」が漏れています。", MessageButtons::Ok, MessageIcon::Information, "Tabrix"});
    return;
  }

  DbSession* session = context_.session.currentSession.get();
  if (!session) throw host_errors::objectNotSet();
  const std::string a1 = cellValueText(sheet, table_sheet::kReferenceRow, 1);
  std::string sql = dataManager_->getDataSql(sheet, getSchemaName(a1, session->DbType()), getTableName(a1));
  memory_.lastCondition = condition;
  // A bare "WHERE" loads the whole table. Nothing is appended to the query, and A1's note is left
  // as it was.
  const bool wholeTable = trimmed == "WHERE";
  if (!wholeTable) sql += " " + condition;

  sbStatusBar.SimpleText = "Searching...";
  // Line breaks in the condition are sent as blanks.
  std::unique_ptr<Recordset> rst = session->GetRecordset(blanksForLineBreaks(sql));
  if (session->ErrorCode() != 0 || !rst) {
    showErrorReport(context_, kRunOperation, host_errors::applicationDefined("レコードセットを取得できません。"));
    return;
  }
  // The session flag is passed as isCancel. After the call it is still set only when the user
  // confirmed stopping (Stop or ESC); a declined stop clears it inside the loader.
  loader_->setTableData(&sheet, rst.get(), context_.session.loadCancelRequested, false);
  rst->close();
  if (context_.session.loadCancelRequested) {
    // Part of the rows is no result: not announced, and the condition is not kept as the sheet's.
    context_.session.loadCancelRequested = false;
    stopped_ = true;
    return;
  }

  if (!wholeTable) {
    CellComment note = sheet.comment(table_sheet::kReferenceRow, 1).value_or(CellComment{});
    note.text = condition;
    if (!condition.empty()) note.visible = true;
    sheet.setComment(table_sheet::kReferenceRow, 1, note);
  }
  sbStatusBar.SimpleText = "Finished!";
  // The form is hidden before the confirmation appears.
  Visible = false;
  finished_ = true;
  ui.showMessage({"データを取得しました。", MessageButtons::Ok, MessageIcon::Information, "Tabrix"});
}

// Nothing stops at once here. The loader sees the flag after the row it is writing and then asks
// the user.
void frmSelect::mnuStop_Click() { context_.session.loadCancelRequested = true; }

// The current layout is stored before the drag begins. The drag bar starts where the splitter is.
void frmSelect::imgSplitter_MouseDown() {
  if (!Minimized) saveSettings();
  picSplitter.Left = imgSplitter.Left;
  picSplitter.Visible = true;
}

void frmSelect::picSplitter_MouseMove(int x) {
  if (!picSplitter.Visible) return;
  // The inner max keeps the upper bound from falling below the lower bound on a narrow form. With
  // Width 800 the range is [500, 500].
  picSplitter.Left = std::clamp(x, kDragMargin, std::max(kDragMargin, Width - kDragMargin));
}

void frmSelect::picSplitter_MouseUp() {
  sizeControls(picSplitter.Left);
  picSplitter.Visible = false;
}

void frmSelect::Form_Resize() {
  if (Minimized) return;
  sizeControls(imgSplitter.Left);
}

void frmSelect::sizeControls(int splitterLeft) {
  Width = std::max(Width, kMinimumWidth);
  // Width is at least 3000 here, so the upper bound is never below 1500. A splitter at 2800 on a
  // 4000-wide form is clamped to 2500.
  const int p = std::clamp(splitterLeft, kSplitterMargin, std::max(kSplitterMargin, Width - kSplitterMargin));
  // The status bar's height is taken off the height that the list and the condition box share.
  const int clientHeight = std::max(0, Height - sbStatusBar.Height);
  txtTable.Left = 0;
  txtTable.Top = 0;
  txtTable.Width = p;
  txtTable.Height = kTableBoxHeight;
  listField.Left = 0;
  listField.Top = kTableBoxHeight + kListGap;
  listField.Width = p;
  listField.Height = std::max(0, clientHeight - listField.Top);
  imgSplitter.Left = p;
  rtSql.Left = p + imgSplitter.Width;
  rtSql.Top = 0;
  rtSql.Width = std::max(0, Width - rtSql.Left);
  rtSql.Height = clientHeight;
}

}  // namespace tabrix
