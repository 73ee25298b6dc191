#pragma once

// The SQL window drawn over its presenter: the statement text and the window's menu (run,
// plan, cost, format, stop, help) with the presenter's captions and shortcuts. Modeless; the
// result sheets its runs write show in the workbook window. Closing it unloads the presenter,
// which keeps the text for the next time.

#include "console/frm_sql.h"
#include "gui/presenter_view.h"

class QAction;
class QPlainTextEdit;

namespace tabrix {

class SettingsStore;

class SqlWindowView : public PresenterView {
  Q_OBJECT

 public:
  SqlWindowView(frmSql& form, SettingsStore* settings, Work work, QWidget* parent);
  ~SqlWindowView() override;

  frmSql& form() { return form_; }
  QPlainTextEdit* textInput() const { return text_; }
  QAction* runAction() const { return run_; }
  void pushAll() override;

 protected:
  void pullAll() override;
  void unload() override;

 private:
  QAction* addMenuItem(QMenu* menu, MenuItem& item, void (frmSql::*handler)(), bool longWork);

  frmSql& form_;
  SettingsStore* settings_;
  QPlainTextEdit* text_;
  QAction* run_ = nullptr;
  std::vector<std::pair<MenuItem*, QAction*>> items_;
  bool unloaded_ = false;
};

}  // namespace tabrix
