/*
 * Builds the modal login dialog over a frmLogin presenter and keeps dialog geometry in the
 * settings store. Every user action goes through act: pullAll copies the widgets into the
 * presenter, the handler runs, pushAll shows the result, and the dialog ends once the presenter
 * sets Closed. The result is Accepted by default and Rejected for Cancel, Esc and the close box.
 * The constructor pushes the presenter's state, gives focus to the control the presenter names,
 * and restores the saved geometry; the destructor stores it again.
 */
#include "gui/login_view.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <map>

#include "gui/control_binding.h"
#include "platform/settings_store.h"

namespace tabrix {

namespace {

// Every dialog shares this one section and is told apart by the name passed in.
constexpr const char* kGeometrySection = "DesktopDialogs";

}  // namespace

void restoreDialogGeometry(QWidget& dialog, SettingsStore* settings, const char* name) {
  if (!settings) return;
  // A missing or empty stored value decodes to an empty array, and then the dialog keeps the size
  // it already has.
  const QByteArray geometry = QByteArray::fromBase64(QByteArray::fromStdString(settings->get(kGeometrySection, name)));
  if (!geometry.isEmpty()) dialog.restoreGeometry(geometry);
}

void rememberDialogGeometry(const QWidget& dialog, SettingsStore* settings, const char* name) {
  // With no settings store nothing is saved; otherwise the geometry is stored as base64 text.
  if (settings) settings->set(kGeometrySection, name, dialog.saveGeometry().toBase64().toStdString());
}

LoginView::LoginView(frmLogin& form, SettingsStore* settings, QWidget* parent)
    : QDialog(parent), form_(form), settings_(settings) {
  setObjectName(QStringLiteral("frmLogin"));
  method_ = new QComboBox(this);
  provider_ = new QComboBox(this);
  providerLabel_ = new QLabel(this);
  providerText_ = new QComboBox(this);
  // Being editable lets the user type a provider that is not in the list; that text is picked up
  // through the line edit's editingFinished.
  providerText_->setEditable(true);
  server_ = new QLineEdit(this);
  port_ = new QLineEdit(this);
  databaseLabel_ = new QLabel(this);
  database_ = new QLineEdit(this);
  user_ = new QLineEdit(this);
  password_ = new QLineEdit(this);
  password_->setEchoMode(QLineEdit::Password);
  connectionString_ = new QLineEdit(this);
  history_ = new QTableWidget(this);
  // A click selects whole rows, and several rows can be selected at once.
  history_->setSelectionBehavior(QAbstractItemView::SelectRows);
  history_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  history_->verticalHeader()->hide();
  // The right-click menu is built by the customContextMenuRequested handler below, not by Qt.
  history_->setContextMenuPolicy(Qt::CustomContextMenu);
  reset_ = new QPushButton(this);
  cancel_ = new QPushButton(this);
  ok_ = new QPushButton(this);
  status_ = new QLabel(this);

  auto* inputs = new QFormLayout;
  inputs->addRow(QStringLiteral("DBの種類"), method_);
  inputs->addRow(QStringLiteral("接続方法"), provider_);
  inputs->addRow(providerLabel_, providerText_);
  inputs->addRow(QStringLiteral("サーバ"), server_);
  inputs->addRow(QStringLiteral("ポート"), port_);
  inputs->addRow(databaseLabel_, database_);
  inputs->addRow(QStringLiteral("ユーザID"), user_);
  inputs->addRow(QStringLiteral("パスワード"), password_);
  inputs->addRow(QStringLiteral("接続文字列"), connectionString_);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(reset_);
  buttons->addStretch(1);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(inputs);
  layout->addLayout(buttons);
  layout->addWidget(new QLabel(QStringLiteral("ログイン履歴"), this));
  layout->addWidget(history_, 1);
  layout->addWidget(status_);
  // The order Tab walks: the inputs top to bottom, then the buttons, then the history.
  setTabOrder(method_, provider_);
  setTabOrder(provider_, providerText_);
  setTabOrder(providerText_, server_);
  setTabOrder(server_, port_);
  setTabOrder(port_, database_);
  setTabOrder(database_, user_);
  setTabOrder(user_, password_);
  setTabOrder(password_, connectionString_);
  setTabOrder(connectionString_, ok_);
  setTabOrder(ok_, cancel_);
  setTabOrder(cancel_, reset_);
  setTabOrder(reset_, history_);

  // activated fires only on a user's choice, so when pushAll sets the current item it does not
  // start these handlers again.
  connect(method_, &QComboBox::activated, this, [this] { act([this] { form_.cmbMethod_Click(); }); });
  connect(provider_, &QComboBox::activated, this, [this] { act([this] { form_.cmbProvider_Click(); }); });
  connect(providerText_->lineEdit(), &QLineEdit::editingFinished, this,
          [this] { act([this] { form_.cmbProviderText_LostFocus(); }); });
  connect(server_, &QLineEdit::editingFinished, this, [this] { act([this] { form_.txtServer_LostFocus(); }); });
  connect(port_, &QLineEdit::editingFinished, this, [this] { act([this] { form_.txtPort_LostFocus(); }); });
  connect(database_, &QLineEdit::editingFinished, this, [this] { act([this] { form_.txtDatabaseString_LostFocus(); }); });
  connect(user_, &QLineEdit::editingFinished, this, [this] { act([this] { form_.txtUserId_LostFocus(); }); });
  connect(password_, &QLineEdit::editingFinished, this, [this] { act([this] { form_.txtPassword_LostFocus(); }); });
  connect(history_, &QTableWidget::cellClicked, this, [this] { act([this] { form_.loginHitoryGrid_Click(); }); });
  // The menu is rebuilt each time from the presenter's delete caption and Enabled flag. Because
  // the grid is a scroll area, the requested point is in viewport coordinates, so it is mapped
  // from the viewport. The handler runs only if the delete item is the one chosen.
  connect(history_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    QAction* remove = menu.addAction(qtText(form_.LoginInfoDelete.Caption));
    remove->setEnabled(form_.LoginInfoDelete.Enabled);
    if (menu.exec(history_->viewport()->mapToGlobal(at)) == remove) act([this] { form_.LoginInfoDelete_Click(); });
  });
  connect(reset_, &QPushButton::clicked, this, [this] { act([this] { form_.cmdReset_Click(); }); });
  // Cancel shares one path with Esc and the close box.
  connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
  // OK relies on act's default result, so a presenter that closes here ends the dialog as
  // Accepted.
  connect(ok_, &QPushButton::clicked, this, [this] { act([this] { form_.cmdOk_Click(); }); });

