/*
 * Main window of the desktop host: a SheetView grid over a SheetModel, with sheet tabs below it,
 * file and edit menus, and a menu, toolbar and cell submenu rebuilt from the host's command bars.
 * A click on an add-in entry goes through runControl, which passes the grid's edit state and
 * selection to the host. runWork then disables input, clicks the control and reports any
 * std::exception. Afterwards showWorkbook rebuilds the tabs, grid and toolbar from whatever the
 * command changed. The undo stack holds only grid edits and is cleared whenever sheets change
 * outside the grid. The showing_ flag keeps tab rebuilding from switching sheets.
 */
#include "gui/workbook_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMouseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

#include "gui/desktop_host.h"
#include "gui/sheet_model.h"
#include "gui/sheet_view.h"
#include "host/command_table.h"
#include "platform/command_bars.h"
#include "platform/host_error.h"
#include "platform/spreadsheet.h"
#include "platform/xlsx/xml_text.h"

namespace tabrix {

namespace {

// Ctrl+click on a tab groups its sheet with the others instead of going to it.
class TabGrouping : public QObject {
 public:
  // The window is the filter's QObject parent, so the filter is deleted with the window and needs
  // no other owner.
  explicit TabGrouping(WorkbookWindow& window) : QObject(&window), window_(window) {}

 protected:
  // Only a left press with Ctrl held on an actual tab is consumed. Returning true stops the tab
  // bar from also switching to that tab, so the press only groups or ungroups the sheet. Every
  // other event is passed through untouched.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::MouseButtonPress) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (!(mouse->modifiers() & Qt::ControlModifier) || mouse->button() != Qt::LeftButton) return false;
    // The cast relies on this filter being installed on the sheet tab bar alone. tabAt gives -1
    // when the press lands beside the tabs.
    const int tab = static_cast<QTabBar*>(watched)->tabAt(mouse->position().toPoint());
    if (tab < 0) return false;
    window_.toggleGrouped(tab);
    return true;
  }

 private:
  WorkbookWindow& window_;
};

// Converts a host string, taken as UTF-8, to Qt text.
QString qt(const std::string& text) { return QString::fromStdString(text); }

// A caption of two lines (the toolbar's) on one line of a menu, or on two of a button.
QString menuCaption(const std::string& caption) { return qt(caption).replace(QStringLiteral("\r\n"), QStringLiteral(" ")); }
// For example "SQLを実行\r\n(※…)" becomes "SQLを実行 (※…)" in a menu or tooltip, and two lines on a
// toolbar button.
QString buttonCaption(const std::string& caption) { return qt(caption).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

// Both open and save dialogs use this; the first filter, .xlsx, is the one preselected.
constexpr const char* kFileFilter = "Excel ブック (*.xlsx);;すべてのファイル (*)";
// Where the window keeps its place and its toolbar's place in the settings store.
constexpr const char* kSettingsSection = "DesktopWindow";

}  // namespace

// Order matters here: the toolbar is built before restoreState, which matches toolbars by object
// name, so its saved place can be applied. A workbook is created when the host has none, so
// showWorkbook always has sheets to show.
WorkbookWindow::WorkbookWindow(DesktopHost& host, QWidget* parent) : QMainWindow(parent), host_(host) {
  setObjectName(QStringLiteral("workbookWindow"));
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  view_ = new SheetView(central);
  model_ = new SheetModel(this);
  // The model is given the undo stack before the view gets the model, so grid edits are recorded
  // from the first one.
  model_->setUndoStack(&undo_);
  view_->setModel(model_);
  view_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(view_, &QWidget::customContextMenuRequested, this, &WorkbookWindow::showCellMenu);
  tabs_ = new QTabBar(central);
  tabs_->setObjectName(QStringLiteral("sheetTabs"));
  tabs_->setShape(QTabBar::RoundedSouth);
  tabs_->setExpanding(false);
  tabs_->setDocumentMode(true);
  // While showWorkbook removes and re-adds tabs, currentChanged fires repeatedly; showing_
  // suppresses those calls so only the final, explicit showSheet runs.
  connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
    if (!showing_) showSheet(index);
  });
  tabs_->installEventFilter(new TabGrouping(*this));
  connect(view_, &SheetView::linkActivated, this, [this](const QString& place) { followLink(place); });
  layout->addWidget(view_, 1);
  layout->addWidget(tabs_);
  setCentralWidget(central);
  connect(model_, &SheetModel::sheetEdited, this, &WorkbookWindow::refreshTitle);
  connect(&undo_, &QUndoStack::indexChanged, this, &WorkbookWindow::refreshTitle);

  host_.ui().attach(this, statusBar());
  statusBar()->showMessage(QStringLiteral("準備完了"));
  buildFileMenu();
  buildEditMenu();
  buildCommandMenu();
  buildToolbar();

  // The settings store keeps text, so the geometry bytes are stored as base64. An empty or
  // unrestorable value falls back to 1000×640.
  const QByteArray geometry = QByteArray::fromBase64(QByteArray::fromStdString(host_.settings().get(kSettingsSection, "Geometry")));
  if (geometry.isEmpty() || !restoreGeometry(geometry)) resize(1000, 640);
  const QByteArray state = QByteArray::fromBase64(QByteArray::fromStdString(host_.settings().get(kSettingsSection, "State")));
  if (!state.isEmpty()) restoreState(state);
  // The host may already hold a workbook, for example one opened before the window existed; only
  // when it has none is a blank one made.
  if (!host_.workbook()) host_.newWorkbook();
  showWorkbook();
}

