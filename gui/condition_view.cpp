/*
 * Shows an frmSelect presenter as a modeless Qt window and copies state between them. The
 * constructor builds the menu, the read-only table line, the column list, the condition editor and
 * the status line, then fills them with pushAll. Run and a double-click on a column go through
 * act. Stop calls its handler directly. pushAll copies the presenter's captions, texts and menu
 * states into the widgets. pullAll copies the column choice, the condition text and the window's
 * geometry back into the presenter.
 */
#include "gui/condition_view.h"

#include <QAction>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QVBoxLayout>

#include "gui/control_binding.h"

namespace tabrix {

ConditionView::ConditionView(frmSelect& form, Work work, QWidget* parent)
    : PresenterView(std::move(work), parent), form_(form) {
  setObjectName(QStringLiteral("frmSelect"));
  auto* menuBar = new QMenuBar(this);
  run_ = menuBar->addAction(qtText(form_.mnuRun.Caption));
  run_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_R));
  // Run goes through act, like the column double-click below; Stop calls the presenter directly.
  connect(run_, &QAction::triggered, this, [this] { act([this] { form_.mnuRun_Click(); }, true); });
  // Stop is pressed while the rows load: it only raises the flag the load looks at.
  stop_ = menuBar->addAction(qtText(form_.mnuStop.Caption));
  connect(stop_, &QAction::triggered, this, [this] { form_.mnuStop_Click(); });

  table_ = new QLineEdit(this);
  fields_ = new QListWidget(this);
  condition_ = new QPlainTextEdit(this);
  condition_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  status_ = new QLabel(this);
  auto* left = new QWidget(this);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->addWidget(table_);
  leftLayout->addWidget(fields_, 1);
  auto* splitter = new QSplitter(this);
  splitter->addWidget(left);
  splitter->addWidget(condition_);
  splitter->setStretchFactor(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(menuBar);
  layout->addWidget(splitter, 1);
  layout->addWidget(status_);

  connect(fields_, &QListWidget::itemDoubleClicked, this, [this] { act([this] { form_.listField_DblClick(); }); });
  pushAll();
  // The presenter keeps its size in twips, so it is divided by 15: for example, 9600 by 4800
  // becomes 640 by 320. If either side is zero, the window falls back to 640 by 320.
  if (form_.Width > 0 && form_.Height > 0) resize(form_.Width / 15, form_.Height / 15);
  else resize(640, 320);
  // The window is moved only when the presenter has a stored position; otherwise Qt places it.
  if (form_.Left > 0 || form_.Top > 0) move(form_.Left / 15, form_.Top / 15);
  condition_->setFocus();
}

void ConditionView::pullAll() {
  pull(*fields_, form_.listField);
  pull(*condition_, form_.rtSql);
  // The presenter keeps the window's place for the next time (twips).
  form_.Left = x() * 15;
  form_.Top = y() * 15;
  form_.Width = width() * 15;
  form_.Height = height() * 15;
}

void ConditionView::pushAll() {
  setWindowTitle(qtText(form_.Caption));
  push(form_.txtTable, *table_);
  // push sets read-only from the text box's Locked. This line comes after it so the table name
  // stays read-only whatever Locked says.
  table_->setReadOnly(true);
  push(form_.listField, *fields_);
  push(form_.rtSql, *condition_);
  status_->setText(qtText(form_.sbStatusBar.SimpleText));
  run_->setEnabled(form_.mnuRun.Enabled);
  stop_->setEnabled(form_.mnuStop.Enabled);
}

void ConditionView::unload() {
  // Form_Unload is called only while the presenter is loaded, so closing an already unloaded form
  // does not unload it again.
  if (form_.Loaded) form_.Form_Unload();
}

}  // namespace tabrix
