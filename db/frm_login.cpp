#include "db/frm_login.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <exception>
#include <filesystem>

#include "db/orv_ado.h"
#include "db/sql_log.h"
#include "dialects/dialect.h"
#include "host/context.h"
#include "host/error_trap.h"
#include "platform/connection_string.h"
#include "platform/host_error.h"
#include "platform/ini_file.h"
#include "platform/recordset.h"
#include "platform/text_encoding.h"
#include "platform/text_file.h"
#include "platform/user_interface.h"

namespace tabrix {

namespace {

constexpr std::array<const char*, HistoryRow::kFieldCount> kHistoryHeader{
    "UserID", "DB", "DBType", "Provider/Driver", "Server", "Port", "Password", "ProviderText", "ConnectionString"};
// The password, provider and connection-string columns are practically hidden.
constexpr std::array<int, HistoryRow::kFieldCount> kHistoryWidths{1000, 1000, 1000, 2000, 1000, 1000, 1, 1, 1};
constexpr mode_t kSecretFileMode = 0600;

std::string today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y%m%d", &local);
  return text;
}

// A SQLite login opens an existing file only: the driver would otherwise create an empty
// database wherever a mistyped path points. The connection string's file, when it names one
// that is not there, or empty when the login can go ahead.
std::string missingSqliteFile(const std::string& connectionString) {
  auto file = connectionStringValue(connectionString, "Database");
  if (!file || file->empty() || *file == ":memory:" || file->rfind("file:", 0) == 0) return {};
  std::error_code ec;
  if (std::filesystem::exists(*file, ec)) return {};
  return *file;
}

void enable(TextBox& box, bool enabled) {
  box.Enabled = enabled;
  box.BackColor = enabled ? InputColor::Window : InputColor::ButtonFace;
}

// A saved login as the user knows it: user@server:port/database, the parts it has.
std::string describeLogin(const std::string& user, const std::string& server, const std::string& port,
                          const std::string& database) {
  std::string text = user.empty() ? "" : user + "@";
  text += server;
  if (!port.empty()) text += ":" + port;
  if (!database.empty()) text += (server.empty() && port.empty() ? "" : "/") + database;
  return text.empty() ? "（名前なし）" : text;
}

// What is wrong with the key file, for the messages.
std::string keyTrouble(const PasswordStore& passwords) {
  const std::string path = passwords.keyFilePath();
  switch (passwords.keyState()) {
    case PasswordStore::KeyState::Missing: return "パスワードの鍵ファイル「" + path + "」がありません。";
    case PasswordStore::KeyState::Damaged: {
      std::error_code ec;
      const auto size = std::filesystem::file_size(path, ec);
      return "パスワードの鍵ファイル「" + path + "」が壊れています（" +
             (ec ? std::string("読めません") : std::to_string(size) + " バイト。正しい鍵は 32 バイトです") + "）。";
    }
    case PasswordStore::KeyState::Good: break;
  }
  return "パスワードの鍵ファイル「" + path + "」では復号できません（別の環境の鍵で保存されたか、値が壊れています）。";
}

}  // namespace

std::string indexedName(int index, const std::string& name) { return std::to_string(index) + ":" + name; }

frmLogin::frmLogin(Context& context)
    : listDrivers([&context] {
        return context.connections ? context.connections->installedDrivers() : std::vector<std::string>{};
      }),
      context_(context),
      passwords_(context.session.userDataFolder) {}

std::string frmLogin::dataFile(const std::string& name) const { return context_.session.userDataFolder + "/" + name; }

