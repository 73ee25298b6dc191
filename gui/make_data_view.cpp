#include "gui/make_data_view.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "gui/control_binding.h"
#include "gui/login_view.h"

namespace tabrix {

namespace {

constexpr const char* kGeometryName = "frmMakeData";
// How often the progress bar follows the run.
constexpr int kProgressMillis = 100;

QLineEdit* rowBox(QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setMaximumWidth(64);
  return box;
}

// A drop-down editor of the grid; the digits and interval lists also take typed text, which
// stays the cell's text rather than becoming a new entry of the list.
QComboBox* cellCombo(QWidget* parent, bool typed) {
  auto* combo = new QComboBox(parent);
  combo->setEditable(typed);
  if (typed) combo->setInsertPolicy(QComboBox::NoInsert);
  combo->hide();
  return combo;
}

// Hides an editor without its focus leaving reporting an edit: the presenter took the cell's text already.
void hideQuietly(QWidget& editor) {
  if (!editor.isVisible()) return;
  QSignalBlocker quiet(&editor);
  if (auto* combo = qobject_cast<QComboBox*>(&editor); combo && combo->lineEdit()) {
    QSignalBlocker quietLine(combo->lineEdit());
    editor.hide();
    return;
  }
  editor.hide();
}

}  // namespace

MakeDataView::MakeDataView(frmMakeData& form, SettingsStore* settings, Work work, QWidget* parent)
    : PresenterView(std::move(work), parent), form_(form), settings_(settings) {
  setObjectName(QStringLiteral("frmMakeData"));
  headerRowLabel_ = new QLabel(this);
  headerRow_ = rowBox(this);
  startRowLabel_ = new QLabel(this);
  startRow_ = rowBox(this);
  countLabel_ = new QLabel(this);
  count_ = rowBox(this);
  formatLabel_ = new QLabel(this);
  optText_ = new QRadioButton(this);
  optStandard_ = new QRadioButton(this);
  columnsLabel_ = new QLabel(this);
  columns_ = new QLineEdit(this);
  columns_->setMaximumWidth(200);
  guess_ = new QPushButton(this);
  sample_ = new QPushButton(this);
  create_ = new QPushButton(this);
  grid_ = new QTableWidget(this);
  grid_->setObjectName(QStringLiteral("columnOptionsGrid"));
  grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->verticalHeader()->hide();
  grid_->horizontalHeader()->setStretchLastSection(true);
  type_ = cellCombo(grid_->viewport(), false);
  type_->setObjectName(QStringLiteral("ComboType"));
  value_ = new QLineEdit(grid_->viewport());
  value_->setObjectName(QStringLiteral("txtValue"));
  value_->hide();
  bits_ = cellCombo(grid_->viewport(), true);
  bits_->setObjectName(QStringLiteral("ComboBits"));
  interval_ = cellCombo(grid_->viewport(), true);
  interval_->setObjectName(QStringLiteral("ComboInterval"));
  progress_ = new QProgressBar(this);
  status_ = new QLabel(this);

  auto* rows = new QHBoxLayout;
  for (QWidget* widget : std::initializer_list<QWidget*>{headerRowLabel_, headerRow_, startRowLabel_, startRow_, countLabel_,
                                                         count_, formatLabel_, optText_, optStandard_})
    rows->addWidget(widget);
  rows->addStretch(1);
  auto* actions = new QHBoxLayout;
  actions->addWidget(columnsLabel_);
  actions->addWidget(columns_);
  actions->addStretch(1);
  actions->addWidget(guess_);
  actions->addWidget(sample_);
  actions->addWidget(create_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(rows);
  layout->addLayout(actions);
  layout->addWidget(grid_, 1);
  layout->addWidget(progress_);
  layout->addWidget(status_);

  chainTabOrder({headerRow_, startRow_, count_, optText_, optStandard_, columns_, guess_, sample_, create_, grid_});

  connect(grid_, &QTableWidget::cellClicked, this, [this](int row, int column) { clickCell(row, column); });
  // Enter or a double-click on a cell opens its editor as a click does.
  connect(grid_, &QTableWidget::activated, this,
          [this](const QModelIndex& index) { clickCell(index.row(), index.column()); });
  connect(type_, &QComboBox::activated, this, [this] { act([this] { form_.ComboType_Click(); }); });
  connect(value_, &QLineEdit::editingFinished, this, [this] { act([this] { form_.txtValue_LostFocus(); }); });
  connect(bits_, &QComboBox::activated, this, [this] { act([this] { form_.ComboBits_Click(); }); });
  connect(bits_->lineEdit(), &QLineEdit::editingFinished, this, [this] { act([this] { form_.ComboBits_LostFocus(); }); });
  connect(interval_, &QComboBox::activated, this, [this] { act([this] { form_.ComboInterval_Click(); }); });
  connect(interval_->lineEdit(), &QLineEdit::editingFinished, this,
          [this] { act([this] { form_.ComboInterval_LostFocus(); }); });
  connect(guess_, &QPushButton::clicked, this, [this] { act([this] { form_.CmdGuessCreateTypes_Click(); }); });
  // The sample sheet may go on to write its rows, as the create button does.
  connect(sample_, &QPushButton::clicked, this, [this] { run([this] { form_.CmdCreateSample_Click(); }); });
  connect(create_, &QPushButton::clicked, this, [this] { run([this] { form_.cmdCreateData_Click(); }); });
  // The editors stay over their cell when the grid scrolls or its columns are resized.
  connect(grid_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { pushEditors(); });
  connect(grid_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { pushEditors(); });
  connect(grid_->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { pushEditors(); });
  progressTimer_ = new QTimer(this);
  progressTimer_->setInterval(kProgressMillis);
  connect(progressTimer_, &QTimer::timeout, this, [this] { pushProgress(); });

  pushAll();
  if (form_.Width > 0 && form_.Height > 0) resize(form_.Width / 15, form_.Height / 15);
  restoreDialogGeometry(*this, settings_, kGeometryName);
  headerRow_->setFocus();
}

MakeDataView::~MakeDataView() { rememberDialogGeometry(*this, settings_, kGeometryName); }

void MakeDataView::run(const std::function<void()>& handler) {
  if (acting()) return;
  progressTimer_->start();
  act(handler, true);
  progressTimer_->stop();
}

void MakeDataView::clickCell(int row, int column) {
  // Row 0 of the presenter's grid is the header, which the table shows as its own header.
  act([this, row, column] { form_.clickCell(row + 1, column); });
  // The editor the click opened takes the keys.
  for (QWidget* editor : std::initializer_list<QWidget*>{type_, value_, bits_, interval_})
    if (editor->isVisible()) editor->setFocus();
}

void MakeDataView::pullAll() {
  pull(*headerRow_, form_.txtHeaderRow);
  pull(*startRow_, form_.txtDataStartRow);
  pull(*count_, form_.txtCount);
  pull(*optText_, form_.optTxt);
  pull(*optStandard_, form_.optStandard);
  // Only an editor the presenter shows holds what the user typed.
  if (form_.ComboType.Visible) pull(*type_, form_.ComboType);
  if (form_.txtValue.Visible) pull(*value_, form_.txtValue);
  if (form_.ComboBits.Visible) pull(*bits_, form_.ComboBits);
  if (form_.ComboInterval.Visible) pull(*interval_, form_.ComboInterval);
  // The presenter keeps the window's place for the next time (twips).
  form_.Left = x() * 15;
  form_.Top = y() * 15;
  form_.Width = width() * 15;
  form_.Height = height() * 15;
}

void MakeDataView::pushAll() {
  push(form_.Label4, *headerRowLabel_);
  push(form_.txtHeaderRow, *headerRow_);
  push(form_.Label3, *startRowLabel_);
  push(form_.txtDataStartRow, *startRow_);
  push(form_.Label1, *countLabel_);
  push(form_.txtCount, *count_);
  push(form_.Label2, *formatLabel_);
  push(form_.optTxt, *optText_);
  push(form_.optStandard, *optStandard_);
  push(form_.Label5, *columnsLabel_);
  push(form_.txtColumns, *columns_);
  push(form_.CmdGuessCreateTypes, *guess_);
  push(form_.CmdCreateSample, *sample_);
  push(form_.cmdCreateData, *create_);
  push(form_.columnOptionsGrid, *grid_);
  status_->setText(qtText(form_.sbStatusBar.SimpleText));
  status_->setVisible(form_.sbStatusBar.Visible);
  pushProgress();
  pushEditors();
  // A box the presenter sent the user back to takes the focus, once: the flags are the
  // presenter's request, not the focus the user moves on from.
  if (form_.txtHeaderRow.HasFocus) headerRow_->setFocus();
  else if (form_.txtDataStartRow.HasFocus) startRow_->setFocus();
  else if (form_.txtCount.HasFocus) count_->setFocus();
  else if (form_.gridHasFocus) grid_->setFocus();
  form_.txtHeaderRow.HasFocus = form_.txtDataStartRow.HasFocus = form_.txtCount.HasFocus = false;
  form_.gridHasFocus = false;
}

void MakeDataView::pushProgress() {
  setWindowTitle(qtText(form_.Caption));
  const ProgressBar& bar = form_.ProgressBarCreatingData;
  progress_->setVisible(bar.Visible);
  // Qt's bar counts in int; a run of more rows is shown in proportion.
  const int64_t maximum = std::max<int64_t>(1, bar.Max);
  progress_->setRange(0, 1000);
  progress_->setValue(static_cast<int>(std::clamp<int64_t>(bar.Value, 0, maximum) * 1000 / maximum));
}

void MakeDataView::placeOver(QWidget& editor, bool visible) {
  const QModelIndex cell = grid_->model()->index(form_.columnOptionsGrid.Row - 1, form_.columnOptionsGrid.Col);
  if (!visible || !cell.isValid()) return hideQuietly(editor);
  editor.setGeometry(grid_->visualRect(cell));
  editor.show();
  editor.raise();
}

void MakeDataView::pushEditors() {
  if (form_.ComboType.Visible) push(form_.ComboType, *type_);
  if (form_.txtValue.Visible) push(form_.txtValue, *value_);
  if (form_.ComboBits.Visible) push(form_.ComboBits, *bits_);
  if (form_.ComboInterval.Visible) push(form_.ComboInterval, *interval_);
  placeOver(*type_, form_.ComboType.Visible);
  placeOver(*value_, form_.txtValue.Visible);
  placeOver(*bits_, form_.ComboBits.Visible);
  placeOver(*interval_, form_.ComboInterval.Visible);
}

void MakeDataView::resizeEvent(QResizeEvent* event) {
  PresenterView::resizeEvent(event);
  pushEditors();
}

void MakeDataView::unload() {
  if (form_.Loaded) form_.Form_Unload();
}

}  // namespace tabrix
