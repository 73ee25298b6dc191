/*
 * Drives the login form from parsed command-line options the way a user would: load it, fill its
 * inputs, press OK, then judge success by whether the context holds a session. Listing the
 * history, deleting rows and logging in with a saved row are separate modes, each refused
 * alongside another mode or connection inputs. The password comes from the environment variable,
 * else the saved input, else the prompt.
 */
#include "app/login_command.h"

#include "app/command_options.h"

#include <charconv>
#include <cstdlib>
#include <ostream>

#include "dialects/dialect.h"
#include "db/frm_login.h"
#include "host/context.h"
#include "host/db_session.h"
#include "platform/connection_string.h"
#include "platform/terminal/terminal_ui.h"
#include "platform/user_interface.h"

namespace tabrix {

namespace {

// A variable that is set but empty still counts: it gives an empty password and the prompt is
// skipped.
std::optional<std::string> passwordFromEnvironment() {
  const char* value = std::getenv(kPasswordVariable);
  if (!value) return std::nullopt;
  return std::string(value);
}

// A saved login needs a password when its method takes one or its saved connection string has
// a place for one.
bool methodTakesPassword(const frmLogin& form) {
  return (form.currentMethod() && form.currentMethod()->IsPasswordEnable()) || form.templateTakesPassword();
}

// The password input: the environment first, else the one already there when `keepSaved`,
// else the prompt when the login needs one.
void fillPassword(frmLogin& form, bool needed, bool keepSaved, const PasswordPrompt& prompt) {
  if (auto fromEnvironment = passwordFromEnvironment()) {
    form.txtPassword.Text = *fromEnvironment;
  } else if (!(keepSaved && !form.txtPassword.Text.empty())) {
    form.txtPassword.Text.clear();
    if (needed && prompt) {
      std::string who = form.txtUserId.Text.empty() ? "" : "（" + form.txtUserId.Text + "）";
      const std::string question = "パスワード" + who + "：";
      // A login with an empty password in place of the one nobody typed is never tried.
      auto typed = prompt(question);
      if (!typed) throw QuestionUnanswered(question);
      form.txtPassword.Text = *typed;
    }
  }
  // Called on every branch, after the password input has taken its final value.
  form.refreshConnectionString();
}

bool loggedIn(const Context& context) { return static_cast<bool>(context.session.currentSession); }

void printHistory(const frmLogin& form, std::ostream& out) {
  const FlexGrid& grid = form.loginHitoryGrid;
  for (int r = 0; r < grid.Rows(); ++r) {
    out << (r == 0 ? std::string("No") : std::to_string(r));
    const auto& cells = grid.Cells[static_cast<size_t>(r)];
    for (size_t c = 0; c < cells.size(); ++c) {
      // Row 0 is the header; only non-empty password cells are masked, so an empty cell still
      // shows that none was saved.
      bool secret = r > 0 && c == HistoryRow::kPassword && !cells[c].empty();
      out << '\t' << (secret ? "****" : cells[c]);
    }
    out << '\n';
  }
}

// Puts the options into the dialog's inputs; false with the reason in `err` on wrong usage.
bool applyOptions(frmLogin& form, const LoginOptions& o, std::ostream& err) {
  // A connection string alone is refused; the database type has to be given with it.
  if (o.connect && !o.dbType) {
    err << "--connect には --db-type も指定してください。\n";
    return false;
  }
  if (o.dbType) {
    auto type = dbTypeFromName(*o.dbType);
    if (!type || !form.cmbMethod.select(*type)) {
      err << "DBタイプ「" << *o.dbType << "」はありません（oracle, db2, mysql, sybase, postgresql, sqlserver, sqlite）。\n";
      return false;
    }
    form.cmbMethod_Click();
  }
  if (o.method) {
    std::string method = *o.method;
    // With a dash, as in "5-12", the part before it selects the type entry (5) and the rest the
    // provider entry (12); without one, the whole value is the provider index.
    if (size_t dash = method.find('-'); dash != std::string::npos) {
      auto type = parseNumber(method.substr(0, dash));
      // When --db-type was also given, the number must equal the type it already selected, or the
      // option is refused.
      if (!type || (o.dbType && *type != form.cmbMethod.ListIndex) || !form.cmbMethod.select(*type)) {
        err << "接続タイプ「" << *o.method << "」はありません。\n";
        return false;
      }
      form.cmbMethod_Click();
      method = method.substr(dash + 1);
    }
    auto index = parseNumber(method);
    if (!index || !form.cmbProvider.select(*index)) {
      err << "接続タイプ「" << *o.method << "」はありません。\n";
      return false;
    }
    form.cmbProvider_Click();
  }
  if (o.server) form.txtServer.Text = *o.server;
  if (o.port) form.txtPort.Text = *o.port;
  if (o.database) form.txtDatabaseString.Text = *o.database;
  if (o.user) form.txtUserId.Text = *o.user;
  if (o.provider) form.cmbProviderText.Text = *o.provider;
  return true;
}

// The line that says whom the login is for and where it went; the password never shows.
void tellLoggedIn(const Context& context, const frmLogin& form, std::ostream& err) {
  std::string text = "ログインしました：";
  if (context.session.currentSession) text += std::string(dbTypeName(context.session.currentSession->DbType()));
  if (!form.txtUserId.Text.empty()) text += "、ユーザ「" + form.txtUserId.Text + "」";
  text += "、接続文字列「" + maskConnectionPasswords(form.txtConnectionString.Text) + "」。";
  text += "ログイン情報を " + context.session.userDataFolder + " に保存しました。";
  err << visibleControls(text) << "\n";
}

// The template is applied after the inputs and password are set, just before OK; exit status 1
// when no session exists afterwards.
int finishLogin(Context& context, frmLogin& form, const std::optional<std::string>& connectTemplate, std::ostream& err) {
  if (connectTemplate)
    form.applyConnectionTemplate(*connectTemplate);
  form.cmdOk_Click();
  if (!loggedIn(context)) return 1;
  tellLoggedIn(context, form, err);
  return 0;
}

}  // namespace

int runLoginCommand(Context& context, const LoginOptions& options, const PasswordPrompt& prompt, std::ostream& out,
                    std::ostream& err) {
  // At most one of the three modes, and none mixed with connection inputs; for example --use 2
  // with --server counts one mode plus inputs and exits with 2.
  int modes = (options.history ? 1 : 0) + (options.use ? 1 : 0) + (options.deleteRows ? 1 : 0);
  if (modes > 1 || (modes == 1 && options.hasLoginInputs())) {
    err << "--history、--use、--delete は一つだけ、接続の指定なしで使ってください。\n";
    return 2;
  }
  frmLogin form(context);
  form.Form_Load();
  // Grid row 0 holds the headers, so saved logins number Rows() minus one; a grid of 4 rows has 3.
  int savedRows = form.loginHitoryGrid.Rows() - 1;

  if (options.history) {
    printHistory(form, out);
    return 0;
  }
  if (options.deleteRows) {
    auto range = parseRowRange(*options.deleteRows, savedRows);
    if (!range) {
      err << "削除する行「" << *options.deleteRows << "」がありません（1～" << savedRows << "）。\n";
      return 2;
    }
    form.loginHitoryGrid.Row = range->first;
    form.loginHitoryGrid.RowSel = range->second;
    form.LoginInfoDelete_Click();
    // The count comes from how far the grid shrank; if it did not shrink, 0 is reported.
    const int deleted = form.loginHitoryGrid.Rows() - 1 < savedRows ? savedRows - (form.loginHitoryGrid.Rows() - 1) : 0;
    err << "ログイン履歴から " << deleted << " 行を削除しました（残り " << form.loginHitoryGrid.Rows() - 1 << " 行）。\n";
    return 0;
  }
  if (options.use) {
    if (savedRows == 0) {
      err << "ログイン履歴がありません（--use " << *options.use << "）。\n";
      return 2;
    }
    if (*options.use < 1 || *options.use > savedRows) {
      err << "ログイン履歴の " << *options.use << " 行目がありません（1～" << savedRows << "）。\n";
      return 2;
    }
    // Row and RowSel both point at the chosen row before its click handler runs; the saved
    // password is then kept because keepSaved is true.
    form.loginHitoryGrid.Row = form.loginHitoryGrid.RowSel = *options.use;
    form.loginHitoryGrid_Click();
    fillPassword(form, methodTakesPassword(form), true, prompt);
    return finishLogin(context, form, std::nullopt, err);
  }
  if (!options.hasLoginInputs()) {
    fillPassword(form, methodTakesPassword(form), true, prompt);
    return finishLogin(context, form, std::nullopt, err);
  }
  if (!applyOptions(form, options, err)) return 2;
  // With --connect, a password is asked for only when the string holds the {myPassword}
  // placeholder; otherwise the selected method decides. A saved password is not kept on this path.
  bool needed = options.connect ? options.connect->find("{myPassword}") != std::string::npos : methodTakesPassword(form);
  fillPassword(form, needed, false, prompt);
  return finishLogin(context, form, options.connect, err);
}

// The same steps as a bare login command, without the success message or an exit status.
bool loginFromSavedInputs(Context& context, const PasswordPrompt& prompt) {
  frmLogin form(context);
  form.Form_Load();
  fillPassword(form, methodTakesPassword(form), true, prompt);
  form.cmdOk_Click();
  return loggedIn(context);
}

}  // namespace tabrix
