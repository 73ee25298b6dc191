#include "gui/related_data_view.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/control_binding.h"

namespace tabrix {

RelatedDataView::RelatedDataView(frmCreateDataByRelation& form, std::function<void(const std::function<void()>&)> work,
                                 QWidget* parent)
    : QDialog(parent), form_(form), work_(std::move(work)) {
  setObjectName(QStringLiteral("frmCreateDataByRelation"));
  setModal(false);
  label_ = new QLabel(this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label_);
  for (QCheckBox*& box : options_) {
    box = new QCheckBox(this);
    layout->addWidget(box);
  }
  create_ = new QPushButton(this);
  cancel_ = new QPushButton(this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(create_);
  buttons->addWidget(cancel_);
  layout->addLayout(buttons);
  connect(create_, &QPushButton::clicked, this, [this] { act([this] { form_.cmdCreateData_Click(); }, true); });
  connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
  pushAll();
}

void RelatedDataView::act(const std::function<void()>& handler, bool longWork) {
  pull(*options_[0], form_.chkCopyOnlyStart);
  pull(*options_[1], form_.chkCopyToEverySheet);
  pull(*options_[2], form_.chkDataAutoMaking);
  if (longWork) work_(handler);
  else handler();
  pushAll();
  if (!form_.Visible) hide();
}

void RelatedDataView::reject() { act([this] { form_.cmdCancel_Click(); }, false); }

void RelatedDataView::pushAll() {
  setWindowTitle(qtText(form_.Caption));
  push(form_.lblOption, *label_);
  push(form_.chkCopyOnlyStart, *options_[0]);
  push(form_.chkCopyToEverySheet, *options_[1]);
  push(form_.chkDataAutoMaking, *options_[2]);
  push(form_.cmdCreateData, *create_);
  push(form_.cmdCancel, *cancel_);
}

}  // namespace tabrix