void frmLogin::Form_Load() {
  Caption = "DBログイン";
  LoginInfoDelete.Caption = "削除";
  cmdOk.Caption = "ログイン";
  cmdOk.Default = true;
  cmdOk.Bold = true;
  cmdCancel.Caption = "キャンセル";
  cmdCancel.Cancel = true;
  cmdReset.Caption = "リセット";
  cmbMethod.BackColor = InputColor::Required;
  txtConnectionString.BackColor = InputColor::Required;

  // Every step stands on its own: a missing file or driver list leaves the defaults.
  const std::string& folder = context_.session.userDataFolder;
  makeFolders(folder, 0700);
  copyTemplateIfMissing(context_.resourceFolder, folder, kSettingsFileName, kSecretFileMode);
  copyTemplateIfMissing(context_.resourceFolder, folder, kHistoryFileName, kSecretFileMode);
  if (std::filesystem::exists(passwords_.keyFilePath())) makeOwnerOnly(passwords_.keyFilePath());
  try {
    upgradeLegacyPasswords(folder, passwords_);
  } catch (const std::exception&) {
  }

  cmbMethod.Clear();
  // The list's index is the type code.
  for (const Dialect* dialect : kSessionDialects) cmbMethod.AddItem(std::string(dialect->displayName));
  cmbProviderText.List.clear();
  try {
    if (listDrivers) cmbProviderText.List = listDrivers();
  } catch (const std::exception&) {
  }

  dict_.Contruct();

  warnUnreadablePasswords();

  LoginSettings saved = readLoginSettings(dataFile(kSettingsFileName), passwords_);
  if (!cmbMethod.select(saved.dbType)) cmbMethod.select(0);
  cmbMethod_Click();
  if (cmbProvider.select(saved.provider)) cmbProvider_Click();

  // Without a settings file the inputs keep the method's defaults.
  if (std::filesystem::exists(dataFile(kSettingsFileName))) {
    txtUserId.Text = saved.userId;
    txtPassword.Text = saved.password;
    txtServer.Text = saved.server;
    txtPort.Text = saved.port;
    txtDatabaseString.Text = saved.databaseString;
    cmbProviderText.Text = saved.providerText;
  }

  loginHitoryGrid.ColWidth.assign(kHistoryWidths.begin(), kHistoryWidths.end());
  fillHistoryGrid(readHistory(dataFile(kHistoryFileName)));

  rebuildConnectionString();
  if (!saved.connectionTemplate.empty()) applyConnectionTemplate(saved.connectionTemplate);
}

void frmLogin::cmbMethod_Click() {
  std::vector<const ClsConnectionInfo*> infos;
  dict_.GetConnectionInfoByDbType(static_cast<int16_t>(cmbMethod.ListIndex), infos);
  cmbProvider.Clear();
  for (const ClsConnectionInfo* info : infos)
    if (info) cmbProvider.AddItem(info->ProviderTypeDesc());
  if (cmbProvider.select(0)) applyConnectionMethod();
}

void frmLogin::cmbProvider_Click() { applyConnectionMethod(); }

void frmLogin::applyConnectionMethod() {
  current_ = &dict_.GetConnectionInfoByProvider(static_cast<int16_t>(cmbMethod.ListIndex),
                                                static_cast<int16_t>(cmbProvider.ListIndex));
  enable(txtServer, current_->IsServerEnable());
  enable(txtPort, current_->IsPortEnable());
  enable(txtUserId, current_->IsUserEnable());
  enable(txtPassword, current_->IsPasswordEnable());
  enable(txtDatabaseString, current_->IsDatabaseStringEnable());
  lblProvider.Caption = current_->ProviderLabel();
  lblDatabaseString.Caption = current_->DatabaseStringLabel();
  cmbProviderText.Text = current_->ProviderText();
  txtServer.Text = current_->Server();
  txtPort.Text = current_->Port();
  rebuildConnectionString();
}

ConnectionInputs frmLogin::inputs() const {
  return {txtDatabaseString.Text, txtUserId.Text, txtPassword.Text, txtServer.Text, txtPort.Text, cmbProviderText.Text};
}

void frmLogin::rebuildConnectionString() {
  keptTemplate_.clear();
  if (!current_) return;
  txtConnectionString.Text = buildConnectionString(current_->ConnectionString(), inputs());
}

void frmLogin::applyConnectionTemplate(const std::string& templateText) {
  keptTemplate_ = templateText;
  // A string that names its user fills the user box, so the login is saved (and later commands
  // see it) with the user it really made.
  if (txtUserId.Text.empty()) {
    for (const ConnectionAttribute& attribute : parseConnectionString(templateText)) {
      const std::string key = toLowerAscii(attribute.key);
      const std::string_view written(templateText.data() + attribute.valueBegin, attribute.end - attribute.valueBegin);
      // "{myUsername}" is the box's own placeholder, not a user.
      if ((key == "uid" || key == "user id" || key == "userid" || key == "user" || key == "username") &&
          !attribute.value.empty() && written.find("{my") == std::string_view::npos) {
        txtUserId.Text = attribute.value;
        break;
      }
    }
  }
  txtConnectionString.Text = buildConnectionString(templateText, inputs());
}

void frmLogin::refreshConnectionString() {
  if (keptTemplate_.empty())
    rebuildConnectionString();
  else
    applyConnectionTemplate(std::string(keptTemplate_));
}

