#pragma once

// The table browser "テーブル選択" drawn over its presenter: schema and object type, the
// filter with its history, the tables found and the working list, and the buttons that fetch
// definitions, rows and column lists into sheets. Modeless: it stays open beside the workbook
// window, which shows each sheet the browser makes.

#include <QDialog>

#include <functional>
#include <memory>

#include "browser/frm_select_table.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace tabrix {

class SettingsStore;

class TableBrowserView : public QDialog {
  Q_OBJECT

 public:
  // `work` runs a handler as the workbook window runs long work (busy, then shown anew).
  TableBrowserView(std::shared_ptr<frmSelectTable> form, SettingsStore* settings,
                   std::function<void(const std::function<void()>&)> work, QWidget* parent);
  ~TableBrowserView() override;

  frmSelectTable& form() { return *form_; }
  void pushAll();

  QComboBox* ownerBox() const { return owner_; }
  QComboBox* typeBox() const { return type_; }
  QComboBox* filterBox() const { return filter_; }
  QListWidget* tableList() const { return tables_; }
  QListWidget* outputList() const { return output_; }
  // The buttons by the presenter's names (TableButton, ColumnButton, …).
  QPushButton* button(const QString& name) const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void act(const std::function<void()>& handler, bool longWork = false);
  void pullAll();
  void showListMenu(QListWidget* list, bool tables, const QPoint& at);
  QPushButton* addButton(CommandButton& control, const char* name, void (frmSelectTable::*handler)(), bool longWork);

  std::shared_ptr<frmSelectTable> form_;
  SettingsStore* settings_;
  std::function<void(const std::function<void()>&)> work_;
  QLabel* ownerLabel_;
  QComboBox* owner_;
  QLabel* typeLabel_;
  QComboBox* type_;
  QLabel* filterLabel_;
  QComboBox* filter_;
  QListWidget* tables_;
  QListWidget* output_;
  std::vector<std::pair<CommandButton*, QPushButton*>> buttons_;
  bool acting_ = false;
};

}  // namespace tabrix
