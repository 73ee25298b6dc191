// The dialogs of the desktop window driven through their widgets against a real SQLite database
// (through the SQLite ODBC driver): the login with its history grid, the table browser loading a
// table into a sheet that is then edited in the grid and written back, and the SQL window
// writing a result sheet.

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QToolBar>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "db/login_files.h"
#include "db/orv_ado.h"
#include "dialects/data_manager.h"
#include "gui/condition_view.h"
#include "gui/desktop_host.h"
#include "gui/dialog_views.h"
#include "gui/login_view.h"
#include "gui/schema_view.h"
#include "gui/sheet_model.h"
#include "gui/sheet_view.h"
#include "gui/sql_history_view.h"
#include "gui/sql_window_view.h"
#include "gui/table_browser_view.h"
#include "gui/workbook_window.h"
#include "host/table_sheet_layout.h"
#include "platform/spreadsheet.h"
#include "tests/gui/sqlite_session.h"
#include "tests/support/memory_settings.h"
#include "tests/support/temp_folder.h"

using namespace tabrix;

namespace {

using testing::sqlite;

struct Session {
  testing::TempFolder folder{"gui"};
  std::string database = folder / "会社.sqlite3";
  DesktopHost host{std::make_unique<testing::MemorySettings>(), folder / "data"};
  WorkbookWindow window{host};
  std::vector<Message> asked;
  Answer answer = Answer::Ok;  // the answer to every question

  Session() {
    sqlite(database, QStringLiteral("CREATE TABLE emp (id INTEGER PRIMARY KEY, name VARCHAR(40), memo TEXT);"
                                    "INSERT INTO emp VALUES (1, '山田', 'O''Brien'), (2, '𠮷野', NULL);"));
    host.ui().answerFor = [this](const Message& message) -> std::optional<Answer> {
      asked.push_back(message);
      return message.buttons == MessageButtons::Ok ? Answer::Ok : answer;
    };
    installDialogViews(host, window);
  }

  // Logs in through the login dialog's widgets as a user would: the type, the method, the file.
  void login(LoginView& view) { testing::loginToSqlite(view, database); }

  void login() {
    frmLogin form(host.context());
    form.Form_Load();
    LoginView view(form, &host.settings(), &window);
    view.show();
    login(view);
  }

  // Runs a command from the DBﾂｰﾙ menu and gives the view of the window it opened; null when
  // there is no such entry or it opened none.
  template <class View>
  View* openFromMenu(const QString& caption) {
    CommandBarControl* control = window.menuControl(caption);
    if (!control) return nullptr;
    window.runControl(*control);
    return window.findChild<View*>();
  }

  // Loads a table's definition and rows into a sheet through the table browser's widgets.
  TableBrowserView* loadTable(const QString& name) {
    auto* browser = openFromMenu<TableBrowserView>(QStringLiteral("ﾃｰﾌﾞﾙを選択(&S)..."));
    if (!browser || !browser->isVisible()) return nullptr;
    const int table = browser->typeBox()->findText(QStringLiteral("TABLE"));
    browser->typeBox()->setCurrentIndex(table);
    emit browser->typeBox()->activated(table);
    const QList<QListWidgetItem*> found = browser->tableList()->findItems(name, Qt::MatchExactly);
    if (found.size() != 1) return nullptr;
    found.front()->setSelected(true);
    browser->tableList()->setCurrentItem(found.front());
    QTest::mouseClick(browser->button(QStringLiteral("TableButton")), Qt::LeftButton);
    return browser;
  }

  bool anyErrors() const {
    for (const Message& m : asked)
      if (m.icon == MessageIcon::Error || m.icon == MessageIcon::Exclamation) {
        qWarning("message: %s", m.text.c_str());
        return true;
      }
    return false;
  }
};

}  // namespace

class DialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void loginDialogLogsInAndListsTheLogin();
  void loginHistoryRowsAreDeletedFromTheGridsMenu();
  void tableBrowserLoadsATableThatIsEditedAndWrittenBack();
  void sqlWindowWritesAResultSheet();
  void conditionWindowLoadsTheRowsItNames();
  void schemaChooserPicksWhereDefinitionsAreRead();
};

void DialogsTest::loginDialogLogsInAndListsTheLogin() {
  Session s;
  {
    frmLogin form(s.host.context());
    form.Form_Load();
    LoginView view(form, &s.host.settings(), &s.window);
    view.show();
    QCOMPARE(view.windowTitle(), QStringLiteral("DBログイン"));
    QCOMPARE(view.okButton()->text(), QStringLiteral("ログイン"));
    QVERIFY(view.okButton()->isDefault());
    QCOMPARE(view.typeBox()->itemText(6), QStringLiteral("Sqlite"));
    s.login(view);
    QVERIFY(!s.anyErrors());
    QVERIFY(s.host.context().session.currentSession);
    QCOMPARE(view.result(), int(QDialog::Accepted));
    QVERIFY(view.connectionStringInput()->text().contains(QString::fromStdString(s.database)));
  }
  // The next time, the grid lists the login, and choosing its row fills the inputs.
  frmLogin form(s.host.context());
  form.Form_Load();
  LoginView view(form, &s.host.settings(), &s.window);
  view.show();
  QTableWidget* grid = view.historyGrid();
  QVERIFY(grid->rowCount() >= 1);
  bool listed = false;
  for (int c = 0; c < grid->columnCount(); ++c)
    listed = listed || (grid->item(0, c) && grid->item(0, c)->text() == QString::fromStdString(s.database));
  QVERIFY(listed);
  view.databaseInput()->clear();
  grid->setCurrentCell(0, 0);
  emit grid->cellClicked(0, 0);
  QCOMPARE(view.databaseInput()->text(), QString::fromStdString(s.database));
  // Cancel closes it without a session change.
  QTest::mouseClick(view.cancelButton(), Qt::LeftButton);
  QCOMPARE(view.result(), int(QDialog::Rejected));
}

namespace {

// The databases the login grid lists, one a row, in its order.
QStringList listedDatabases(QTableWidget& grid) {
  QStringList listed;
  for (int r = 0; r < grid.rowCount(); ++r)
    for (int c = 0; c < grid.columnCount(); ++c)
      if (grid.item(r, c) && grid.item(r, c)->text().endsWith(QStringLiteral(".sqlite3"))) listed << grid.item(r, c)->text();
  return listed;
}

// The databases of the saved logins.
QStringList storedDatabases(const std::string& dataFolder) {
  QStringList stored;
  for (const HistoryRow& row : readHistory(dataFolder + "/" + kHistoryFileName))
    stored << QString::fromStdString(row.fields[HistoryRow::kDb]);
  return stored;
}

// Clicks the row listing `database` in the grid; with Shift the selection reaches to it.
void clickRow(QTableWidget& grid, const QString& database, Qt::KeyboardModifiers modifiers = {}) {
  for (int r = 0; r < grid.rowCount(); ++r)
    for (int c = 0; c < grid.columnCount(); ++c)
      if (grid.item(r, c) && grid.item(r, c)->text() == database) {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, modifiers, grid.visualItemRect(grid.item(r, c)).center());
        return;
      }
  QFAIL(qPrintable(QStringLiteral("not listed: ") + database));
}

// Opens the grid's menu with the mouse's right button over the current row and picks 削除 in it;
// what the menu offered.
QStringList deleteFromMenu(QTableWidget& grid) {
  QStringList offered;
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    for (QAction* action : menu->actions()) offered << action->text();
    for (QAction* action : menu->actions())
      if (action->text() == QStringLiteral("削除"))
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    if (menu->isVisible()) menu->close();
  });
  const QPoint at = grid.visualRect(grid.currentIndex()).center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid.viewport()->mapToGlobal(at));
  QApplication::sendEvent(grid.viewport(), &event);
  return offered;
}

}  // namespace

