/*
 * Builds the related-data dialog over frmCreateDataByRelation: a label, three check boxes bound by
 * index to the form's options, and Create and Cancel buttons. Create runs the form's handler as
 * long work through act, while Cancel and Esc run its cancel handler directly. pushAll copies
 * captions and states out to the widgets, and pullAll copies the checks back into the form.
 */
#include "gui/related_data_view.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/control_binding.h"

namespace tabrix {

RelatedDataView::RelatedDataView(frmCreateDataByRelation& form, Work work, QWidget* parent)
    : PresenterView(std::move(work), parent), form_(form) {
  setObjectName(QStringLiteral("frmCreateDataByRelation"));
  label_ = new QLabel(this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label_);
  // The order of creation fixes the index mapping used by pullAll, pushAll and option(): 0 is
  // chkCopyOnlyStart, 1 is chkCopyToEverySheet, 2 is chkDataAutoMaking.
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
  // Fills in the title, texts and states before the first show, so the widgets never appear blank.
  pushAll();
}

void RelatedDataView::pullAll() {
  pull(*options_[0], form_.chkCopyOnlyStart);
  pull(*options_[1], form_.chkCopyToEverySheet);
  pull(*options_[2], form_.chkDataAutoMaking);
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
