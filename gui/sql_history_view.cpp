/*
 * A modal list window over a frmSqlHistory form. Its title, menu captions, list contents and
 * enabled states come from the form. Each user action goes through act, which pulls the list into
 * the form, runs the form's handler, then pushes the form's state back into the widgets.
 */
#include "gui/sql_history_view.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

#include "gui/control_binding.h"

namespace tabrix {

SqlHistoryView::SqlHistoryView(frmSqlHistory& form, QWidget* parent) : QDialog(parent), form_(form) {
  setObjectName(QStringLiteral("frmSqlHistory"));
  auto* menuBar = new QMenuBar(this);
  QMenu* menu = menuBar->addMenu(qtText(form_.mnuLog.Caption));
  read_ = menu->addAction(qtText(form_.mnuRead.Caption));
  delete_ = menu->addAction(qtText(form_.mnuDelete.Caption));
  connect(read_, &QAction::triggered, this, [this] { act([this] { form_.mnuRead_Click(); }); });
  connect(delete_, &QAction::triggered, this, [this] { act([this] { form_.mnuDelete_Click(); }); });
  list_ = new QListWidget(this);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  QFont font = list_->font();
  // The list's font size is taken from the form.
  font.setPointSizeF(form_.listFontSize);
  list_->setFont(font);
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { act([this] { form_.listSqlHistory_DblClick(); }); });
  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(menuBar);
  layout->addWidget(list_);
  pushAll();
  resize(560, 420);
}

void SqlHistoryView::act(const std::function<void()>& handler) {
  // The list is pulled first, so the handler sees the items the user has selected.
  pull(*list_, form_.listSqlHistory);
  handler();
  // Pushed after every handler, so a deletion or a change of enabled state shows at once.
  pushAll();
}

void SqlHistoryView::pushAll() {
  setWindowTitle(qtText(form_.Caption));
  push(form_.listSqlHistory, *list_);
  read_->setEnabled(form_.mnuRead.Enabled);
  delete_->setEnabled(form_.mnuDelete.Enabled);
}

}  // namespace tabrix
