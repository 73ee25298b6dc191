/*
 * Builds the logical-name dialog's widgets over a frmGetLogicalName presenter and keeps the two in
 * step. pushAll copies the presenter's captions, texts and states into the widgets, and pullAll
 * copies what the user can change back into the presenter. The book button, the path box, the
 * sample button and OK run the presenter's handlers through act. columnControls lists the
 * presenter's four column labels and boxes in the same order as columns_, so index i names the
 * same column on both sides. unload calls Form_Unload only while the presenter is Loaded.
 */
#include "gui/logical_name_view.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "gui/control_binding.h"

namespace tabrix {

namespace {

// The four column inputs of the presenter, in the order they are shown.
std::array<std::pair<Label*, TextBox*>, 4> columnControls(frmGetLogicalName& form) {
  // This order must match the index order of columns_ and columnLabels_, because pullAll and
  // pushAll pair the two arrays by index.
  return {{{&form.lblEngTableNameCol, &form.txtEngTableNameCol},
           {&form.lblJpnTableNameCol, &form.txtJpnTableNameCol},
           {&form.lblEngColumnNameCol, &form.txtEngColumnNameCol},
           {&form.lblJpnColumnNameCol, &form.txtJpnColumnNameCol}}};
}

}  // namespace

LogicalNameView::LogicalNameView(frmGetLogicalName& form, Work work, QWidget* parent)
    : PresenterView(std::move(work), parent), form_(form) {
  setObjectName(QStringLiteral("frmGetLogicalName"));
  selectBook_ = new QPushButton(this);
  path_ = new QLineEdit(this);
  sheetLabel_ = new QLabel(this);
  sheet_ = new QComboBox(this);
  auto* book = new QHBoxLayout;
  book->addWidget(path_, 1);
  book->addWidget(selectBook_);
  auto* form_layout = new QFormLayout;
  form_layout->addRow(book);
  form_layout->addRow(sheetLabel_, sheet_);
  // The loop count comes from columns_, which has four entries, the same length as the array
  // columnControls returns.
  for (size_t i = 0; i < columns_.size(); ++i) {
    columnLabels_[i] = new QLabel(this);
    columns_[i] = new QLineEdit(this);
    form_layout->addRow(columnLabels_[i], columns_[i]);
  }
  targetLabel_ = new QLabel(this);
  current_ = new QRadioButton(this);
  all_ = new QRadioButton(this);
  auto* targets = new QHBoxLayout;
  targets->addWidget(current_);
  targets->addWidget(all_);
  targets->addStretch(1);
  form_layout->addRow(targetLabel_, targets);
  sample_ = new QPushButton(this);
  cancel_ = new QPushButton(this);
  ok_ = new QPushButton(this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(sample_);
  buttons->addStretch(1);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form_layout);
  layout->addLayout(buttons);

  // Tab runs through the inputs, then OK and Cancel, and reaches the sample button last, even
  // though that button sits first in the button row.
  chainTabOrder({path_, selectBook_, sheet_, columns_[0], columns_[1], columns_[2], columns_[3], current_, all_, ok_,
                 cancel_, sample_});

  connect(selectBook_, &QPushButton::clicked, this, [this] { act([this] { form_.cmdSelectBook_Click(); }); });
  // editingFinished fires on Return or when focus leaves the box, so it stands in for the
  // presenter's LostFocus handler.
  connect(path_, &QLineEdit::editingFinished, this, [this] { act([this] { form_.txtColumnListPath_LostFocus(); }); });
  connect(sample_, &QPushButton::clicked, this, [this] { act([this] { form_.cmdExcelSample_Click(); }); });
  // OK is the only handler here that passes true to act.
  connect(ok_, &QPushButton::clicked, this, [this] { act([this] { form_.OKButton_Click(); }, true); });
  // Cancel goes through reject, which this view overrides to run the presenter's
  // CancelButton_Click.
  connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
  // The first push comes after every widget exists, so the dialog opens showing the presenter's
  // current state.
  pushAll();
  resize(480, 360);
}

void LogicalNameView::pullAll() {
  pull(*path_, form_.txtColumnListPath);
  pull(*sheet_, form_.cmbTableList);
  const auto controls = columnControls(form_);
  // Only inputs are pulled; the labels and buttons are never read back into the presenter.
  for (size_t i = 0; i < columns_.size(); ++i) pull(*columns_[i], *controls[i].second);
  pull(*current_, form_.optCurrentSheet);
  pull(*all_, form_.optAllSheets);
}

void LogicalNameView::pushAll() {
  // The title is set again on every push, so a Caption the presenter changes shows at once.
  setWindowTitle(qtText(form_.Caption));
  push(form_.cmdSelectBook, *selectBook_);
  push(form_.txtColumnListPath, *path_);
  push(form_.lblTableList, *sheetLabel_);
  push(form_.cmbTableList, *sheet_);
  const auto controls = columnControls(form_);
  for (size_t i = 0; i < columns_.size(); ++i) {
    push(*controls[i].first, *columnLabels_[i]);
    push(*controls[i].second, *columns_[i]);
  }
  push(form_.lblTargetSheets, *targetLabel_);
  push(form_.optCurrentSheet, *current_);
  push(form_.optAllSheets, *all_);
  push(form_.cmdExcelSample, *sample_);
  push(form_.CancelButton, *cancel_);
  push(form_.OKButton, *ok_);
}

void LogicalNameView::reject() { act([this] { form_.CancelButton_Click(); }); }

void LogicalNameView::unload() {
  if (form_.Loaded) form_.Form_Unload();
}

}  // namespace tabrix
