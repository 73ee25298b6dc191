// The workbook window driven through its widgets on the offscreen platform: a workbook opened
// from a file shows its cells and formats, edits typed with a spreadsheet's keys are saved
// through the same writer as the command line, and the add-in's commands run from its menu with
// their questions answered by script.

#include <QApplication>
#include <QClipboard>
#include <QFont>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMenuBar>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QCheckBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QToolBar>

#include <memory>

#include "frontend/workbook_file.h"
#include "gui/desktop_host.h"
#include "gui/dialog_views.h"
#include "gui/logical_name_view.h"
#include "gui/related_data_view.h"
#include "gui/sheet_model.h"
#include "gui/sheet_view.h"
#include "gui/workbook_window.h"
#include "platform/memory/memory_application.h"
#include "platform/spreadsheet.h"
#include "platform/xlsx/xlsx_extras.h"
#include "platform/xlsx/xml_text.h"
#include "tests/support/memory_settings.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_folder.h"

using namespace tabrix;

namespace {

// Writes a workbook of two sheets with a bold yellow header, a note, a wide column and a tall
// row, through the file writer the window reads back with.
std::string writeSample(const std::string& path) {
  MemoryApplication app;
  Workbook& book = app.addWorkbook();
  Worksheet& emp = book.sheet(1);
  emp.setName("社員");
  emp.setValue(1, 1, std::string("氏名"));
  emp.setValue(1, 2, std::string("給与"));
  emp.setBold(CellRect{1, 1, 1, 2}, true);
  emp.setInteriorColorIndex(CellRect{1, 1, 1, 2}, colour_index::kLightYellow);
  emp.setValue(2, 1, std::string("山田 𠮷男"));
  emp.setValue(2, 2, 1234.5);
  emp.setNumberFormat(CellRect{2, 2, 1, 1}, "#,##0.00");
  emp.setComment(1, 2, CellComment{"月額（円）"});
  emp.setColumnWidth(1, 30.0);
  emp.setRowHeight(2, 30.0);
  book.addSheet(&emp, "dept");
  book.sheet(1).activate();
  testing::ScriptedUserInterface ui;
  saveWorkbookFile(book, path, ui);
  return path;
}

struct Window {
  DesktopHost host;
  WorkbookWindow window;
  std::vector<Message> asked;
  std::vector<Answer> answers;  // given in order; a question beyond them fails the test

  explicit Window(const std::string& dataFolder)
      : host(std::make_unique<testing::MemorySettings>(), dataFolder), window(host) {
    host.ui().answerFor = [this](const Message& message) -> std::optional<Answer> {
      asked.push_back(message);
      if (answers.empty()) {
        qWarning("a question nobody expected: %s", message.text.c_str());
        return Answer::Cancel;
      }
      Answer answer = answers.front();
      answers.erase(answers.begin());
      return answer;
    };
  }
};

// Types text as the keyboard (or an input method) delivers it, to the widget with the focus: the
// first key reaches the grid and opens the cell's editor, the rest go to the editor.
void typeText(QWidget* view, const QString& text) {
  for (const QChar ch : text) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : view;
    QTest::sendKeyEvent(QTest::Press, target, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, target, Qt::Key_unknown, QString(ch), Qt::NoModifier);
  }
}

QString cellText(WorkbookWindow& window, int row, int column, int role = Qt::DisplayRole) {
  return window.model()->data(window.model()->index(row - 1, column - 1), role).toString();
}

}  // namespace

class WorkbookWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void openedWorkbookShowsItsCellsAndFormats();
  void typedEditsAreSavedAndUndone();
  void pastedRowsGoInAtOnce();
  void closingUnsavedWorkAsksFirst();
  void commandFromTheMenuAsksItsQuestion();
  void tabSeparatedTextRoundTrips();
  void linksGoToTheirPlaceAndCtrlClickGroupsSheets();
  void relatedDataDialogOpensFromItsSubMenu();
  void logicalNameDialogReadsTheMappingWorkbook();
  void frozenPanesStayWhileTheGridScrolls();
  void frozenSplitIsReadFromTheKeptPane();
  void inputMethodTextGoesIntoTheCell();
};

