#pragma once

// The logical-name dialog "論理名取得" drawn over its presenter: the mapping workbook and its
// sheet, the four column numbers, which sheets to fill, and OK, Cancel and the sample button.
// Modeless; the names it writes show in the workbook window.

#include <array>

#include "browser/frm_get_logical_name.h"
#include "gui/presenter_view.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tabrix {

class LogicalNameView : public PresenterView {
  Q_OBJECT

 public:
  LogicalNameView(frmGetLogicalName& form, Work work, QWidget* parent);

  QLineEdit* mappingInput() const { return path_; }
  QComboBox* sheetBox() const { return sheet_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }
  QRadioButton* currentSheetOption() const { return current_; }
  QRadioButton* allSheetsOption() const { return all_; }
  void pushAll() override;

 protected:
  void pullAll() override;
  bool presenterVisible() const override { return form_.Visible; }
  void unload() override;
  void reject() override;

 private:

  frmGetLogicalName& form_;
  QPushButton* selectBook_;
  QLineEdit* path_;
  QLabel* sheetLabel_;
  QComboBox* sheet_;
  std::array<QLabel*, 4> columnLabels_{};
  std::array<QLineEdit*, 4> columns_{};
  QLabel* targetLabel_;
  QRadioButton* current_;
  QRadioButton* all_;
  QPushButton* sample_;
  QPushButton* cancel_;
  QPushButton* ok_;
};

}  // namespace tabrix