WorkbookWindow::~WorkbookWindow() = default;

void WorkbookWindow::buildFileMenu() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
  file->addAction(QStringLiteral("新規作成(&N)"), QKeySequence::New, this, &WorkbookWindow::newWorkbook);
  file->addAction(QStringLiteral("開く(&O)..."), QKeySequence::Open, this, &WorkbookWindow::openChosenFile);
  // The bool result is dropped; a failed save has already been reported by saveAs.
  file->addAction(QStringLiteral("上書き保存(&S)"), QKeySequence::Save, this, [this] { save(); });
  file->addAction(QStringLiteral("名前を付けて保存(&A)..."), QKeySequence::SaveAs, this, [this] {
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("名前を付けて保存"),
                                                      qt(host_.workbook()->path()), QString(kFileFilter));
    // Appends the extension only when it is missing, compared case-insensitively: "report" becomes
    // "report.xlsx", while "a.XLSX" is kept as chosen.
    if (!path.isEmpty()) saveAs(path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive) ? path : path + ".xlsx");
  });
  file->addSeparator();
  // Goes through closeEvent, so unsaved work is settled and a busy window refuses to close.
  file->addAction(QStringLiteral("終了(&X)"), QKeySequence::Quit, this, &QWidget::close);
}

void WorkbookWindow::buildEditMenu() {
  QMenu* edit = menuBar()->addMenu(QStringLiteral("編集(&E)"));
  // Undo and redo actions made by QUndoStack enable themselves and take their text from the stack
  // as it changes.
  QAction* undo = undo_.createUndoAction(this, QStringLiteral("元に戻す"));
  undo->setShortcut(QKeySequence::Undo);
  edit->addAction(undo);
  QAction* redo = undo_.createRedoAction(this, QStringLiteral("やり直し"));
  // Redo is bound to Ctrl+Y explicitly rather than to the platform's standard redo key.
  redo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
  edit->addAction(redo);
  edit->addSeparator();
  // Copy, paste and clear are the grid's own keys; the menu entries only show and run them.
  edit->addAction(QStringLiteral("コピー(&C)\tCtrl+C"), this, [this] { view_->copySelection(); });
  edit->addAction(QStringLiteral("貼り付け(&P)\tCtrl+V"), this, [this] { view_->pasteClipboard(); });
  edit->addAction(QStringLiteral("クリア(&A)\tDelete"), this, [this] { view_->clearSelection(); });
  edit->addSeparator();
  edit->addAction(QStringLiteral("行の挿入(&I)"), this, &WorkbookWindow::insertRows);
  edit->addAction(QStringLiteral("行の削除(&D)"), this, &WorkbookWindow::deleteRows);
}

// Rebuilds a menu from a command-bar control list, recursing into Popup controls for submenus.
// controlList must point to a ControlList. Invisible controls are skipped. A control starting a
// group gets a separator only when something is already above it, so a menu never begins with a
// separator. Each action holds a reference to its control and clicks it through runControl.
void WorkbookWindow::fillCommandActions(QMenu* menu, void* controlList) {
  menu->clear();
  auto& controls = *static_cast<ControlList*>(controlList);
  for (const auto& item : controls.items()) {
    CommandBarControl& control = *item;
    if (!control.visible) continue;
    if (control.beginGroup && !menu->isEmpty()) menu->addSeparator();
    if (control.type() == ControlType::Popup) {
      QMenu* sub = menu->addMenu(menuCaption(control.caption));
      sub->setEnabled(control.enabled);
      fillCommandActions(sub, &control.controls());
      continue;
    }
    QAction* action = menu->addAction(menuCaption(control.caption));
    action->setEnabled(control.enabled);
    connect(action, &QAction::triggered, this, [this, &control] { runControl(control); });
  }
}

