#pragma once

#include <functional>
#include <string>
#include <vector>

#include "db/cls_connection_info_dict.h"
#include "host/controls.h"
#include "db/login_files.h"
#include "db/password_store.h"

namespace tabrix {

struct Context;

// The login dialog "DBログイン": the only place a database session is made. A front end
// draws the controls below and calls the handlers as the user acts; the command line fills
// the controls from its options and calls cmdOk_Click. The dialog is loaded anew each time
// (construct, Form_Load) and is done when `Closed` turns true.
class frmLogin {
 public:
  explicit frmLogin(Context& context);

  // Controls.
  std::string Caption;
  ComboBox cmbMethod;        // database type, index = DbType
  ComboBox cmbProvider;      // connection method of the type
  ComboBox cmbProviderText;  // provider/driver; its list holds the installed ODBC drivers
  Label lblProvider;
  Label lblDatabaseString;
  TextBox txtServer;
  TextBox txtPort;
  TextBox txtDatabaseString;
  TextBox txtUserId;
  TextBox txtPassword;  // shown as "*"
  TextBox txtConnectionString;
  CommandButton cmdReset;
  CommandButton cmdCancel;
  CommandButton cmdOk;
  FlexGrid loginHitoryGrid;
  MenuItem LoginInfoDelete;
  std::string StatusBarDetails;
  std::string ActiveControl;  // the control that has the focus
  bool Closed = false;

  // Handlers.
  void Form_Load();
  void cmbMethod_Click();    // the type changed
  void cmbProvider_Click();  // the method changed
  // Leaving an input rebuilds the connection string.
  void cmbProviderText_LostFocus() { rebuildConnectionString(); }
  void txtDatabaseString_LostFocus() { rebuildConnectionString(); }
  void txtServer_LostFocus() { rebuildConnectionString(); }
  void txtPort_LostFocus() { rebuildConnectionString(); }
  void txtUserId_LostFocus() { rebuildConnectionString(); }
  void txtPassword_LostFocus() { rebuildConnectionString(); }
  void txtUserId_GotFocus() { selectAll(txtUserId); }
  void txtPassword_GotFocus() { selectAll(txtPassword); }
  void txtConnectionString_GotFocus();
  void txtPassword_KeyPress(int keyAscii);  // Enter presses "ログイン"
  void loginHitoryGrid_Click();               // choose the current row
  void LoginInfoDelete_Click();               // "削除" of the grid's menu
  void cmdReset_Click();
  void cmdCancel_Click();
  void cmdOk_Click();
  void ImageHelp_Click();
  void lblCopyright_Click();

  // The catalogue and the method the inputs belong to.
  const ClsConnectionInfoDict& connectionInfos() const { return dict_; }
  const ClsConnectionInfo* currentMethod() const { return current_; }
  void rebuildConnectionString();
  // The connection string from a saved template, the inputs put in.
  void applyConnectionTemplate(const std::string& templateText);
  // The connection string again from where it came: the kept template, else the method's.
  void refreshConnectionString();
  // True when the saved connection string in use has a place for the password.
  bool templateTakesPassword() const { return keptTemplate_.find("{myPassword}") != std::string::npos; }
  ConnectionInputs inputs() const;

  // Where the installed ODBC drivers come from; tests give their own.
  std::function<std::vector<std::string>()> listDrivers;

  static constexpr int kEnterKey = 13;

 private:
  void applyConnectionMethod();
  void fillHistoryGrid(const std::vector<HistoryRow>& rows);
  std::vector<HistoryRow> historyRowsOfGrid() const;
  LoginSettings currentInputs() const;
  void saveSettings();
  void updateHistory();
  void warnUnreadablePasswords();
  void askBeforeReplacingDamagedKey();
  void loadReservedWords();
  void selectAll(TextBox& box);
  std::string dataFile(const std::string& name) const;

  Context& context_;
  PasswordStore passwords_;
  ClsConnectionInfoDict dict_;
  const ClsConnectionInfo* current_ = nullptr;
  std::string keptTemplate_;  // the saved string in use until an input is left
  bool savePassword_ = true;  // false once the user keeps a damaged key: the login is saved without it
};

// The "DBType" and "Provider/Driver" fields of a history line: "5:SQL Server".
std::string indexedName(int index, const std::string& name);

}  // namespace tabrix
