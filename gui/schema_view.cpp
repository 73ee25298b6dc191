/*
 * Shows a modal schema chooser over frmSchema, with its own act. The list selection is pulled into
 * the form, the handler runs, and the form's state is pushed back. The dialog ends only once the
 * form reports Closed. OK and a double-click end it as Accepted, and Cancel and Esc end it as
 * Rejected.
 */
#include "gui/schema_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/control_binding.h"

namespace tabrix {

SchemaView::SchemaView(frmSchema& form, QWidget* parent) : QDialog(parent), form_(form) {
  setObjectName(QStringLiteral("frmSchema"));
  message_ = new QLabel(this);
  list_ = new QListWidget(this);
  ok_ = new QPushButton(this);
  cancel_ = new QPushButton(this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(message_);
  layout->addWidget(list_, 1);
  layout->addLayout(buttons);
  connect(ok_, &QPushButton::clicked, this, [this] { act([this] { form_.cmdOk_Click(); }, QDialog::Accepted); });
  connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { act([this] { form_.cmdOk_Click(); }, QDialog::Accepted); });
  pushAll();
  resize(320, 360);
}

void SchemaView::act(const std::function<void()>& handler, int closedResult) {
  // Only the list is pulled, since it is the one control here the user changes.
  pull(*list_, form_.listSchema);
  handler();
  pushAll();
  // A handler that leaves Closed false keeps the dialog open, showing whatever pushAll just put in
  // it.
  if (form_.Closed) done(closedResult);
}

void SchemaView::reject() { act([this] { form_.cmdCancel_Click(); }, QDialog::Rejected); }

void SchemaView::pushAll() {
  setWindowTitle(qtText(form_.Caption));
  push(form_.lblMessage, *message_);
  push(form_.listSchema, *list_);
  push(form_.cmdOk, *ok_);
  push(form_.cmdCancel, *cancel_);
}

}  // namespace tabrix