// The menu starts empty. If the command bar or its popup cannot be found when the menu opens, it
// shows nothing rather than stale entries.
void WorkbookWindow::buildCommandMenu() {
  // Filled each time it opens: the add-in changes captions and enabled states as it goes.
  commandMenu_ = menuBar()->addMenu(qt(std::string(kMenuCaption)));
  commandMenu_->setObjectName(QStringLiteral("commandMenu"));
  connect(commandMenu_, &QMenu::aboutToShow, this, [this] {
    CommandBar* bar = host_.application().commandBars().find(std::string(kMenuBarName));
    CommandBarControl* popup = bar ? bar->controls().findByCaption(std::string(kMenuCaption)) : nullptr;
    if (popup) fillCommandActions(commandMenu_, &popup->controls());
    else commandMenu_->clear();
  });
}

// Text-only buttons, since the add-in's controls are shown by caption.
void WorkbookWindow::buildToolbar() {
  toolbar_ = addToolBar(qt(std::string(kToolbarName)));
  toolbar_->setObjectName(QStringLiteral("TabrixToolbar"));
  toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  refreshToolbar();
}

// Runs after every showWorkbook, so the buttons follow the captions, visibility and enabled states
// the add-in last set. Clearing first drops the previous actions and their connections. Separators
// follow the same group rule as fillCommandActions.
void WorkbookWindow::refreshToolbar() {
  toolbar_->clear();
  CommandBar* bar = host_.application().commandBars().find(std::string(kToolbarName));
  if (!bar) return;
  for (const auto& item : bar->controls().items()) {
    CommandBarControl& control = *item;
    if (!control.visible) continue;
    if (control.beginGroup && !toolbar_->actions().isEmpty()) toolbar_->addSeparator();
    QAction* action = toolbar_->addAction(buttonCaption(control.caption));
    // A two-line toolbar caption is shown on the button in two lines and in its tooltip on one.
    action->setToolTip(menuCaption(control.caption));
    action->setEnabled(control.enabled);
    connect(action, &QAction::triggered, this, [this, &control] { runControl(control); });
  }
}

// The built-in copy, paste, clear and row entries are always present. The add-in's submenu is
// appended only when the cell command bar has its popup and that popup is visible. at comes in the
// viewport's coordinates, since the view is a scroll area, which is why it is mapped through the
// viewport. exec blocks until the menu closes, so the stack-local menu outlives every action it
// runs.
void WorkbookWindow::showCellMenu(const QPoint& at) {
  QMenu menu(this);
  menu.addAction(QStringLiteral("コピー(&C)"), this, [this] { view_->copySelection(); });
  menu.addAction(QStringLiteral("貼り付け(&P)"), this, [this] { view_->pasteClipboard(); });
  menu.addAction(QStringLiteral("数式と値のクリア(&N)"), this, [this] { view_->clearSelection(); });
  menu.addSeparator();
  menu.addAction(QStringLiteral("行の挿入(&I)"), this, &WorkbookWindow::insertRows);
  menu.addAction(QStringLiteral("行の削除(&D)"), this, &WorkbookWindow::deleteRows);
  CommandBar* cell = host_.application().commandBars().find(std::string(kCellBarName));
  CommandBarControl* popup = cell ? cell->controls().findByCaption(std::string(kCellMenuCaption)) : nullptr;
  if (popup && popup->visible) {
    menu.addSeparator();
    QMenu* sub = menu.addMenu(qt(popup->caption));
    sub->setEnabled(popup->enabled);
    fillCommandActions(sub, &popup->controls());
  }
  menu.exec(view_->viewport()->mapToGlobal(at));
}

