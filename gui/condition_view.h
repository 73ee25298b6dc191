#pragma once

// The condition window "検索条件を入力" drawn over its presenter: the table sheet's table, its
// column names (a double-click puts one into the condition), the WHERE or ORDER BY text, and
// the Run and Stop menu. Modeless; the rows load into the sheet it was opened for.

#include <QDialog>

#include <functional>

#include "sheets/frm_select.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace tabrix {

class ConditionView : public QDialog {
  Q_OBJECT

 public:
  ConditionView(frmSelect& form, std::function<void(const std::function<void()>&)> work, QWidget* parent);

  frmSelect& form() { return form_; }
  QListWidget* fieldList() const { return fields_; }
  QPlainTextEdit* conditionInput() const { return condition_; }
  QAction* runAction() const { return run_; }
  void pushAll();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void act(const std::function<void()>& handler, bool longWork = false);
  void pullAll();

  frmSelect& form_;
  std::function<void(const std::function<void()>&)> work_;
  QLineEdit* table_;
  QListWidget* fields_;
  QPlainTextEdit* condition_;
  QLabel* status_;
  QAction* run_;
  QAction* stop_;
  bool acting_ = false;
};

}  // namespace tabrix
