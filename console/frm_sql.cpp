/*
 * Drives the SQL window: Form_Load builds the menus and loads the remembered text into rtSql, and
 * run passes that text to the runner with the workbook handed in through setWorkbook. After a run
 * the text is logged to the current session, saved, and the window unloaded. Form_Unload saves the
 * text and restores the owner that Form_Load replaced with the host window. The stop menu only
 * sets loadCancelRequested, which Form_Load and run clear before they start. Formatting replaces
 * the text with formatSqlText's output, using CR LF line breaks.
 */
#include "console/frm_sql.h"

#include <atomic>
#include <sstream>

#include "console/format_sql.h"
#include "db/orv_ado.h"
#include "host/connect.h"
#include "host/error_trap.h"
#include "host/orv_common.h"
#include "platform/host_error.h"
#include "platform/file_lock.h"
#include "platform/text_encoding.h"
#include "platform/text_file.h"
#include "platform/user_interface.h"

namespace tabrix {

namespace {

constexpr const char* kOperationName = "SQL実行";

// Each window takes a distinct handle from a process-wide atomic counter; the post-increment hands
// out the value before the step.
intptr_t nextWindowHandle() {
  static std::atomic<intptr_t> next{0x20000};
  return next++;
}

// An empty text also counts as blank, since find_first_not_of finds nothing in it.
bool isBlankText(const std::string& text) {
  return text.find_first_not_of(" \t\r\n\f\v") == std::string::npos;
}

// The remembered text: its lines joined, each followed by CR LF, the last CR LF dropped.
std::string joinLines(const std::string& content) {
  std::string joined;
  std::istringstream in(content);
  std::string line;
  // For example "a\r\nb\n" gives "a" and "b", then "a\r\nb\r\n", and the final trim leaves
  // "a\r\nb"; empty content stays empty.
  while (std::getline(in, line)) {
    // getline splits on LF only, so the CR of a CR LF line is dropped here and files with either
    // ending give the same text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    joined += line + kCrLf;
  }
  // The size check keeps the trim away from an empty result.
  if (joined.size() >= 2) joined.resize(joined.size() - 2);
  return joined;
}

}  // namespace

frmSql::frmSql(Connect& connect, StatementRunner runner)
    : connect_(connect), runner_(std::move(runner)), handle_(nextWindowHandle()) {
  rtSql.FontName = "ＭＳ ゴシック";
  rtSql.FontSize = 12;
}

frmSql::~frmSql() = default;

const Context& frmSql::context() const { return connect_.context(); }

std::string frmSql::querySqlPath() const {
  return connect_.context().session.userDataFolder + "/QuerySql.djs";
}

void frmSql::showFailure(const std::string& description) {
  connect_.context().ui->showMessage({description, MessageButtons::Ok, MessageIcon::Error, "Tabrix"});
}

void frmSql::showModeless() {
  // Form_Load runs once until Form_Unload clears Loaded; Form_Activate runs on every show.
  if (!Loaded) Form_Load();
  Visible = true;
  Form_Activate();
}

void frmSql::Form_Load() {
  Loaded = true;
  // The owner is kept so that Form_Unload can put it back; a zero host window leaves it unchanged.
  previousOwner_ = owner_;
  if (hostWindow_) owner_ = hostWindow_;
  mnuSql = {"SQL実行", "", true};
  menuRun = {"実行(&R)", "Ctrl+R", true};
  // Whether a handler is set is read only here, so sqlPlanHandler and costHandler must be set
  // before Form_Load to enable their items.
  menuSqlPlan = {"実行計画(&P)", "Ctrl+P", static_cast<bool>(sqlPlanHandler)};
  mnuCost = {"SQLコスト分析", "Ctrl+O", static_cast<bool>(costHandler)};
  mnuFormat = {"SQL整形(&F)", "Ctrl+F", true};
  menuStop = {"中止(&C)", "", true};
  menuHelp = {"ヘルプ(&H)", "", true};
  connect_.context().session.loadCancelRequested = false;
  try {
    auto content = readTextFile(querySqlPath());
    // A missing result becomes a not-found error, so it goes through the same catch that clears
    // the text and shows the failure.
    if (!content) throw host_errors::fileNotFound(querySqlPath());
    rtSql.Text = joinLines(*content);
  } catch (const std::exception& e) {
    rtSql.Text.clear();
    showFailure(e.what());
  }
  Form_Resize();
}

void frmSql::Form_Activate() {
  // A dry run only shows its statements: it needs no session, and a login it could not make
  // would be reported as a failure of a run that did all it was asked.
  if (connect_.context().options.dryRun) return;
  try {
    // A failure to get a session is shown rather than thrown, so the window still opens.
    connect_.requireSession(true);
  } catch (const std::exception& e) {
    showFailure(e.what());
  }
}

void frmSql::Form_Resize() {
  // The size is clamped before the text box is placed: 9000 by 6000 gives a box of 8820 by 5150,
  // and the minimum height of 1000 still leaves 150.
  if (Width < kMinWidth) Width = kMinWidth;
  if (Height < kMinHeight) Height = kMinHeight;
  rtSql.Left = 10;
  rtSql.Top = 10;
  rtSql.Height = Height - 850;
  rtSql.Width = Width - 180;
}

void frmSql::rtSql_KeyDown(int KeyCode, int Shift) {
  // Only Ctrl+A with no other modifier selects the whole text; the length is counted with
  // utf8Length, not the byte size.
  if (KeyCode != kKeyA || Shift != kShiftCtrl) return;
  rtSql.SelStart = 0;
  rtSql.SelLength = static_cast<int>(utf8Length(rtSql.Text));
  rtSql.HasFocus = true;
}

void frmSql::saveText() {
  const std::string path = querySqlPath();
  makeFolders(path.substr(0, path.rfind('/')));
  FileLock lock = lockForUpdate(path);
  // The trailing "\n" is dropped again by joinLines on the next load, so the text survives save
  // and reload unchanged.
  writeFileAtomically(path, rtSql.Text + "\n", 0600);
}

void frmSql::Form_Unload() {
  // A second unload neither saves again nor restores the owner twice.
  if (!Loaded) return;
  try {
    saveText();
  } catch (const std::exception& e) {
    showFailure(e.what());
  }
  owner_ = previousOwner_;
  // The workbook is dropped, so a later run needs setWorkbook again or it raises objectNotSet.
  workbook_ = nullptr;
  Loaded = false;
  Visible = false;
}

bool frmSql::run() {
  Context& context = connect_.context();
  context.session.loadCancelRequested = false;
  // A blank text returns false before the workbook is checked.
  if (isBlankText(rtSql.Text)) {
    context.ui->showMessage({"SQL文を入力してください。", MessageButtons::Ok, MessageIcon::Information, "Tabrix"});
    return false;
  }
  if (!workbook_) throw host_errors::objectNotSet();
  // When the runner raises, nothing below runs: the text is neither logged nor saved, and the
  // window stays open.
  runner_(rtSql.Text, *workbook_);
  if (context.session.currentSession) context.session.currentSession->WriteLog(rtSql.Text);
  saveText();
  // After a run that succeeds, the window closes and its workbook is cleared.
  Form_Unload();
  context.ui->showMessage({"SQLを実行しました。", MessageButtons::Ok, MessageIcon::Information, "Tabrix"});
  return true;
}

void frmSql::menuRun_Click() {
  // A stop ends the run here: the window stays open for the next one.
  TrapRules rules;
  rules.endStop = true;
  // The result of run is dropped; a blank text has already been reported inside it.
  trapErrors(connect_.context(), kOperationName, [&] { run(); }, rules);
}

void frmSql::menuStop_Click() { connect_.context().session.loadCancelRequested = true; }

void frmSql::menuHelp_Click() {
  Context& context = connect_.context();
  const std::string path = context.resourceFolder + "/SqlHelp.txt";
  if (!context.ui->openDocument(path)) showFailure("ヘルプを開けません：" + path);
}

void frmSql::menuSqlPlan_Click() {
  // Does nothing while no handler is set.
  if (sqlPlanHandler) sqlPlanHandler(*this);
}

void frmSql::mnuCost_Click() {
  if (costHandler) costHandler(*this);
}

}  // namespace tabrix

namespace tabrix {

void frmSql::formatSqlWindowText() {
  Context& context = connect_.context();
  trapErrors(context, "SQLﾌｫｰﾏｯﾄ", [&] {
    SqlLayout layout;
    layout.lineBreak = kCrLf;
    // The assignment happens only if formatSqlText returns, so a failure caught by trapErrors
    // leaves the text untouched.
    rtSql.Text = formatSqlText(rtSql.Text, *context.ui, layout);
  });
}

}  // namespace tabrix