// Depth-first search under the command menu's popup. A control matches when its one-line caption
// (menuCaption) equals caption, so a two-line caption is found by its form joined with a space.
// The first match in list order wins, and popups themselves can match. It returns null when the
// bar, the popup or the caption is missing. find is a std::function so the lambda can call itself.
CommandBarControl* WorkbookWindow::menuControl(const QString& caption) {
  std::function<CommandBarControl*(ControlList&)> find = [&](ControlList& list) -> CommandBarControl* {
    for (const auto& item : list.items()) {
      if (menuCaption(item->caption) == caption) return item.get();
      if (CommandBarControl* inner = find(item->controls())) return inner;
    }
    return nullptr;
  };
  CommandBar* bar = host_.application().commandBars().find(std::string(kMenuBarName));
  CommandBarControl* popup = bar ? bar->controls().findByCaption(std::string(kMenuCaption)) : nullptr;
  return popup ? find(popup->controls()) : nullptr;
}

// Before the click, the host's edit mode is set from the grid, and the grid's selected areas are
// copied onto the active sheet; an empty grid selection leaves the sheet's own selection
// unchanged. Edit mode is reset to false afterwards in every case, because runWork catches
// std::exception and returns normally, or returns at once when already busy.
void WorkbookWindow::runControl(CommandBarControl& control) {
  Workbook* workbook = host_.workbook();
  if (!workbook) return;
  // The grid's selection is the sheet's selection the command works on; a cell still being
  // typed is being edited, which the commands that open a window or write into sheets refuse.
  host_.application().setCellEditMode(view_->editing());
  const std::vector<CellRect> areas = view_->selectedAreas();
  if (!areas.empty()) workbook->activeSheet().setSelection(areas);
  runWork([&control] { control.click(); });
  host_.application().setCellEditMode(false);
}

// Not re-entrant: while the host's busy flag is set, a second call returns without running work.
// Input widgets are disabled for the duration and re-enabled after it. A std::exception thrown by
// work is shown as an error box instead of escaping. The undo stack is cleared and the workbook
// redrawn afterwards, because work may have changed cells, added sheets or switched the active
// one.
void WorkbookWindow::runWork(const std::function<void()>& work) {
  if (host_.ui().busy()) return;
  menuBar()->setEnabled(false);
  toolbar_->setEnabled(false);
  view_->setEnabled(false);
  tabs_->setEnabled(false);
  host_.ui().setBusy(true);
  try {
    work();
  } catch (const std::exception& e) {
    host_.ui().showMessage({e.what(), MessageButtons::Ok, MessageIcon::Error, "Tabrix"});
  }
  host_.ui().setBusy(false);
  menuBar()->setEnabled(true);
  toolbar_->setEnabled(true);
  view_->setEnabled(true);
  tabs_->setEnabled(true);
  // Cell edits before the work no longer undo onto the sheets it changed.
  undo_.clear();
  showWorkbook();
  // What the add-in left in the host's status bar stays there until it sets another.
  const std::string status = host_.application().statusBar();
  if (!status.empty()) statusBar()->showMessage(qt(status));
}

// Splits at the last '!' so a quoted name may contain '!': "'A!B'!C1" gives "'A!B'" and "C1".
// Unquoting "'It''s'" walks the inside, copies "It'", skips the doubled quote and ends with
// "It's". "A1:C3" becomes a selection at row 1, column 1 of 3×3 cells. A missing sheet, an
// unparsable range or a row or column below 1 gives false and changes nothing.
bool WorkbookWindow::followLink(const QString& subAddress) {
  Workbook* workbook = host_.workbook();
  const std::string place = subAddress.toStdString();
  const size_t bang = place.rfind('!');
  if (!workbook || bang == std::string::npos) return false;
  std::string name = place.substr(0, bang);
  // A quoted sheet name doubles its own apostrophes.
  if (name.size() >= 2 && name.front() == '\'' && name.back() == '\'') {
    std::string plain;
    for (size_t i = 1; i + 1 < name.size(); ++i) {
      plain += name[i];
      if (name[i] == '\'' && name[i + 1] == '\'') ++i;
    }
    name = plain;
  }
  Worksheet* sheet = workbook->findSheet(name);
  const auto range = xlsx::parseRangeRef(place.substr(bang + 1));
  if (!sheet || !range || range->first.row < 1 || range->first.column < 1) return false;
  sheet->activate();
  // Counts are inclusive: a range whose two ends are the same cell gives one row and one column.
  sheet->setSelection({CellRect{range->first.row, range->first.column, range->second.row - range->first.row + 1,
                                range->second.column - range->first.column + 1}});
  showWorkbook();
  // showWorkbook put the current index on the selection's first cell, so this scrolls that cell
  // into view.
  view_->scrollTo(view_->currentIndex());
  return true;
}

