#pragma once

// The schema chooser "スキーマ選択" drawn over its presenter: the schemas of the session's
// database in a list, OK and Cancel. Modal; its result is the session's chosen schema.

#include <QDialog>

#include "db/frm_schema.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace tabrix {

class SchemaView : public QDialog {
  Q_OBJECT

 public:
  SchemaView(frmSchema& form, QWidget* parent);

  QListWidget* schemaList() const { return list_; }
  QPushButton* okButton() const { return ok_; }

 protected:
  void reject() override;

 private:
  void act(const std::function<void()>& handler, int closedResult);
  void pushAll();

  frmSchema& form_;
  QLabel* message_;
  QListWidget* list_;
  QPushButton* ok_;
  QPushButton* cancel_;
};

}  // namespace tabrix
