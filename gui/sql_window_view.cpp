/*
 * A modeless window over a frmSql form. addMenuItem builds the menu entries, each calling a form
 * handler through PresenterView's act with a flag for long work. pushAll copies the form's
 * caption, its statement text and each listed menu item's caption and enabled state into the
 * widgets. pullAll copies the text back until the form is unloaded. The window's geometry is
 * restored on creation and remembered in the destructor under the "frmSql" key.
 */
#include "gui/sql_window_view.h"

#include <QAction>
#include <QFontDatabase>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "gui/control_binding.h"
#include "gui/login_view.h"

namespace tabrix {

SqlWindowView::SqlWindowView(frmSql& form, SettingsStore* settings, Work work, QWidget* parent)
    : PresenterView(std::move(work), parent), form_(form), settings_(settings) {
  setObjectName(QStringLiteral("frmSql"));
  setAttribute(Qt::WA_DeleteOnClose);
  auto* menuBar = new QMenuBar(this);
  QMenu* menu = menuBar->addMenu(qtText(form_.mnuSql.Caption));
  run_ = addMenuItem(menu, form_.menuRun, &frmSql::menuRun_Click, true);
  addMenuItem(menu, form_.menuSqlPlan, &frmSql::menuSqlPlan_Click, true);
  addMenuItem(menu, form_.mnuCost, &frmSql::mnuCost_Click, true);
  addMenuItem(menu, form_.mnuFormat, &frmSql::mnuFormat_Click, false);
  menu->addSeparator();
  // Stop is pressed while a run goes on: it only raises the flag the run looks at.
  QAction* stop = menu->addAction(qtText(form_.menuStop.Caption));
  // Not wrapped in act, so pressing Stop neither pulls nor pushes; it only calls the form's
  // handler.
  connect(stop, &QAction::triggered, this, [this] { form_.menuStop_Click(); });
  // Kept in items_ so pushAll still updates its caption and enabled state.
  items_.emplace_back(&form_.menuStop, stop);
  addMenuItem(menuBar->addMenu(QStringLiteral("ヘルプ")), form_.menuHelp, &frmSql::menuHelp_Click, false);

  text_ = new QPlainTextEdit(this);
  text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(menuBar);
  layout->addWidget(text_);
  pushAll();
  resize(form_.Width / 15, form_.Height / 15);
  restoreDialogGeometry(*this, settings_, "frmSql");
}

SqlWindowView::~SqlWindowView() { rememberDialogGeometry(*this, settings_, "frmSql"); }

QAction* SqlWindowView::addMenuItem(QMenu* menu, MenuItem& item, void (frmSql::*handler)(), bool longWork) {
  QAction* action = menu->addAction(qtText(item.Caption));
  // The shortcut works anywhere in this window, not only when the menu has focus.
  if (!item.Shortcut.empty()) {
    action->setShortcut(QKeySequence(qtText(item.Shortcut)));
    action->setShortcutContext(Qt::WindowShortcut);
  }
  connect(action, &QAction::triggered, this, [this, handler, longWork] {
    // After unload, menu actions do nothing.
    if (unloaded_) return;
    act(
        [this, handler] {
          // The text stays as it is while its statements run.
          text_->setReadOnly(true);
          (form_.*handler)();
          // Made writable again once the handler returns.
          text_->setReadOnly(false);
        },
        longWork);
  });
  items_.emplace_back(&item, action);
  return action;
}

void SqlWindowView::pullAll() {
  // Once unloaded, the form's text is left as it is.
  if (!unloaded_) form_.rtSql.Text = text_->toPlainText().toStdString();
}

void SqlWindowView::pushAll() {
  setWindowTitle(qtText(form_.Caption));
  push(form_.rtSql, *text_);
  for (auto& [item, action] : items_) {
    action->setText(qtText(item->Caption));
    action->setEnabled(item->Enabled);
  }
}

void SqlWindowView::unload() {
  if (unloaded_) return;
  // Guarded so Form_Unload runs at most once; after it runs, pullAll stops writing into the form.
  form_.Form_Unload();
  unloaded_ = true;
}

}  // namespace tabrix