// tab is 0-based and sheets are 1-based. Tabs map one-to-one to sheets because showWorkbook adds a
// tab for every sheet, hidden ones included. An unselected sheet is added; a selected one is
// removed unless it is the active sheet. The result is written back and the tabs are recoloured.
void WorkbookWindow::toggleGrouped(int tab) {
  Workbook* workbook = host_.workbook();
  if (!workbook || tab < 0 || tab >= workbook->sheetCount()) return;
  Worksheet* sheet = &workbook->sheet(tab + 1);
  std::vector<Worksheet*> grouped = workbook->selectedSheets();
  auto at = std::find(grouped.begin(), grouped.end(), sheet);
  // The active sheet always stays among them.
  if (at == grouped.end()) grouped.push_back(sheet);
  else if (sheet != &workbook->activeSheet()) grouped.erase(at);
  workbook->setSelectedSheets(grouped);
  markGroupedTabs();
}

// A single selected sheet is just the active one, so tabs are marked only when two or more are
// selected. Unmarked tabs get the palette's text colour back. The loop stops at the shorter of the
// two counts.
void WorkbookWindow::markGroupedTabs() {
  Workbook* workbook = host_.workbook();
  if (!workbook) return;
  const std::vector<Worksheet*> grouped = workbook->selectedSheets();
  for (int i = 0; i < tabs_->count() && i < workbook->sheetCount(); ++i) {
    const bool in = grouped.size() > 1 && std::find(grouped.begin(), grouped.end(), &workbook->sheet(i + 1)) != grouped.end();
    tabs_->setTabTextColor(i, in ? QColor(0x1F, 0x4E, 0x9A) : palette().color(QPalette::WindowText));
    tabs_->setTabToolTip(i, in ? QStringLiteral("グループ化されたシート") : QString());
  }
  refreshTitle();
}

// Rebuilds all tabs from the workbook, hiding tabs of hidden sheets so indexes stay aligned with
// sheet numbers. It then calls showSheet itself, since currentChanged was suppressed. With no
// workbook, nothing is touched.
void WorkbookWindow::showWorkbook() {
  Workbook* workbook = host_.workbook();
  if (!workbook) return;
  showing_ = true;
  while (tabs_->count() > 0) tabs_->removeTab(0);
  int active = 0;
  for (int32_t i = 1; i <= workbook->sheetCount(); ++i) {
    Worksheet& sheet = workbook->sheet(i);
    const int tab = tabs_->addTab(qt(sheet.name()));
    tabs_->setTabVisible(tab, sheet.visible());
    if (&sheet == &workbook->activeSheet()) active = tab;
  }
  tabs_->setCurrentIndex(active);
  showing_ = false;
  showSheet(active);
  markGroupedTabs();
  refreshToolbar();
}

// Maps a 0-based tab to the 1-based sheet and activates it only when it is not already active. The
// grid's current cell is the first cell of the sheet's first selected area, converted to 0-based:
// B3 becomes index(2, 1). An empty selection, or a cell outside the model, falls back to A1.
void WorkbookWindow::showSheet(int index) {
  Workbook* workbook = host_.workbook();
  if (!workbook || index < 0 || index >= workbook->sheetCount()) return;
  Worksheet& sheet = workbook->sheet(index + 1);
  if (&workbook->activeSheet() != &sheet) sheet.activate();
  model_->setSheet(&sheet);
  view_->applySizes();
  const std::vector<CellRect> areas = sheet.selection();
  const QModelIndex current = areas.empty() ? model_->index(0, 0)
                                            : model_->index(areas.front().firstRow - 1, areas.front().firstColumn - 1);
  view_->setCurrentIndex(current.isValid() ? current : model_->index(0, 0));
  refreshTitle();
}

// "[*]" is Qt's placeholder for the modified marker, shown only while setWindowModified is true.
// An unsaved grouped book reads like "Book1* [グループ] - Tabrix".
void WorkbookWindow::refreshTitle() {
  Workbook* workbook = host_.workbook();
  if (!workbook) return;
  const bool grouped = workbook->selectedSheets().size() > 1;
  setWindowTitle(qt(workbook->name()) + QStringLiteral("[*]") + (grouped ? QStringLiteral(" [グループ]") : QString()) +
                 QStringLiteral(" - Tabrix"));
  setWindowModified(!workbook->saved());
}

