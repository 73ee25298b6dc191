#pragma once

// The make-data dialog "ダミーデータ生成設定" drawn over its presenter: the row, count and format
// boxes, the grid of target columns with the editors the presenter places in a cell (the type
// list, the value box, the digits and interval lists), the guess, sample and create buttons, and
// the progress bar while rows are written. Modeless; several may be open, each on its own sheet.

#include <QPointer>

#include "dummydata/frm_make_data.h"
#include "gui/presenter_view.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTimer;

namespace tabrix {

class SettingsStore;

class MakeDataView : public PresenterView {
  Q_OBJECT

 public:
  MakeDataView(frmMakeData& form, SettingsStore* settings, Work work, QWidget* parent);
  ~MakeDataView() override;

  frmMakeData& form() { return form_; }
  QLineEdit* headerRowInput() const { return headerRow_; }
  QLineEdit* startRowInput() const { return startRow_; }
  QLineEdit* countInput() const { return count_; }
  QRadioButton* textFormat() const { return optText_; }
  QRadioButton* keepFormat() const { return optStandard_; }
  QLineEdit* columnsBox() const { return columns_; }
  QTableWidget* grid() const { return grid_; }
  // The in-place editors, shown over the grid cell the presenter put them on.
  QComboBox* typeEditor() const { return type_; }
  QLineEdit* valueEditor() const { return value_; }
  QComboBox* bitsEditor() const { return bits_; }
  QComboBox* intervalEditor() const { return interval_; }
  QPushButton* guessButton() const { return guess_; }
  QPushButton* sampleButton() const { return sample_; }
  QPushButton* createButton() const { return create_; }
  QProgressBar* progressBar() const { return progress_; }
  QLabel* statusLabel() const { return status_; }

  void pushAll() override;

 protected:
  void pullAll() override;
  bool presenterVisible() const override { return form_.Visible; }
  void unload() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void pushEditors();
  void pushProgress();
  // Puts an editor over the grid cell the presenter's current row and column name.
  void placeOver(QWidget& editor, bool visible);
  void clickCell(int row, int column);
  // Runs a handler that may write rows, the progress bar following it meanwhile.
  void run(const std::function<void()>& handler);

  frmMakeData& form_;
  SettingsStore* settings_;
  QLabel* headerRowLabel_;
  QLineEdit* headerRow_;
  QLabel* startRowLabel_;
  QLineEdit* startRow_;
  QLabel* countLabel_;
  QLineEdit* count_;
  QLabel* formatLabel_;
  QRadioButton* optText_;
  QRadioButton* optStandard_;
  QLabel* columnsLabel_;
  QLineEdit* columns_;
  QPushButton* guess_;
  QPushButton* sample_;
  QPushButton* create_;
  QTableWidget* grid_;
  QComboBox* type_;
  QLineEdit* value_;
  QComboBox* bits_;
  QComboBox* interval_;
  QProgressBar* progress_;
  QLabel* status_;
  // Shows the run's progress while the rows are written (the run lets events through as it
  // looks for ESC); it runs only then.
  QTimer* progressTimer_;
};

}  // namespace tabrix
