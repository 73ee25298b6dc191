/*
 * A dialog over a shared frmSelectTable form. It has owner, type and filter combo boxes, a source
 * list and an output list with buttons between them, and buttons that fetch table and column
 * lists. Every button is made by addButton and kept in buttons_ with its form control, so pushAll
 * can copy each control's state onto it after the labels, combos and lists. User actions go
 * through act, and pullAll copies the combos and lists into the form before a handler runs. The
 * right-click menus are built from the popup the form sets in shownPopup.
 */
#include "gui/table_browser_view.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/control_binding.h"
#include "gui/login_view.h"

namespace tabrix {

namespace {

// The entries of the lists' context menus, in the order of the copy forms.
constexpr frmSelectTable::CopyForm kCopyForms[] = {frmSelectTable::CopyForm::Lines, frmSelectTable::CopyForm::Tabs,
                                                   frmSelectTable::CopyForm::Commas};

}  // namespace

TableBrowserView::TableBrowserView(std::shared_ptr<frmSelectTable> form, SettingsStore* settings, Work work,
                                   QWidget* parent)
    : PresenterView(std::move(work), parent), form_(std::move(form)), settings_(settings) {
  setObjectName(QStringLiteral("frmSelectTable"));
  ownerLabel_ = new QLabel(this);
  owner_ = new QComboBox(this);
  typeLabel_ = new QLabel(this);
  type_ = new QComboBox(this);
  filterLabel_ = new QLabel(this);
  filter_ = new QComboBox(this);
  filter_->setEditable(true);
  // The filter text can be typed, but NoInsert keeps it out of the item list, which is filled from
  // the form.
  filter_->setInsertPolicy(QComboBox::NoInsert);
  tables_ = new QListWidget(this);
  output_ = new QListWidget(this);
  for (QListWidget* list : {tables_, output_}) {
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
  }

  auto* choices = new QGridLayout;
  choices->addWidget(ownerLabel_, 0, 0);
  choices->addWidget(owner_, 0, 1);
  choices->addWidget(typeLabel_, 0, 2);
  choices->addWidget(type_, 0, 3);
  choices->addWidget(filterLabel_, 1, 0);
  choices->addWidget(filter_, 1, 1, 1, 2);
  // Clear is short work; the fetch buttons below pass true for long work.
  QPushButton* clear = addButton(form_->cmdClear, "cmdClear", &frmSelectTable::cmdClear_Click, false);
  choices->addWidget(clear, 1, 3);

  auto* lists = new QHBoxLayout;
  lists->addWidget(tables_, 1);
  auto* middle = new QVBoxLayout;
  middle->addStretch(1);
  middle->addWidget(addButton(form_->cmdAddOutputTable, "cmdAddOutputTable", &frmSelectTable::cmdAddOutputTable_Click, false));
  middle->addWidget(
      addButton(form_->cmdOutputItemListDelete, "cmdOutputItemListDelete", &frmSelectTable::cmdOutputItemListDelete_Click, false));
  middle->addStretch(1);
  lists->addLayout(middle);
  lists->addWidget(output_, 1);

  auto* fetches = new QGridLayout;
  fetches->addWidget(addButton(form_->TableListButton, "TableListButton", &frmSelectTable::TableListButton_Click, true), 0, 0);
  fetches->addWidget(addButton(form_->ColumnListButton, "ColumnListButton", &frmSelectTable::ColumnListButton_Click, true), 0, 1);
  fetches->addWidget(addButton(form_->ColumnButton, "ColumnButton", &frmSelectTable::ColumnButton_Click, true), 1, 0);
  fetches->addWidget(addButton(form_->TableButton, "TableButton", &frmSelectTable::TableButton_Click, true), 1, 1);
  fetches->addWidget(addButton(form_->SelectedTableColumnButton, "SelectedTableColumnButton",
                               &frmSelectTable::SelectedTableColumnButton_Click, true), 2, 0);
  fetches->addWidget(
      addButton(form_->SelectedTableButton, "SelectedTableButton", &frmSelectTable::SelectedTableButton_Click, true), 2, 1);
  auto* ends = new QHBoxLayout;
  ends->addStretch(1);
  // Stop works while a fetch runs: it is pressed between the fetch's steps.
  QPushButton* stop = new QPushButton(this);
  stop->setObjectName(QStringLiteral("cmdStop"));
  // Stop bypasses act and pulls nothing. It calls the form's handler, then pushes the form's state
  // so its effect shows while the fetch goes on.
  connect(stop, &QPushButton::clicked, this, [this] {
    form_->cmdStop_Click();
    pushAll();
  });
  // Listed with the other buttons so pushAll updates it; addButton's disabling skips it by this
  // control.
  buttons_.emplace_back(&form_->cmdStop, stop);
  ends->addWidget(stop);
  ends->addWidget(addButton(form_->cmdCancel, "cmdCancel", &frmSelectTable::cmdCancel_Click, false));

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(choices);
  layout->addLayout(lists, 1);
  layout->addLayout(fetches);
  layout->addLayout(ends);

  // Tab walks the dialog top to bottom: the choices, the lists with the buttons between them,
  // the fetches, then Stop and Cancel.
  auto named = [this](const char* name) { return button(QString::fromLatin1(name)); };
  // The buttons are found by objectName through findChild, so each name here must match one given
  // to addButton.
  chainTabOrder({owner_, type_, filter_, clear, tables_, named("cmdAddOutputTable"), named("cmdOutputItemListDelete"),
                 output_, named("TableListButton"), named("ColumnListButton"), named("ColumnButton"),
                 named("TableButton"), named("SelectedTableColumnButton"), named("SelectedTableButton"), stop,
                 named("cmdCancel")});

  connect(owner_, &QComboBox::activated, this, [this] { act([this] { form_->cmbOwner_Click(); }); });
  connect(type_, &QComboBox::activated, this, [this] { act([this] { form_->cmbType_Click(); }); });
  connect(filter_, &QComboBox::activated, this, [this] { act([this] { form_->cmbFilter_Click(); }); });
  // Each edit of the filter text, and leaving the field, runs a form handler with the inputs
  // pulled first.
  connect(filter_->lineEdit(), &QLineEdit::textEdited, this, [this] { act([this] { form_->cmbFilter_KeyUp(); }); });
  connect(filter_->lineEdit(), &QLineEdit::editingFinished, this, [this] { act([this] { form_->cmbFilter_LostFocus(); }); });
  connect(tables_, &QListWidget::itemDoubleClicked, this, [this] { act([this] { form_->TableItemListBox_DblClick(); }); });
  connect(output_, &QListWidget::itemDoubleClicked, this, [this] { act([this] { form_->OutputItemListBox_DblClick(); }); });
  // The menu opens at the point clicked, given in the list's viewport coordinates.
  connect(tables_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { showListMenu(tables_, true, at); });
  connect(output_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { showListMenu(output_, false, at); });

  pushAll();
  resize(520, 620);
  restoreDialogGeometry(*this, settings_, "frmSelectTable");
}

TableBrowserView::~TableBrowserView() { rememberDialogGeometry(*this, settings_, "frmSelectTable"); }

QPushButton* TableBrowserView::addButton(CommandButton& control, const char* name, void (frmSelectTable::*handler)(),
                                         bool longWork) {
  auto* button = new QPushButton(this);
  button->setObjectName(QString::fromLatin1(name));
  // Not auto-default, so focusing a button does not make it the default that Enter would press.
  button->setAutoDefault(false);
  connect(button, &QPushButton::clicked, this, [this, handler, longWork] {
    act(
        [this, handler, longWork] {
          // While a fetch runs only Stop may be pressed.
          if (longWork)
            for (auto& [control, other] : buttons_)
              if (control != &form_->cmdStop) other->setEnabled(false);
          (form_.get()->*handler)();
        },
        longWork);
  });
  buttons_.emplace_back(&control, button);
  return button;
}

// Null if no button has that name.
QPushButton* TableBrowserView::button(const QString& name) const { return findChild<QPushButton*>(name); }

void TableBrowserView::showListMenu(QListWidget* list, bool tables, const QPoint& at) {
  // The lists are pulled, then the form's mouse-up handler for that list decides whether a menu is
  // shown by setting shownPopup.
  pullAll();
  if (tables) form_->TableItemListBox_MouseUp(2);
  else form_->OutputItemListBox_MouseUp(2);
  const PopupMenu* popup = form_->shownPopup;
  if (!popup) return;
  QMenu menu(this);
  std::vector<QAction*> actions;
  for (const std::string& item : popup->Items) actions.push_back(menu.addAction(qtText(item)));
  QAction* chosen = menu.exec(list->viewport()->mapToGlobal(at));
  // Cleared once the menu closes, whatever was chosen.
  form_->shownPopup = nullptr;
  // Menu entries map by position to kCopyForms. A dismissed menu, where chosen is null, or an
  // entry past the three forms runs nothing.
  for (size_t i = 0; i < actions.size() && i < std::size(kCopyForms); ++i) {
    if (actions[i] != chosen) continue;
    if (tables) act([this, i] { form_->mnuPopupTables_Click(kCopyForms[i]); });
    else act([this, i] { form_->mnuPopupOutput_Click(kCopyForms[i]); });
  }
}

// Only the inputs the user can change are pulled; labels and buttons are only pushed.
void TableBrowserView::pullAll() {
  pull(*owner_, form_->cmbOwner);
  pull(*type_, form_->cmbType);
  pull(*filter_, form_->cmbFilter);
  pull(*tables_, form_->TableItemListBox);
  pull(*output_, form_->OutputItemListBox);
}

void TableBrowserView::pushAll() {
  setWindowTitle(qtText(form_->Caption));
  push(form_->lblOwner, *ownerLabel_);
  push(form_->cmbOwner, *owner_);
  push(form_->Label2, *typeLabel_);
  push(form_->cmbType, *type_);
  push(form_->Label3, *filterLabel_);
  push(form_->cmbFilter, *filter_);
  push(form_->TableItemListBox, *tables_);
  push(form_->OutputItemListBox, *output_);
  // Each button takes its caption and state from its own form control.
  for (auto& [control, button] : buttons_) push(*control, *button);
}

// Rejecting the dialog, as Escape does, calls the form's Cancel handler through act rather than
// QDialog's own reject.
void TableBrowserView::reject() { act([this] { form_->cmdCancel_Click(); }); }

}  // namespace tabrix
