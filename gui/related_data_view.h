#pragma once

// The related-data dialog "関連データ生成" drawn over its presenter: its three options and the
// Create and Cancel buttons. Modeless; the data it makes shows in the workbook window.

#include <array>

#include "gui/presenter_view.h"
#include "relations/frm_create_data_by_relation.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace tabrix {

class RelatedDataView : public PresenterView {
  Q_OBJECT

 public:
  RelatedDataView(frmCreateDataByRelation& form, Work work, QWidget* parent);

  QCheckBox* option(int index) const { return options_[static_cast<size_t>(index)]; }
  QPushButton* createButton() const { return create_; }
  QPushButton* cancelButton() const { return cancel_; }

  void pushAll() override;

 protected:
  void pullAll() override;
  bool presenterVisible() const override { return form_.Visible; }
  void reject() override;

 private:

  frmCreateDataByRelation& form_;
  QLabel* label_;
  std::array<QCheckBox*, 3> options_{};
  QPushButton* create_;
  QPushButton* cancel_;
};

}  // namespace tabrix