  pushAll();
  // The focus starts where the presenter puts it (the password once a saved login filled the rest).
  const std::map<std::string, QWidget*> byName = {{"cmbMethod", method_}, {"cmbProvider", provider_},
                                                  {"txtDatabaseString", database_}, {"txtUserId", user_},
                                                  {"txtPassword", password_}, {"txtConnectionString", connectionString_}};
  // A name that is not in the map falls back to the type box; for example "txtServer" or an empty
  // ActiveControl focuses method_.
  auto focused = byName.find(form_.ActiveControl);
  (focused != byName.end() ? focused->second : method_)->setFocus();
  // The default size is set first, so any stored geometry restored on the next line replaces it.
  resize(560, 600);
  restoreDialogGeometry(*this, settings_, "frmLogin");
}

// Saving in the destructor covers every way the dialog can close.
LoginView::~LoginView() { rememberDialogGeometry(*this, settings_, "frmLogin"); }

template <class Handler>
void LoginView::act(Handler handler, int closedResult) {
  // The pull must come before the handler so the presenter sees the latest typed text; if it came
  // after, the handler would act on stale values.
  pullAll();
  handler();
  pushAll();
  // done hides the dialog and ends its exec with closedResult; while Closed stays false the dialog
  // stays open.
  if (form_.Closed) done(closedResult);
}

// Cancel, Esc and the close box.
void LoginView::reject() { act([this] { form_.cmdCancel_Click(); }, QDialog::Rejected); }

void LoginView::pullAll() {
  pull(*method_, form_.cmbMethod);
  pull(*provider_, form_.cmbProvider);
  pull(*providerText_, form_.cmbProviderText);
  pull(*server_, form_.txtServer);
  pull(*port_, form_.txtPort);
  pull(*database_, form_.txtDatabaseString);
  pull(*user_, form_.txtUserId);
  pull(*password_, form_.txtPassword);
  pull(*connectionString_, form_.txtConnectionString);
  pull(*history_, form_.loginHitoryGrid);
}

void LoginView::pushAll() {
  setWindowTitle(qtText(form_.Caption));
  push(form_.cmbMethod, *method_);
  push(form_.cmbProvider, *provider_);
  push(form_.lblProvider, *providerLabel_);
  push(form_.cmbProviderText, *providerText_);
  push(form_.txtServer, *server_);
  push(form_.txtPort, *port_);
  push(form_.lblDatabaseString, *databaseLabel_);
  push(form_.txtDatabaseString, *database_);
  push(form_.txtUserId, *user_);
  push(form_.txtPassword, *password_);
  push(form_.txtConnectionString, *connectionString_);
  push(form_.loginHitoryGrid, *history_);
  push(form_.cmdReset, *reset_);
  push(form_.cmdCancel, *cancel_);
  push(form_.cmdOk, *ok_);
  // The status text is refreshed on every push from the presenter's StatusBarDetails.
  status_->setText(qtText(form_.StatusBarDetails));
}

}  // namespace tabrix
