#pragma once

// The condition window "検索条件を入力" drawn over its presenter: the table sheet's table, its
// column names (a double-click puts one into the condition), the WHERE or ORDER BY text, and
// the Run and Stop menu. Modeless; the rows load into the sheet it was opened for.

#include "gui/presenter_view.h"
#include "sheets/frm_select.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace tabrix {

class ConditionView : public PresenterView {
  Q_OBJECT

 public:
  ConditionView(frmSelect& form, Work work, QWidget* parent);

  frmSelect& form() { return form_; }
  QListWidget* fieldList() const { return fields_; }
  QPlainTextEdit* conditionInput() const { return condition_; }
  QAction* runAction() const { return run_; }
  void pushAll() override;

 protected:
  void pullAll() override;
  bool presenterVisible() const override { return form_.Visible; }
  void unload() override;

 private:

  frmSelect& form_;
  QLineEdit* table_;
  QListWidget* fields_;
  QPlainTextEdit* condition_;
  QLabel* status_;
  QAction* run_;
  QAction* stop_;
};

}  // namespace tabrix