// Only the first selected area counts: selecting rows 3 to 5 passes row 3 and a count of 3.
// Nothing happens without a sheet or a selection.
void WorkbookWindow::insertRows() {
  Worksheet* sheet = model_->sheet();
  const std::vector<CellRect> areas = view_->selectedAreas();
  if (!sheet || areas.empty()) return;
  sheet->insertRows(areas.front().firstRow, areas.front().rowCount);
  undo_.clear();  // rows moved: earlier cell edits would undo onto the wrong cells
  model_->refresh();
  view_->applySizes();
  refreshTitle();
}

void WorkbookWindow::deleteRows() {
  Worksheet* sheet = model_->sheet();
  const std::vector<CellRect> areas = view_->selectedAreas();
  if (!sheet || areas.empty()) return;
  sheet->deleteRows(areas.front().firstRow, areas.front().rowCount);
  // Cleared for the same reason as in insertRows: the remaining rows have moved.
  undo_.clear();
  model_->refresh();
  view_->applySizes();
  refreshTitle();
}

// On failure the error is shown and false returned, leaving the title as it was. On success
// refreshTitle picks up the workbook's saved state.
bool WorkbookWindow::saveAs(const QString& path) {
  Workbook* workbook = host_.workbook();
  if (!workbook) return false;
  try {
    host_.saveWorkbook(*workbook, path.toStdString());
  } catch (const std::exception& e) {
    host_.ui().showMessage({e.what(), MessageButtons::Ok, MessageIcon::Error, "Tabrix"});
    return false;
  }
  statusBar()->showMessage(QStringLiteral("ブック「%1」を保存しました。").arg(path));
  refreshTitle();
  return true;
}

// A workbook with a path is saved in place without asking. Otherwise the dialog suggests its name
// plus ".xlsx", and cancelling it gives false.
bool WorkbookWindow::save() {
  Workbook* workbook = host_.workbook();
  if (!workbook) return false;
  if (!workbook->path().empty()) return saveAs(qt(workbook->path()));
  const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("名前を付けて保存"),
                                                    qt(workbook->name()) + ".xlsx", QString(kFileFilter));
  if (path.isEmpty()) return false;
  return saveAs(path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive) ? path : path + ".xlsx");
}

// Yes returns save's result, so cancelling the save dialog also stops the caller. No discards the
// changes and returns true.
bool WorkbookWindow::settleUnsaved() {
  Workbook* workbook = host_.workbook();
  if (!workbook || workbook->saved()) return true;
  const Answer answer = host_.ui().showMessage({"'" + workbook->name() + "' への変更を保存しますか?",
                                                MessageButtons::YesNoCancel, MessageIcon::Exclamation, "Tabrix"});
  if (answer == Answer::Cancel) return false;
  if (answer == Answer::Yes) return save();
  return true;
}

// Unsaved work is settled before anything is closed. If opening fails, a blank workbook is created
// when none is left, so the window always has one to show. The undo stack is cleared only on
// success, as its edits belonged to the closed workbook.
bool WorkbookWindow::openFile(const QString& path) {
  if (!settleUnsaved()) return false;
  try {
    Workbook* previous = host_.workbook();
    if (previous) host_.closeWorkbook();
    host_.openWorkbook(path.toStdString());
  } catch (const std::exception& e) {
    host_.ui().showMessage({e.what(), MessageButtons::Ok, MessageIcon::Error, "Tabrix"});
    if (!host_.workbook()) host_.newWorkbook();
    showWorkbook();
    return false;
  }
  undo_.clear();
  showWorkbook();
  return true;
}

void WorkbookWindow::openChosenFile() {
  const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("ファイルを開く"), QString(), QString(kFileFilter));
  if (!path.isEmpty()) openFile(path);
}

// Cancelling the save question leaves the current workbook open.
void WorkbookWindow::newWorkbook() {
  if (!settleUnsaved()) return;
  host_.closeWorkbook();
  host_.newWorkbook();
  undo_.clear();
  showWorkbook();
}

// Window geometry and toolbar placement are saved as base64 text under the same keys the
// constructor reads.
void WorkbookWindow::rememberGeometry() {
  host_.settings().set(kSettingsSection, "Geometry", saveGeometry().toBase64().toStdString());
  host_.settings().set(kSettingsSection, "State", saveState().toBase64().toStdString());
}

// Closing is refused while work is running or when the user cancels the save question. Geometry is
// saved only when the close goes ahead.
void WorkbookWindow::closeEvent(QCloseEvent* event) {
  if (host_.ui().busy() || !settleUnsaved()) {
    event->ignore();
    return;
  }
  rememberGeometry();
  event->accept();
}

}  // namespace tabrix