void frmLogin::selectAll(TextBox& box) {
  box.SelStart = 0;
  box.SelLength = static_cast<int>(utf8Length(box.Text));
}

void frmLogin::txtConnectionString_GotFocus() {
  StatusBarDetails = "画面で設定できないプロパティがあったら直接接続文字列を変更してください。";
}

void frmLogin::txtPassword_KeyPress(int keyAscii) {
  if (keyAscii == kEnterKey) cmdOk_Click();
}

void frmLogin::fillHistoryGrid(const std::vector<HistoryRow>& rows) {
  loginHitoryGrid.Cells.clear();
  loginHitoryGrid.Cells.emplace_back(kHistoryHeader.begin(), kHistoryHeader.end());
  for (const HistoryRow& row : rows) loginHitoryGrid.Cells.emplace_back(row.fields.begin(), row.fields.end());
  loginHitoryGrid.Row = loginHitoryGrid.RowSel = 0;
}

std::vector<HistoryRow> frmLogin::historyRowsOfGrid() const {
  std::vector<HistoryRow> rows;
  for (size_t r = 1; r < loginHitoryGrid.Cells.size(); ++r) {
    HistoryRow row;
    for (size_t c = 0; c < HistoryRow::kFieldCount && c < loginHitoryGrid.Cells[r].size(); ++c)
      row.fields[c] = loginHitoryGrid.Cells[r][c];
    rows.push_back(std::move(row));
  }
  return rows;
}

void frmLogin::loginHitoryGrid_Click() {
  int r = loginHitoryGrid.Row;
  if (r < 1 || r >= loginHitoryGrid.Rows()) return;
  const std::vector<std::string>& f = loginHitoryGrid.Cells[static_cast<size_t>(r)];
  auto field = [&](HistoryRow::Field i) { return i < f.size() ? f[i] : std::string(); };
  txtUserId.Text = field(HistoryRow::kUserId);
  txtDatabaseString.Text = field(HistoryRow::kDb);
  if (cmbMethod.select(leadingIndex(field(HistoryRow::kDbType)))) cmbMethod_Click();
  if (cmbProvider.select(leadingIndex(field(HistoryRow::kProvider)))) cmbProvider_Click();
  txtServer.Text = field(HistoryRow::kServer);
  txtPort.Text = field(HistoryRow::kPort);
  txtPassword.Text = passwords_.reveal(field(HistoryRow::kPassword));
  cmbProviderText.Text = field(HistoryRow::kProviderText);
  rebuildConnectionString();
  if (!field(HistoryRow::kConnectionTemplate).empty()) applyConnectionTemplate(field(HistoryRow::kConnectionTemplate));
  StatusBarDetails = "右クリックで選択された行の削除ができます。";
}

void frmLogin::LoginInfoDelete_Click() {
  FlexGrid& grid = loginHitoryGrid;
  if (grid.Row < 1 || grid.Row >= grid.Rows()) return;
  int first = std::max(1, std::min(grid.Row, grid.RowSel));
  int last = std::min(grid.Rows() - 1, std::max(grid.Row, grid.RowSel));
  std::vector<HistoryRow> shown = historyRowsOfGrid();
  std::vector<HistoryRow> deleted(shown.begin() + (first - 1), shown.begin() + last);
  // The file is read again under its lock: logins another run saved since the grid was filled stay.
  // A row is the same login when all but its password match (a legacy password is stored anew).
  auto sameLogin = [](const HistoryRow& a, const HistoryRow& b) {
    for (size_t i = 0; i < HistoryRow::kFieldCount; ++i)
      if (i != HistoryRow::kPassword && a.fields[i] != b.fields[i]) return false;
    return true;
  };
  std::vector<HistoryRow> rows = tabrix::updateHistory(
      dataFile(kHistoryFileName),
      [&](std::vector<HistoryRow>& saved) {
        for (const HistoryRow& gone : deleted) {
          auto it = std::find_if(saved.begin(), saved.end(), [&](const HistoryRow& r) { return sameLogin(r, gone); });
          if (it != saved.end()) saved.erase(it);
        }
      },
      passwords_);
  fillHistoryGrid(rows);
  grid.Row = grid.RowSel = std::min(first, grid.Rows() - 1);
}