void DialogsTest::loginHistoryRowsAreDeletedFromTheGridsMenu() {
  Session s;
  // Three saved logins, one a database file.
  QStringList databases;
  for (const char* name : {"一.sqlite3", "二 𠮷.sqlite3", "三.sqlite3"}) {
    const std::string file = s.folder / name;
    sqlite(file, QStringLiteral("CREATE TABLE t (x INTEGER);"));
    databases << QString::fromStdString(file);
    frmLogin form(s.host.context());
    form.Form_Load();
    LoginView view(form, &s.host.settings(), &s.window);
    view.show();
    testing::loginToSqlite(view, file);
    QVERIFY(!s.anyErrors());
  }
  const std::string data = s.folder / "data";
  QCOMPARE(storedDatabases(data).size(), 3);

  frmLogin form(s.host.context());
  form.Form_Load();
  LoginView view(form, &s.host.settings(), &s.window);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  QTableWidget& grid = *view.historyGrid();
  QCOMPARE(listedDatabases(grid).size(), 3);

  // One row: it leaves the grid and the saved logins; the others stay.
  clickRow(grid, databases[1]);
  QCOMPARE(deleteFromMenu(grid), QStringList{QStringLiteral("削除")});
  QVERIFY(!listedDatabases(grid).contains(databases[1]));
  QCOMPARE(listedDatabases(grid).size(), 2);
  QStringList left = storedDatabases(data);
  QCOMPARE(left.size(), 2);
  QVERIFY(!left.contains(databases[1]) && left.contains(databases[0]) && left.contains(databases[2]));

  // Two rows chosen with Shift go together.
  const QStringList shown = listedDatabases(grid);
  clickRow(grid, shown[0]);
  clickRow(grid, shown[1], Qt::ShiftModifier);
  deleteFromMenu(grid);
  QVERIFY(listedDatabases(grid).isEmpty());
  QVERIFY(storedDatabases(data).isEmpty());
  // The dialog is still there to log in with.
  QVERIFY(view.isVisible());
  QVERIFY(!s.anyErrors());
}

