#pragma once

// The login dialog "DBログイン" drawn over its presenter: the database type and connection
// method, the inputs, the connection string, and the grid of saved logins (its menu deletes
// rows). Modal: the command that needed a session waits for it.

#include <QDialog>

#include "db/frm_login.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tabrix {

class SettingsStore;

class LoginView : public QDialog {
  Q_OBJECT

 public:
  // The presenter is loaded (Form_Load) and shown as it is.
  LoginView(frmLogin& form, SettingsStore* settings, QWidget* parent = nullptr);
  ~LoginView() override;

  frmLogin& form() { return form_; }
  QComboBox* typeBox() const { return method_; }
  QComboBox* methodBox() const { return provider_; }
  QLineEdit* databaseInput() const { return database_; }
  QLineEdit* userInput() const { return user_; }
  QLineEdit* passwordInput() const { return password_; }
  QLineEdit* connectionStringInput() const { return connectionString_; }
  QTableWidget* historyGrid() const { return history_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }

 protected:
  void reject() override;

 private:
  // Copies what the user changed into the presenter, runs a handler, shows the outcome.
  template <class Handler>
  void act(Handler handler, int closedResult = QDialog::Accepted);
  void pullAll();
  void pushAll();

  frmLogin& form_;
  SettingsStore* settings_;
  QComboBox* method_;
  QComboBox* provider_;
  QLabel* providerLabel_;
  QComboBox* providerText_;
  QLineEdit* server_;
  QLineEdit* port_;
  QLabel* databaseLabel_;
  QLineEdit* database_;
  QLineEdit* user_;
  QLineEdit* password_;
  QLineEdit* connectionString_;
  QTableWidget* history_;
  QPushButton* reset_;
  QPushButton* cancel_;
  QPushButton* ok_;
  QLabel* status_;
};

// Restores and keeps a dialog's place in the settings store under its name.
void restoreDialogGeometry(QWidget& dialog, SettingsStore* settings, const char* name);
void rememberDialogGeometry(const QWidget& dialog, SettingsStore* settings, const char* name);

}  // namespace tabrix
