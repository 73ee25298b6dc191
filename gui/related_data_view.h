#pragma once

// The related-data dialog "関連データ生成" drawn over its presenter: its three options and the
// Create and Cancel buttons. Modeless; the data it makes shows in the workbook window.

#include <QDialog>

#include <array>
#include <functional>

#include "relations/frm_create_data_by_relation.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace tabrix {

class RelatedDataView : public QDialog {
  Q_OBJECT

 public:
  RelatedDataView(frmCreateDataByRelation& form, std::function<void(const std::function<void()>&)> work, QWidget* parent);

  QCheckBox* option(int index) const { return options_[static_cast<size_t>(index)]; }
  QPushButton* createButton() const { return create_; }
  QPushButton* cancelButton() const { return cancel_; }

 protected:
  void reject() override;

 private:
  void act(const std::function<void()>& handler, bool longWork);
  void pushAll();

  frmCreateDataByRelation& form_;
  std::function<void(const std::function<void()>&)> work_;
  QLabel* label_;
  std::array<QCheckBox*, 3> options_{};
  QPushButton* create_;
  QPushButton* cancel_;
};

}  // namespace tabrix