void DialogsTest::tableBrowserLoadsATableThatIsEditedAndWrittenBack() {
  Session s;
  // Without a session the command shows the login dialog first (modal), then the browser.
  bool loginShown = false;
  QTimer::singleShot(0, [&] {
    if (auto* login = qobject_cast<LoginView*>(QApplication::activeModalWidget())) {
      loginShown = true;
      s.login(*login);
    }
  });
  // The browser lists the tables once the object type is chosen; its rows button loads one.
  TableBrowserView* browser = s.loadTable(QStringLiteral("emp"));
  QVERIFY(browser);
  QCOMPARE(browser->windowTitle(), QStringLiteral("テーブル選択"));
  QVERIFY(loginShown);
  QVERIFY(s.host.context().session.currentSession);
  QVERIFY(!s.anyErrors());
  // Tab walks the browser top to bottom: the choices, the lists with the buttons between them,
  // the fetches, then Stop and Cancel.
  auto button = [browser](const char* name) -> QWidget* { return browser->button(QString::fromLatin1(name)); };
  const QList<QWidget*> tabOrder = {
      browser->ownerBox(), browser->typeBox(), browser->filterBox(), button("cmdClear"), browser->tableList(),
      button("cmdAddOutputTable"), button("cmdOutputItemListDelete"), browser->outputList(), button("TableListButton"),
      button("ColumnListButton"), button("ColumnButton"), button("TableButton"), button("SelectedTableColumnButton"),
      button("SelectedTableButton"), button("cmdStop"), button("cmdCancel")};
  QList<QWidget*> walked = {tabOrder.front()};
  for (QWidget* next = tabOrder.front()->nextInFocusChain(); next != tabOrder.front(); next = next->nextInFocusChain())
    if (tabOrder.contains(next)) walked << next;
  QCOMPARE(walked, tabOrder);

  Workbook& book = *s.host.workbook();
  Worksheet* emp = book.findSheet("emp");
  QVERIFY(emp);
  QCOMPARE(&book.activeSheet(), emp);
  QCOMPARE(s.window.model()->sheet(), emp);
  // The rows are in the data area, as the grid shows them.
  const int first = table_sheet::kFirstDataRow;
  QStringList shown;
  for (int r = first; r < first + 2; ++r)
    for (int c = 1; c <= 3; ++c) shown << s.window.model()->data(s.window.model()->index(r - 1, c - 1), Qt::DisplayRole).toString();
  QCOMPARE(shown, (QStringList{"1", "山田", "O'Brien", "2", "𠮷野", ""}));

  // Edit a name in the grid and add a row by paste, then write the sheet back from the toolbar.
  s.window.model()->enterText(first, 2, QStringLiteral("山田 太郎"));
  s.window.view()->setCurrentIndex(s.window.model()->index(first + 1, 0));
  s.window.model()->enterBlock(first + 2, 1, {{QStringLiteral("3"), QStringLiteral("鈴木"), QStringLiteral("改行\nあり")}},
                               QStringLiteral("貼り付け"));
  auto* toolbar = s.window.findChild<QToolBar*>(QStringLiteral("TabrixToolbar"));
  QAction* replace = nullptr;
  for (QAction* action : toolbar->actions())
    if (action->text() == QStringLiteral("現在の【ｼｰﾄ】のﾃﾞｰﾀを入換(&R)")) replace = action;
  QVERIFY(replace);
  s.asked.clear();
  replace->trigger();
  QVERIFY(!s.asked.empty());  // the toolbar asks before it replaces
  QVERIFY(!s.anyErrors());
  QCOMPARE(sqlite(s.database, QStringLiteral("SELECT id, name, quote(memo) FROM emp ORDER BY id")),
           QStringLiteral("1|山田 太郎|'O''Brien'\n2|𠮷野|NULL\n3|鈴木|'改行\nあり'"));
}

void DialogsTest::sqlWindowWritesAResultSheet() {
  Session s;
  s.login();
  const int32_t sheetsBefore = s.host.workbook()->sheetCount();
  auto* view = s.openFromMenu<SqlWindowView>(QStringLiteral("SQL実行(&E)..."));
  QVERIFY(view);
  QCOMPARE(view->windowTitle(), QStringLiteral("SQL実行"));
  QCOMPARE(view->runAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+R")));
  view->textInput()->setPlainText(QStringLiteral("SELECT name, id * 10 AS ten FROM emp ORDER BY id"));
  view->runAction()->trigger();
  QVERIFY(!s.anyErrors());
  Workbook& book = *s.host.workbook();
  QCOMPARE(book.sheetCount(), sheetsBefore + 1);
  Worksheet& result = book.activeSheet();
  QCOMPARE(s.window.model()->sheet(), &result);
  bool found = false;
  const CellRect used = result.usedRange();
  for (int32_t r = used.firstRow; r <= used.lastRow(); ++r)
    found = found || (result.value(r, used.firstColumn) == CellValue(std::string("𠮷野")) &&
                      result.value(r, used.firstColumn + 1) == CellValue(20.0));
  QVERIFY(found);
  view->close();

  // The run is in the SQL history, a modal window: it is worked while it is open.
  int listed = -1, left = -1;
  QTimer::singleShot(0, [&] {
    auto* history = qobject_cast<SqlHistoryView*>(QApplication::activeModalWidget());
    if (!history) return;
    listed = history->logList()->count();
    history->logList()->selectAll();
    s.answer = Answer::Ok;  // the deletion's question
    history->deleteAction()->trigger();
    left = 0;
    for (int i = 0; i < history->logList()->count(); ++i)
      left += history->logList()->item(i)->text().startsWith(QString::fromUtf8(frmSqlHistory::kDeletedMark)) ? 0 : 1;
    history->accept();
  });
  CommandBarControl* history = s.window.menuControl(QStringLiteral("SQL実行履歴..."));
  QVERIFY(history);
  s.window.runControl(*history);
  QVERIFY(listed >= 1);
  QCOMPARE(left, 0);
  QVERIFY(!s.anyErrors());
  // The log files themselves are gone.
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(s.folder / "data/sqllog"))
    files += entry.is_regular_file() ? 1 : 0;
  QCOMPARE(files, 0);
}