LoginSettings frmLogin::currentInputs() const {
  LoginSettings s{txtUserId.Text,   txtPassword.Text,    txtDatabaseString.Text, txtServer.Text,
                  txtPort.Text,     cmbMethod.ListIndex, cmbProvider.ListIndex,  cmbProviderText.Text};
  // A string given or edited by hand is kept, so the next login can use it again.
  if (current_ && txtConnectionString.Text != buildConnectionString(current_->ConnectionString(), inputs())) {
    std::string password;
    s.connectionTemplate = connectionTemplateOf(txtConnectionString.Text, password);
    if (!password.empty()) s.password = password;
  }
  return s;
}

void frmLogin::saveSettings() {
  LoginSettings s = currentInputs();
  if (!savePassword_) s.password.clear();
  writeLoginSettings(dataFile(kSettingsFileName), s, passwords_);
}

void frmLogin::cmdReset_Click() {
  txtUserId.Text.clear();
  txtDatabaseString.Text.clear();
  txtServer.Text.clear();
  txtPort.Text.clear();
  txtPassword.Text.clear();
  cmbProviderText.Text.clear();
  if (cmbMethod.select(0)) cmbMethod_Click();
  if (cmbProvider.select(0)) cmbProvider_Click();
  saveSettings();
}

void frmLogin::cmdCancel_Click() { Closed = true; }

void frmLogin::updateHistory() {
  std::string typeIndex = std::to_string(cmbMethod.ListIndex);
  std::string methodIndex = std::to_string(cmbProvider.ListIndex);
  LoginSettings record = currentInputs();
  std::string stored = savePassword_ ? passwords_.protect(record.password) : std::string();
  // The file is read again under its lock, so logins saved by a run beside this one are kept.
  auto change = [&](std::vector<HistoryRow>& rows) {
    bool matched = false;
    for (HistoryRow& row : rows) {
      const auto& f = row.fields;
      if (f[HistoryRow::kUserId] == txtUserId.Text && f[HistoryRow::kDb] == txtDatabaseString.Text &&
          std::to_string(leadingIndex(f[HistoryRow::kDbType])) == typeIndex &&
          std::to_string(leadingIndex(f[HistoryRow::kProvider])) == methodIndex &&
          f[HistoryRow::kServer] == txtServer.Text && f[HistoryRow::kProviderText] == cmbProviderText.Text &&
          f[HistoryRow::kPort] == txtPort.Text) {
        row.fields[HistoryRow::kPassword] = stored;
        row.fields[HistoryRow::kConnectionTemplate] = record.connectionTemplate;
        matched = true;
      }
    }
    if (!matched)
      rows.push_back({{txtUserId.Text, txtDatabaseString.Text, indexedName(cmbMethod.ListIndex, cmbMethod.Text),
                       indexedName(cmbProvider.ListIndex, cmbProvider.Text), txtServer.Text, txtPort.Text, stored,
                       cmbProviderText.Text, record.connectionTemplate}});
  };
  fillHistoryGrid(tabrix::updateHistory(dataFile(kHistoryFileName), change, passwords_));
}

void frmLogin::loadReservedWords() {
  std::string name = keywordFileName(cmbMethod.ListIndex);
  if (name.empty()) return;
  copyTemplateIfMissing(context_.resourceFolder, context_.session.userDataFolder, name);
  context_.session.reservedWords = readKeywordFile(dataFile(name));
}

void frmLogin::cmdOk_Click() {
  SessionState& state = context_.session;
  TrapRules rules;
  // A failed login leaves no session behind.
  rules.afterFailure = [&] { state.currentSession.reset(); };
  // A question nobody can answer (the key file to replace) ends the run as such.
  rules.passUnansweredQuestion = true;
  trapErrors(context_, "frmLogin.cmdOk_Click", [&] {
    std::string dayFolder = state.userDataFolder + "/sqllog/" + today();
    state.sqlLogFolder = dayFolder;
    createSqlLogFolder(dayFolder);

    if (txtConnectionString.Text.empty()) {
      context_.ui->showMessage({"接続文字列が入力されていません。", MessageButtons::Ok, MessageIcon::None, "ログイン"});
      ActiveControl = "txtDummy";  // a hidden input that presses "ログイン" on Enter
      return;
    }

    const auto dbType = static_cast<udDbConnType>(cmbMethod.ListIndex);
    std::string connectionString = txtConnectionString.Text;
    if (dialectOf(dbType).databaseIsFile) {
      if (std::string missing = missingSqliteFile(connectionString); !missing.empty()) {
        context_.ui->showMessage({"SQLite のデータベースファイル「" + missing +
                                      "」がありません。\r\nパスを確かめてください（新しいデータベースは作成しません）。",
                                  MessageButtons::Ok, MessageIcon::Error, "ログイン"});
        // As any failed login: the previous session ends too.
        if (state.currentSession) state.currentSession->closeDb();
        state.currentSession.reset();
        return;
      }
      // The driver's own guard, for a file that goes away before it opens.
      connectionString = setConnectionStringValue(connectionString, "NoCreat", "1");
    }

    // The previous session ends here.
    if (state.currentSession) state.currentSession->closeDb();
    state.currentSession = std::make_shared<ORVAdo>(context_);
    bool connected =
        state.currentSession->Initialize(connectionString, txtUserId.Text, txtPassword.Text, dbType);
    if (!connected) {
      state.currentSession.reset();
    } else {
      askBeforeReplacingDamagedKey();
      saveSettings();
      updateHistory();
      loadReservedWords();
      Closed = true;
    }
    copyTemplateIfMissing(context_.resourceFolder, state.userDataFolder, kQuerySqlFileName, kSecretFileMode);
    // The browser's lists belong to the previous connection; it is made anew when next opened.
    if (state.tableBrowserWindow) state.tableBrowserWindow.reset();
  }, rules);
}

