#pragma once

// The table browser "テーブル選択" drawn over its presenter: schema and object type, the
// filter with its history, the tables found and the working list, and the buttons that fetch
// definitions, rows and column lists into sheets. Modeless: it stays open beside the workbook
// window, which shows each sheet the browser makes.

#include <memory>

#include "browser/frm_select_table.h"
#include "gui/presenter_view.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace tabrix {

class SettingsStore;

class TableBrowserView : public PresenterView {
  Q_OBJECT

 public:
  TableBrowserView(std::shared_ptr<frmSelectTable> form, SettingsStore* settings, Work work, QWidget* parent);
  ~TableBrowserView() override;

  frmSelectTable& form() { return *form_; }
  void pushAll() override;

  QComboBox* ownerBox() const { return owner_; }
  QComboBox* typeBox() const { return type_; }
  QComboBox* filterBox() const { return filter_; }
  QListWidget* tableList() const { return tables_; }
  QListWidget* outputList() const { return output_; }
  // The buttons by the presenter's names (TableButton, ColumnButton, …).
  QPushButton* button(const QString& name) const;

 protected:
  void pullAll() override;
  bool presenterVisible() const override { return form_->Visible; }
  void unload() override { form_->Form_QueryUnload(); }
  void reject() override;

 private:
  void showListMenu(QListWidget* list, bool tables, const QPoint& at);
  QPushButton* addButton(CommandButton& control, const char* name, void (frmSelectTable::*handler)(), bool longWork);

  std::shared_ptr<frmSelectTable> form_;
  SettingsStore* settings_;
  QLabel* ownerLabel_;
  QComboBox* owner_;
  QLabel* typeLabel_;
  QComboBox* type_;
  QLabel* filterLabel_;
  QComboBox* filter_;
  QListWidget* tables_;
  QListWidget* output_;
  std::vector<std::pair<CommandButton*, QPushButton*>> buttons_;
};

}  // namespace tabrix