void WorkbookWindowTest::openedWorkbookShowsItsCellsAndFormats() {
  testing::TempFolder folder("gui");
  const std::string path = writeSample(folder / "社員.xlsx");
  Window w(folder / "data");
  QVERIFY(w.window.openFile(QString::fromStdString(path)));

  auto* tabs = w.window.findChild<QTabBar*>(QStringLiteral("sheetTabs"));
  QVERIFY(tabs);
  QCOMPARE(tabs->count(), 2);
  QCOMPARE(tabs->tabText(0), QStringLiteral("社員"));
  QCOMPARE(w.window.windowTitle(), QStringLiteral("社員.xlsx[*] - Tabrix"));
  QVERIFY(!w.window.isWindowModified());

  QCOMPARE(cellText(w.window, 1, 1), QStringLiteral("氏名"));
  QCOMPARE(cellText(w.window, 2, 1), QStringLiteral("山田 𠮷男"));
  QCOMPARE(cellText(w.window, 2, 2), QStringLiteral("1,234.50"));  // through its number format
  const QModelIndex header = w.window.model()->index(0, 0);
  QVERIFY(w.window.model()->data(header, Qt::FontRole).value<QFont>().bold());
  QCOMPARE(w.window.model()->data(header, Qt::BackgroundRole).value<QBrush>().color(), QColor(0xFF, 0xFF, 0x99));
  QVERIFY(!w.window.model()->data(w.window.model()->index(1, 0), Qt::FontRole).isValid());
  QCOMPARE(cellText(w.window, 1, 2, Qt::ToolTipRole), QStringLiteral("月額（円）"));
  // 30 characters wide and 30 points tall, against the default column and row.
  QVERIFY(w.window.view()->columnWidth(0) > 3 * w.window.view()->columnWidth(2));
  QCOMPARE(w.window.view()->rowHeight(1), 40);

  tabs->setCurrentIndex(1);
  QCOMPARE(w.host.workbook()->activeSheet().name(), std::string("dept"));
  QCOMPARE(cellText(w.window, 1, 1), QString());
}