// A saved password that cannot be read would otherwise become an empty one without a word: the
// user is told which saved logins lose theirs and how to get them back.
void frmLogin::warnUnreadablePasswords() {
  std::vector<std::string> affected;
  const std::string settingsPath = dataFile(kSettingsFileName);
  if (!passwords_.canReveal(readIniKey(settingsPath, "DB", "password").value_or(""))) {
    LoginSettings last = readLoginSettings(settingsPath, passwords_);
    affected.push_back("前回のログイン（" + std::string(kSettingsFileName) + "）：" +
                       describeLogin(last.userId, last.server, last.port, last.databaseString));
  }
  std::vector<HistoryRow> rows = readHistory(dataFile(kHistoryFileName));
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& f = rows[i].fields;
    if (!passwords_.canReveal(f[HistoryRow::kPassword]))
      affected.push_back("ログイン履歴 " + std::to_string(i + 1) + "：" +
                         describeLogin(f[HistoryRow::kUserId], f[HistoryRow::kServer], f[HistoryRow::kPort],
                                       f[HistoryRow::kDb]));
  }
  const bool damaged = passwords_.keyState() == PasswordStore::KeyState::Damaged;
  if (affected.empty() && !damaged) return;
  std::string text = keyTrouble(passwords_);
  if (affected.empty()) {
    text += "\r\n保存されたパスワードはありません。";
  } else {
    text += "\r\n次の保存済みログインのパスワードは読めません：";
    for (const std::string& login : affected) text += "\r\n  " + login;
    text += "\r\nログインするときにパスワードを入力し直してください（環境変数 TABRIX_PASSWORD でも指定できます）。"
            "空のパスワードでのログインはしません。";
  }
  if (damaged)
    text += "\r\n壊れた鍵ファイルは、パスワードを保存するときに確認してから置き換えます。";
  else
    text += "\r\nログインに成功すると、パスワードを新しい鍵で保存し直します。";
  context_.ui->showMessage({text, MessageButtons::Ok, MessageIcon::Exclamation, "ログイン"});
}

// Saving a password needs a key; a damaged key file is replaced only when the user says so,
// since the file may still be the one the saved passwords need (a copy gone wrong, a disk fault).
void frmLogin::askBeforeReplacingDamagedKey() {
  if (!savePassword_ || passwords_.canProtect() || currentInputs().password.empty()) return;
  Answer answer = context_.ui->showMessage(
      {keyTrouble(passwords_) +
           "\r\n新しい鍵を作って置き換え、パスワードを保存しますか？置き換えると、今の鍵ファイルで保存された"
           "パスワードは読めなくなります。\r\n（いいえ：鍵ファイルはそのままにし、今回のパスワードは保存しません）",
       MessageButtons::YesNo, MessageIcon::Question, "ログイン"});
  if (answer == Answer::Yes)
    passwords_.allowReplacingDamagedKey();
  else
    savePassword_ = false;
}

void frmLogin::ImageHelp_Click() {
  context_.ui->openDocument(context_.resourceFolder + "/" + kConnectionHelpFileName);
}

void frmLogin::lblCopyright_Click() {
  context_.ui->showMessage({"Tabrix " TABRIX_VERSION, MessageButtons::Ok, MessageIcon::Information, "Tabrix"});
}

}  // namespace tabrix