void DialogsTest::conditionWindowLoadsTheRowsItNames() {
  Session s;
  s.login();
  QVERIFY(s.loadTable(QStringLiteral("emp")));
  QVERIFY(!s.anyErrors());
  auto* view = s.openFromMenu<ConditionView>(QStringLiteral("条件でﾃﾞｰﾀを取得(&C)..."));
  QVERIFY(view);
  QCOMPARE(view->windowTitle(), QStringLiteral("検索条件を入力"));
  // A double-click on a column name puts it where the caret is (counted past a character that
  // takes two UTF-16 units).
  view->conditionInput()->setPlainText(QStringLiteral("WHERE '𠮷野' = ORDER BY id"));
  QTextCursor caret = view->conditionInput()->textCursor();
  caret.setPosition(13);  // after "="
  view->conditionInput()->setTextCursor(caret);
  const QList<QListWidgetItem*> name = view->fieldList()->findItems(QStringLiteral("name"), Qt::MatchExactly);
  QCOMPARE(name.size(), 1);
  view->fieldList()->setCurrentItem(name.front());
  emit view->fieldList()->itemDoubleClicked(name.front());
  QCOMPARE(view->conditionInput()->toPlainText(), QStringLiteral("WHERE '𠮷野' = name ORDER BY id"));
  view->runAction()->trigger();
  QVERIFY(!s.anyErrors());
  Worksheet& emp = *s.host.workbook()->findSheet("emp");
  const int first = table_sheet::kFirstDataRow;
  QCOMPARE(emp.value(first, 2), CellValue(std::string("𠮷野")));
  QVERIFY(isEmpty(emp.value(first + 1, 1)));
  QCOMPARE(s.window.model()->data(s.window.model()->index(first - 1, 1), Qt::DisplayRole).toString(), QStringLiteral("𠮷野"));
}