void WorkbookWindowTest::typedEditsAreSavedAndUndone() {
  testing::TempFolder folder("gui");
  const std::string path = writeSample(folder / "book.xlsx");
  Window w(folder / "data");
  QVERIFY(w.window.openFile(QString::fromStdString(path)));
  w.window.show();
  QVERIFY(QTest::qWaitForWindowActive(&w.window));
  SheetView* view = w.window.view();
  view->setFocus();
  view->setCurrentIndex(w.window.model()->index(2, 0));  // A3

  // Typing replaces the cell; Enter keeps it and goes down; Tab goes right.
  typeText(view, QStringLiteral("佐藤"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCOMPARE(view->currentIndex(), w.window.model()->index(2, 1));
  typeText(view, QStringLiteral("00123"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  // The editor hands its text over once the event loop runs.
  QTRY_COMPARE(view->currentIndex(), w.window.model()->index(3, 1));
  QCOMPARE(cellText(w.window, 3, 1), QStringLiteral("佐藤"));
  QVERIFY(w.window.isWindowModified());

  // F2 edits the text in place rather than replacing it.
  view->setCurrentIndex(w.window.model()->index(1, 0));  // A2
  QTest::keyClick(view, Qt::Key_F2);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
  typeText(view, QStringLiteral("様"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QTRY_COMPARE(cellText(w.window, 2, 1), QStringLiteral("山田 𠮷男様"));

  // Delete empties the selection, and undo brings it back.
  view->setCurrentIndex(w.window.model()->index(0, 1));  // B1
  QTest::keyClick(view, Qt::Key_Delete);
  QCOMPARE(cellText(w.window, 1, 2), QString());
  w.window.undoStack()->undo();
  QCOMPARE(cellText(w.window, 1, 2), QStringLiteral("給与"));
  QVERIFY(w.window.model()->data(w.window.model()->index(0, 1), Qt::FontRole).value<QFont>().bold());

  QVERIFY(w.window.save());
  QVERIFY(!w.window.isWindowModified());

  MemoryApplication reader;
  Workbook& saved = openWorkbookFile(reader, path);
  Worksheet& sheet = saved.sheet("社員");
  QCOMPARE(sheet.value(3, 1), CellValue(std::string("佐藤")));
  QCOMPARE(sheet.value(3, 2), CellValue(123.0));  // typed digits are a number
  QCOMPARE(sheet.value(2, 1), CellValue(std::string("山田 𠮷男様")));
  QCOMPARE(sheet.value(1, 2), CellValue(std::string("給与")));
  QVERIFY(sheet.style(1, 2).bold);
}

void WorkbookWindowTest::pastedRowsGoInAtOnce() {
  testing::TempFolder folder("gui");
  Window w(folder / "data");
  SheetView* view = w.window.view();
  view->setCurrentIndex(w.window.model()->index(7, 0));  // A8
  // As another spreadsheet copies rows: a quoted cell with a line break and a quote in it, a
  // leading apostrophe that keeps digits as text, and a number.
  QApplication::clipboard()->setText(QStringLiteral("1\t\"複数\n行の\"\"値\"\"\"\t'007\r\n2\tO'Brien\t=A8+1\r\n"));
  view->pasteClipboard();
  Worksheet& sheet = w.host.workbook()->activeSheet();
  QCOMPARE(sheet.value(8, 1), CellValue(1.0));
  QCOMPARE(sheet.value(8, 2), CellValue(std::string("複数\n行の\"値\"")));
  QCOMPARE(sheet.value(8, 3), CellValue(std::string("007")));
  QCOMPARE(sheet.value(9, 2), CellValue(std::string("O'Brien")));
  QCOMPARE(sheet.formula(9, 3), std::string("A8+1"));
  // One paste is one step to undo.
  w.window.undoStack()->undo();
  QVERIFY(isEmpty(sheet.value(8, 1)));
  QVERIFY(isEmpty(sheet.value(9, 2)));
  QVERIFY(sheet.formula(9, 3).empty());
}

void WorkbookWindowTest::closingUnsavedWorkAsksFirst() {
  testing::TempFolder folder("gui");
  Window w(folder / "data");
  w.window.show();
  w.window.model()->enterText(1, 1, QStringLiteral("未保存"));
  QVERIFY(w.window.isWindowModified());
  w.answers = {Answer::Cancel};
  QVERIFY(!w.window.close());
  QCOMPARE(w.asked.size(), size_t{1});
  QVERIFY(QString::fromStdString(w.asked[0].text).contains(QStringLiteral("変更を保存しますか")));
  QCOMPARE(w.asked[0].buttons, MessageButtons::YesNoCancel);
  QVERIFY(w.window.isVisible());
  w.answers = {Answer::No};
  QVERIFY(w.window.close());
}

void WorkbookWindowTest::commandFromTheMenuAsksItsQuestion() {
  testing::TempFolder folder("gui");
  Window w(folder / "data");
  Worksheet& sheet = w.host.workbook()->activeSheet();
  sheet.setValue(8, 1, std::string("データ"));
  sheet.setValue(9, 1, 2.0);
  w.window.showWorkbook();

  // The menu is the add-in's: its captions and separators come from the command bars.
  auto* menu = w.window.menuBar()->findChild<QMenu*>(QStringLiteral("commandMenu"));
  QVERIFY(menu);
  QCOMPARE(menu->title(), QStringLiteral("DBﾂｰﾙ(&S)"));
  emit menu->aboutToShow();
  QStringList captions;
  for (QAction* action : menu->actions()) captions << action->text();
  QVERIFY(captions.contains(QStringLiteral("ﾃｰﾌﾞﾙを選択(&S)...")));
  QVERIFY(captions.contains(QStringLiteral("SQL実行(&E)...")));
  QVERIFY(captions.contains(QString()));  // separators
  QAction* clear = nullptr;
  for (QAction* action : menu->actions())
    if (action->text() == QStringLiteral("【全てのｼｰﾄ】のﾃﾞｰﾀをｸﾘｱ(DB更新なし)")) clear = action;
  QVERIFY(clear);

  // Cancel leaves the data; OK clears it from row 8 on.
  w.answers = {Answer::Cancel};
  clear->trigger();
  QCOMPARE(w.asked.size(), size_t{1});
  QCOMPARE(w.asked[0].text, std::string("全てのシートのデータ部分を一括でクリアしますか。(DB更新なし)"));
  QCOMPARE(w.asked[0].buttons, MessageButtons::OkCancel);
  QCOMPARE(w.asked[0].icon, MessageIcon::Question);
  QCOMPARE(cellText(w.window, 8, 1), QStringLiteral("データ"));
  w.answers = {Answer::Ok};
  clear->trigger();
  QCOMPARE(cellText(w.window, 8, 1), QString());
  QCOMPARE(cellText(w.window, 9, 1), QString());

  // The toolbar carries the same commands.
  auto* toolbar = w.window.findChild<QToolBar*>(QStringLiteral("TabrixToolbar"));
  QVERIFY(toolbar);
  QVERIFY(toolbar->actions().size() > 10);
}

void WorkbookWindowTest::tabSeparatedTextRoundTrips() {
  const std::vector<std::vector<QString>> rows = {
      {QStringLiteral("a"), QString(), QStringLiteral("タブ\tあり")},
      {QStringLiteral("\"引用\""), QStringLiteral("改行\nあり"), QStringLiteral("𩸽")}};
  QCOMPARE(SheetView::fromTabText(SheetView::toTabText(rows)), rows);
  // A last line without its line end is still a row; an empty clipboard is no row.
  QCOMPARE(SheetView::fromTabText(QStringLiteral("x\ty")).size(), size_t{1});
  QVERIFY(SheetView::fromTabText(QString()).empty());
}

void WorkbookWindowTest::linksGoToTheirPlaceAndCtrlClickGroupsSheets() {
  testing::TempFolder folder("gui");
  Window w(folder / "data");
  Workbook& book = *w.host.workbook();
  Worksheet& first = book.activeSheet();
  Worksheet& other = book.addSheet(&first, "O'Neil の表");
  first.activate();
  first.setValue(2, 1, std::string("表へ"));
  first.addHyperlink(2, 1, Hyperlink{"'O''Neil の表'!C5", "表へ"});
  first.setBorderLineStyle(CellRect{3, 1, 1, 1}, line_style::kContinuous);
  w.window.showWorkbook();
  w.window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w.window));
  SheetModel* model = w.window.model();
  QVERIFY(model->data(model->index(1, 0), Qt::FontRole).value<QFont>().underline());
  QVERIFY(model->data(model->index(2, 0), SheetModel::BorderRole).toBool());
  QVERIFY(!model->data(model->index(3, 0), SheetModel::BorderRole).toBool());

  SheetView* view = w.window.view();
  const QRect cell = view->visualRect(model->index(1, 0));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  QCOMPARE(&book.activeSheet(), &other);
  QCOMPARE(model->sheet(), &other);
  QCOMPARE(view->currentIndex(), model->index(4, 2));
  QVERIFY(!w.window.followLink(QStringLiteral("無いシート!A1")));

  // Ctrl+click on the other tab groups both sheets; again, and it leaves the group.
  first.activate();
  w.window.showWorkbook();
  auto* tabs = w.window.findChild<QTabBar*>(QStringLiteral("sheetTabs"));
  QTest::mouseClick(tabs, Qt::LeftButton, Qt::ControlModifier, tabs->tabRect(1).center());
  QCOMPARE(book.selectedSheets().size(), size_t{2});
  QCOMPARE(&book.activeSheet(), &first);
  QVERIFY(w.window.windowTitle().contains(QStringLiteral("[グループ]")));
  QTest::mouseClick(tabs, Qt::LeftButton, Qt::ControlModifier, tabs->tabRect(1).center());
  QCOMPARE(book.selectedSheets().size(), size_t{1});
  QVERIFY(!w.window.windowTitle().contains(QStringLiteral("[グループ]")));
}

void WorkbookWindowTest::relatedDataDialogOpensFromItsSubMenu() {
  testing::TempFolder folder("gui");
  Window w(folder / "data");
  installDialogViews(w.host, w.window);
  CommandBarControl* related = w.window.menuControl(QStringLiteral("ﾃｰﾌﾞﾙ関係で自動ﾃﾞｰﾀ作成"));
  QVERIFY(related);  // inside the 自動データ作成 sub-menu
  w.window.runControl(*related);
  auto* view = w.window.findChild<RelatedDataView*>();
  QVERIFY(view);
  QVERIFY(view->isVisible());
  QCOMPARE(view->windowTitle(), QStringLiteral("関連データ生成"));
  QCOMPARE(view->option(2)->text(), QStringLiteral("値が設定されていない列は自動的に生成する"));
  QCOMPARE(view->createButton()->text(), QStringLiteral("作　成"));
  QTest::mouseClick(view->cancelButton(), Qt::LeftButton);
  QVERIFY(!view->isVisible());
  // Opened again, it is a new dialog over a new presenter.
  w.window.runControl(*related);
  QCOMPARE(w.window.findChildren<RelatedDataView*>().size(), 1);
  QVERIFY(w.window.findChild<RelatedDataView*>()->isVisible());
}

void WorkbookWindowTest::logicalNameDialogReadsTheMappingWorkbook() {
  testing::TempFolder folder("gui");
  Window w(folder / "data");
  installDialogViews(w.host, w.window);
  CommandBarControl* names = w.window.menuControl(QStringLiteral("論理名を取得"));
  QVERIFY(names);
  w.window.runControl(*names);
  auto* view = w.window.findChild<LogicalNameView*>();
  QVERIFY(view);
  QCOMPARE(view->windowTitle(), QStringLiteral("論理名取得"));
  QCOMPARE(view->allSheetsOption()->text(), QStringLiteral("全てのシート"));
  // Naming the mapping workbook lists its sheets.
  view->mappingInput()->setText(QStringLiteral(TABRIX_SOURCE_DIR "/resources/英日対照サンプル.xlsx"));
  emit view->mappingInput()->editingFinished();
  QVERIFY(view->sheetBox()->count() >= 1);
  view->close();
}

void WorkbookWindowTest::frozenPanesStayWhileTheGridScrolls() {
  testing::TempFolder folder("gui");
  const std::string path = folder / "frozen.xlsx";
  {
    // Two title rows and a key column frozen, as a file from another spreadsheet has them.
    MemoryApplication app;
    Workbook& book = app.addWorkbook();
    Worksheet& sheet = book.sheet(1);
    sheet.setName("一覧");
    for (int32_t row = 1; row <= 200; ++row)
      for (int32_t column = 1; column <= 40; ++column)
        sheet.setValue(row, column, xlsx::cellRef(row, column));
    auto extras = std::make_shared<xlsx::SheetExtras>();
    extras->pane = R"(<pane xSplit="1" ySplit="2" topLeftCell="B3" activePane="bottomRight" state="frozen"/>)";
    sheet.setFileExtras(extras);
    book.addSheet(&sheet, "自由");
    sheet.activate();
    testing::ScriptedUserInterface ui;
    saveWorkbookFile(book, path, ui);
  }
  Window w(folder / "data");
  QVERIFY(w.window.openFile(QString::fromStdString(path)));
  w.window.resize(700, 450);
  w.window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w.window));
  SheetView* view = w.window.view();
  FrozenPanes* panes = view->frozenPanes();
  QVERIFY(panes);
  QCOMPARE(panes->split(), (FrozenSplit{2, 1}));

  view->verticalScrollBar()->setValue(120);
  view->horizontalScrollBar()->setValue(25);
  QApplication::processEvents();
  const QRect viewport = view->viewport()->geometry();
  // What each part shows at a point: its cell as "row,column" counted from 1.
  auto shown = [](QTableView* grid, QPoint at) {
    const QModelIndex index = grid->indexAt(at);
    return QStringLiteral("%1,%2").arg(index.row() + 1).arg(index.column() + 1);
  };
  const QPoint inside(panes->frozenWidth() + 5, panes->frozenHeight() + 5);
  const QString scrolledCell = shown(view, inside);
  QVERIFY2(view->indexAt(inside).row() > 100 && view->indexAt(inside).column() > 20, qPrintable(scrolledCell));
  struct Case {
    FrozenPanes::Pane pane;
    QPoint at;         // in the grid's viewport
    int row, column;   // what the pane shows there; 0: the same as the grid below
  };
  const Case cases[] = {{FrozenPanes::Corner, QPoint(3, 3), 1, 1},
                        {FrozenPanes::Corner, QPoint(3, panes->frozenHeight() - 3), 2, 1},
                        {FrozenPanes::Top, QPoint(inside.x(), 3), 1, 0},
                        {FrozenPanes::Top, QPoint(inside.x(), panes->frozenHeight() - 3), 2, 0},
                        {FrozenPanes::Left, QPoint(3, inside.y()), 0, 1}};
  for (const Case& c : cases) {
    SheetView* pane = panes->pane(c.pane);
    QVERIFY(pane->isVisible());
    // The pane lies over the grid's viewport where the frozen cells belong.
    const QPoint global = view->viewport()->mapToGlobal(c.at);
    QCOMPARE(view->childAt(view->mapFromGlobal(global)) == pane->viewport(), true);
    const QModelIndex below = view->indexAt(c.at);
    const QModelIndex index = pane->indexAt(pane->viewport()->mapFromGlobal(global));
    QCOMPARE(index.row() + 1, c.row ? c.row : below.row() + 1);
    QCOMPARE(index.column() + 1, c.column ? c.column : below.column() + 1);
  }
  QCOMPARE(panes->pane(FrozenPanes::Top)->geometry().top(), viewport.top());
  QCOMPARE(panes->pane(FrozenPanes::Left)->geometry().left(), viewport.left());

  // A frozen cell is edited where it is shown; Enter goes down out of the pane, into the grid.
  QVERIFY(QTest::qWaitForWindowActive(&w.window));
  SheetView* top = panes->pane(FrozenPanes::Top);
  const QPoint titleCell = top->viewport()->mapFromGlobal(view->viewport()->mapToGlobal(QPoint(inside.x(), panes->frozenHeight() - 3)));
  const QModelIndex title = top->indexAt(titleCell);
  QCOMPARE(title.row(), 1);
  QTest::mouseClick(top->viewport(), Qt::LeftButton, Qt::NoModifier, titleCell);
  QVERIFY(top->hasFocus());
  typeText(top, QStringLiteral("凍結"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QTRY_COMPARE(view->currentIndex(), w.window.model()->index(2, title.column()));
  QCOMPARE(w.host.workbook()->activeSheet().text(2, title.column() + 1), std::string("凍結"));
  QVERIFY(view->hasFocus());
  QVERIFY(view->rowViewportPosition(2) >= panes->frozenHeight());

  // Going to a frozen cell leaves the grid where it is; a cell scrolled under the panes comes out.
  view->verticalScrollBar()->setValue(120);
  view->setCurrentIndex(w.window.model()->index(0, 30));
  QCOMPARE(view->verticalScrollBar()->value(), 120);
  view->setCurrentIndex(w.window.model()->index(2, 30));
  QVERIFY(view->rowViewportPosition(2) >= panes->frozenHeight());
  view->setCurrentIndex(w.window.model()->index(150, 1));
  QVERIFY(view->columnViewportPosition(1) >= panes->frozenWidth());

  // A sheet without frozen panes shows none; saved again, the file keeps its panes.
  auto* tabs = w.window.findChild<QTabBar*>(QStringLiteral("sheetTabs"));
  tabs->setCurrentIndex(1);
  QVERIFY(!panes->pane(FrozenPanes::Top)->isVisible());
  QVERIFY(!panes->pane(FrozenPanes::Corner)->isVisible());
  tabs->setCurrentIndex(0);
  QVERIFY(panes->pane(FrozenPanes::Corner)->isVisible());
  QVERIFY(w.window.saveAs(QString::fromStdString(folder / "again.xlsx")));
  MemoryApplication reader;
  QCOMPARE(frozenSplit(openWorkbookFile(reader, folder / "again.xlsx").sheet("一覧")), (FrozenSplit{2, 1}));
}

void WorkbookWindowTest::frozenSplitIsReadFromTheKeptPane() {
  struct Case {
    const char* pane;  // as the file wrote it
    FrozenSplit split;
  };
  const Case cases[] = {
      {R"(<pane xSplit="1" ySplit="2" topLeftCell="B3" activePane="bottomRight" state="frozen"/>)", {2, 1}},
      {R"(<x:pane state="frozen" ySplit="3" topLeftCell="A4" activePane="bottomLeft"/>)", {3, 0}},
      {R"(<pane xSplit="4.0" topLeftCell="E1" activePane="topRight" state="frozenSplit"/>)", {0, 4}},
      // A split the user can drag is no freeze (its sizes are in twentieths of a point), nor is
      // a pane without its state, which is a split too.
      {R"(<pane xSplit="2310" ySplit="1500" topLeftCell="C5" activePane="bottomRight" state="split"/>)", {0, 0}},
      {R"(<pane xSplit="2310" ySplit="1500" topLeftCell="C5"/>)", {0, 0}},
      {R"(<pane topLeftCell="A1" state="frozen"/>)", {0, 0}},
      {"", {0, 0}},
  };
  MemoryApplication app;
  Worksheet& sheet = app.addWorkbook().sheet(1);
  QCOMPARE(frozenSplit(sheet), (FrozenSplit{0, 0}));  // a sheet made here, not read from a file
  for (const Case& c : cases) {
    auto extras = std::make_shared<xlsx::SheetExtras>();
    extras->pane = c.pane;
    sheet.setFileExtras(extras);
    QVERIFY2(frozenSplit(sheet) == c.split, c.pane);
  }
}

// Japanese comes through an input method: a composition (preedit) shown while the user converts,
// then the converted text committed. The first event reaches the grid, which must open the cell's
// editor without losing the composition, and the committed text is what the cell keeps.
void WorkbookWindowTest::inputMethodTextGoesIntoTheCell() {
  testing::TempFolder folder("gui");
  const std::string path = writeSample(folder / "book.xlsx");
  Window w(folder / "data");
  QVERIFY(w.window.openFile(QString::fromStdString(path)));
  w.window.show();
  QVERIFY(QTest::qWaitForWindowActive(&w.window));
  SheetView* view = w.window.view();
  view->setFocus();
  view->setCurrentIndex(w.window.model()->index(2, 0));  // A3
  QVERIFY(view->testAttribute(Qt::WA_InputMethodEnabled));

  auto focused = [view] { return QApplication::focusWidget() ? QApplication::focusWidget() : view; };
  QInputMethodEvent composing(QStringLiteral("かんじ"), {});
  QApplication::sendEvent(focused(), &composing);
  QInputMethodEvent committed;
  committed.setCommitString(QStringLiteral("漢字𠮷"));
  QApplication::sendEvent(focused(), &committed);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QTRY_COMPARE(cellText(w.window, 3, 1), QStringLiteral("漢字𠮷"));
  QCOMPARE(view->currentIndex(), w.window.model()->index(3, 0));
}

QTEST_MAIN(WorkbookWindowTest)
#include "workbook_window_test.moc"
