#pragma once

// The SQL history window drawn over its presenter: the SQL log files, newest first; a
// double-click or "参照" opens one, "選択されたログ削除" deletes the selected ones. Modal: the
// command that opens it ends when it is closed.

#include <QDialog>

#include "console/frm_sql_history.h"

class QListWidget;

namespace tabrix {

class SqlHistoryView : public QDialog {
  Q_OBJECT

 public:
  SqlHistoryView(frmSqlHistory& form, QWidget* parent);

  QListWidget* logList() const { return list_; }
  QAction* readAction() const { return read_; }
  QAction* deleteAction() const { return delete_; }

 private:
  void act(const std::function<void()>& handler);
  void pushAll();

  frmSqlHistory& form_;
  QListWidget* list_;
  QAction* read_;
  QAction* delete_;
};

}  // namespace tabrix