// PostgreSQL keeps tables of one name in several schemas: the chooser lists them and the one
// picked is where the sheet's definition is read from. Runs when scripts/test-servers.sh has
// started the servers.
void DialogsTest::schemaChooserPicksWhereDefinitionsAreRead() {
  const char* connection = std::getenv("TABRIX_TEST_PG_CONNECT");
  if (!connection || !*connection) QSKIP("TABRIX_TEST_PG_CONNECT is not set: start the servers with scripts/test-servers.sh");
  Session s;
  auto session = std::make_shared<ORVAdo>(s.host.context());
  QVERIFY(session->Initialize(connection, "", "", dct_postgre));
  s.host.context().session.currentSession = session;
  std::filesystem::create_directories(s.folder / "data");
  std::ofstream(s.folder / "data/orv.ini") << "[DB]\nuserId=tabrix\n";
  // Two schemas of this run, each with a table of the same name and different columns.
  const QString suffix = QString::number(QCoreApplication::applicationPid());
  const QString first = QStringLiteral("tbx_gui_a") + suffix, second = QStringLiteral("tbx_gui_b") + suffix;
  auto run = [&](const QString& sql) { session->ExecuteAllSql(sql.toStdString()); };
  for (const QString& schema : {first, second}) run(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(schema));
  run(QStringLiteral("CREATE SCHEMA %1; CREATE TABLE %1.tbx_gui_emp (id int PRIMARY KEY, name varchar(20))").arg(first));
  run(QStringLiteral("CREATE SCHEMA %1; CREATE TABLE %1.tbx_gui_emp (code varchar(4) PRIMARY KEY, \"氏名 𠮷\" text)").arg(second));
  struct Dropped {
    std::function<void()> drop;
    ~Dropped() { drop(); }
  } dropped{[&] { for (const QString& schema : {first, second}) run(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(schema)); }};

  Worksheet& sheet = s.host.workbook()->activeSheet();
  sheet.setName("tbx_gui_emp");
  s.window.showWorkbook();
  auto columnNames = [&] {
    return QStringList{QString::fromStdString(cellValueText(sheet, table_sheet::kNameRow, 1)),
                       QString::fromStdString(cellValueText(sheet, table_sheet::kNameRow, 2))};
  };
  // Runs the command from the menu and works the chooser while it is open: `pick` is given the
  // chooser and presses what the user presses.
  QStringList listed;
  QString selected;  // the schema the chooser opened on
  auto readDefinitions = [&](const std::function<void(SchemaView&)>& pick) {
    listed.clear();
    QTimer::singleShot(0, [&] {
      auto* chooser = qobject_cast<SchemaView*>(QApplication::activeModalWidget());
      if (!chooser) return;
      QCOMPARE(chooser->windowTitle(), QStringLiteral("スキーマ選択"));
      QVERIFY(chooser->okButton()->isDefault());
      for (int i = 0; i < chooser->schemaList()->count(); ++i) listed << chooser->schemaList()->item(i)->text();
      selected = chooser->schemaList()->currentItem() ? chooser->schemaList()->currentItem()->text() : QString();
      pick(*chooser);
    });
    CommandBarControl* control = s.window.menuControl(QStringLiteral("全てのｼｰﾄのﾃｰﾌﾞﾙ定義を取得(ｼｰﾄ名で)"));
    QVERIFY(control);
    s.window.runControl(*control);
  };
  auto choose = [](SchemaView& chooser, const QString& schema) {
    const QList<QListWidgetItem*> found = chooser.schemaList()->findItems(schema, Qt::MatchExactly);
    if (found.size() != 1) return static_cast<QListWidgetItem*>(nullptr);
    chooser.schemaList()->setCurrentItem(found.front());
    return found.front();
  };

  // Cancel reads nothing.
  readDefinitions([](SchemaView& chooser) {
    for (QPushButton* button : chooser.findChildren<QPushButton*>())
      if (button->text() == QStringLiteral("キャンセル")) QTest::mouseClick(button, Qt::LeftButton);
  });
  QVERIFY(listed.contains(first) && listed.contains(second) && listed.contains(QStringLiteral("public")));
  QCOMPARE(columnNames(), (QStringList{QString(), QString()}));
  QVERIFY(!s.anyErrors());

  // The second schema with OK, then the first with a double-click on it.
  readDefinitions([&](SchemaView& chooser) {
    if (choose(chooser, second)) QTest::mouseClick(chooser.okButton(), Qt::LeftButton);
  });
  QVERIFY(!s.anyErrors());
  QCOMPARE(columnNames(), (QStringList{QStringLiteral("code"), QStringLiteral("氏名 𠮷")}));
  readDefinitions([&](SchemaView& chooser) {
    if (QListWidgetItem* item = choose(chooser, first)) emit chooser.schemaList()->itemDoubleClicked(item);
  });
  QVERIFY(!s.anyErrors());
  QCOMPARE(selected, second);  // it opened on the schema chosen before
  QCOMPARE(columnNames(), (QStringList{QStringLiteral("id"), QStringLiteral("name")}));
  QCOMPARE(s.window.model()->data(s.window.model()->index(table_sheet::kNameRow - 1, 1), Qt::DisplayRole).toString(),
           QStringLiteral("name"));
}

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
