// Every command of the DBﾂｰﾙ menu reached from the menu itself, on a window with no login and on
// one logged in to a small SQLite database, every question answered No or Cancel and every
// dialog it opens closed again by its Cancel or close button. What the user meets is compared
// with a table of what each command shows; a command the table does not know fails the test by
// its caption, so one added to the menu later cannot go untried.

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <map>
#include <memory>

#include "dialects/data_manager.h"
#include "gui/desktop_host.h"
#include "gui/dialog_views.h"
#include "gui/login_view.h"
#include "gui/sheet_model.h"
#include "gui/sheet_view.h"
#include "gui/workbook_window.h"
#include "platform/spreadsheet.h"
#include "tests/gui/sqlite_session.h"
#include "tests/support/memory_settings.h"
#include "tests/support/temp_folder.h"

using namespace tabrix;

namespace {

using testing::sqlite;

// The menu's commands by their path ("自動データ作成 > ﾃｰﾌﾞﾙ関係ｼｰﾄ作成"), in the menu's order.
QStringList commandPaths(QMenu* menu, const QString& prefix = {}) {
  QStringList paths;
  for (QAction* action : menu->actions()) {
    if (action->isSeparator()) continue;
    const QString path = prefix.isEmpty() ? action->text() : prefix + QStringLiteral(" > ") + action->text();
    if (action->menu()) paths << commandPaths(action->menu(), path);
    else paths << path;
  }
  return paths;
}

QAction* actionAt(QMenu* menu, const QString& path) {
  const QString head = path.section(QStringLiteral(" > "), 0, 0);
  const QString rest = path.section(QStringLiteral(" > "), 1);
  for (QAction* action : menu->actions()) {
    if (action->text() != head) continue;
    if (rest.isEmpty()) return action->menu() ? nullptr : action;
    return action->menu() ? actionAt(action->menu(), rest) : nullptr;
  }
  return nullptr;
}

// What a workbook holds, as text: its sheets by name with their cells' values.
QString contentsOf(Workbook& book) {
  QString text;
  for (int32_t i = 1; i <= book.sheetCount(); ++i) {
    Worksheet& sheet = book.sheet(i);
    text += QStringLiteral("[%1]\n").arg(QString::fromStdString(sheet.name()));
    const CellRect used = sheet.usedRange();
    for (int32_t r = used.firstRow; r <= used.lastRow(); ++r)
      for (int32_t c = used.firstColumn; c <= used.lastColumn(); ++c)
        if (!isEmpty(sheet.value(r, c)))
          text += QStringLiteral("%1,%2=%3\n").arg(r).arg(c).arg(QString::fromStdString(cellValueText(sheet, r, c)));
  }
  return text;
}

// A window with the add-in loaded whose questions are answered No or Cancel (OK where that is
// the only button, or Yes and OK when it agrees), and whose modal dialogs are closed by their Cancel button as they open.
// What the user met is kept in order: "質問: text", "通知: text", "画面: title".
struct Window {
  testing::TempFolder folder{"gui"};
  std::string database = folder / "会社.sqlite3";
  DesktopHost host{std::make_unique<testing::MemorySettings>(), folder / "data"};
  WorkbookWindow window{host};
  QStringList met;
  QTimer closer;
  bool agree = false;  // questions answered Yes or OK instead

  Window() {
    sqlite(database, QStringLiteral("CREATE TABLE emp (id INTEGER PRIMARY KEY, name VARCHAR(40), memo TEXT);"
                                    "INSERT INTO emp VALUES (1, '山田', 'O''Brien'), (2, '𠮷野', NULL);"));
    installDialogViews(host, window);
    host.ui().answerFor = [this](const Message& message) -> std::optional<Answer> {
      const bool question = message.buttons != MessageButtons::Ok;
      met << (question ? QStringLiteral("質問: ") : QStringLiteral("通知: ")) + QString::fromStdString(message.text);
      switch (message.buttons) {
        case MessageButtons::Ok: return Answer::Ok;
        case MessageButtons::YesNo: return agree ? Answer::Yes : Answer::No;
        case MessageButtons::YesNoCancel: return agree ? Answer::Yes : Answer::Cancel;
        case MessageButtons::OkCancel: return agree ? Answer::Ok : Answer::Cancel;
      }
      return Answer::Cancel;
    };
    // A sheet named after the table, with rows in its data area, and a second sheet.
    Workbook& book = *host.workbook();
    Worksheet& emp = book.activeSheet();
    emp.setName("emp");
    emp.setValue(8, 1, 1.0);
    emp.setValue(8, 2, std::string("山田"));
    book.addSheet(&emp, "メモ").setValue(1, 1, std::string("残す"));
    emp.activate();
    window.showWorkbook();
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [this] { closeModal(); });
  }

  // Logs in through the login dialog's widgets: the type, the method, the file.
  void login() {
    frmLogin form(host.context());
    form.Form_Load();
    LoginView view(form, &host.settings(), &window);
    view.show();
    testing::loginToSqlite(view, database);
  }

  void closeModal() {
    QWidget* modal = QApplication::activeModalWidget();
    auto* dialog = qobject_cast<QDialog*>(modal);
    if (!dialog || !dialog->isVisible()) return;
    met << QStringLiteral("画面: ") + dialog->windowTitle();
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
      if (button->isVisible() && button->isEnabled() &&
          (button->text() == QStringLiteral("キャンセル") || button->text() == QStringLiteral("閉じる"))) {
        button->click();
        if (!dialog->isVisible()) return;
      }
    dialog->reject();
    if (dialog->isVisible()) dialog->done(QDialog::Rejected);
  }

  // The dialogs left open beside the window, each closed by its close box once it is noted.
  void closeModeless() {
    for (QDialog* dialog : window.findChildren<QDialog*>())
      if (dialog->isVisible()) {
        met << QStringLiteral("画面: ") + dialog->windowTitle();
        dialog->close();
      }
  }

  // Runs the command at `path` of the menu as a click on it, closing what it opens.
  void run(const QString& path) {
    met.clear();
    QAction* action = actionAt(commandMenu(), path);
    QVERIFY2(action, qPrintable(path));
    closer.start();
    action->trigger();
    closer.stop();
    closeModeless();
  }

  // The window takes input again: nothing left busy, disabled or modal, and a cell can be typed.
  void checkUsable(const QString& where) {
    QVERIFY2(!host.ui().busy(), qPrintable(where));
    QVERIFY2(window.menuBar()->isEnabled() && window.view()->isEnabled(), qPrintable(where));
    QVERIFY2(!QApplication::activeModalWidget(), qPrintable(where));
    window.model()->enterText(1, 1, QStringLiteral("入力"));
    QVERIFY2(cellValueText(*window.model()->sheet(), 1, 1) == "入力", qPrintable(where));
  }

  QMenu* commandMenu() {
    auto* menu = window.menuBar()->findChild<QMenu*>(QStringLiteral("commandMenu"));
    if (menu) emit menu->aboutToShow();
    return menu;
  }
};

// What one command shows, and whether it may change the workbook, with no login and logged in.
struct Expected {
  QStringList met;
  bool changes = false;
};
struct Case {
  Expected withoutLogin;
  Expected loggedIn;
};

const QString kLogin = QStringLiteral("画面: DBログイン");

}  // namespace

class MenuCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void everyCommandAnswersCancelAndLeavesTheWorkbook();
  void everyCommandAgreedToLeavesTheWindowUsable();
};

void MenuCommandsTest::everyCommandAnswersCancelAndLeavesTheWorkbook() {
  // An entry ending in "…" is the start of what is shown (the rest names the connection).
  const QString gather = QStringLiteral("質問: データ関係作成する対象は現在のブックにあるシートです。\r\n"
                                        "各シートのテーブル定義が既に取得されましたか。");
  const auto same = [](const QStringList& met, bool changes = false) { return Case{{met, changes}, {met, changes}}; };
  const auto login = [&](const QStringList& loggedIn, bool changes = false) {
    return Case{{{kLogin}}, {loggedIn, changes}};
  };
  const std::map<QString, Case> table = {
      {"ﾃｰﾌﾞﾙを選択(&S)...", login({"画面: テーブル選択"})},
      // The menu's entry runs at once (the toolbar's asks first); it writes the definitions.
      {"全てのｼｰﾄのﾃｰﾌﾞﾙ定義を取得(ｼｰﾄ名で)", login({"通知: テーブル定義を取得しました。"}, true)},
      {"その他のテーブル操作 > テーブル一覧取得", login({"画面: テーブル選択"})},
      {"その他のテーブル操作 > 選択されたﾃｰﾌﾞﾙ論理名(ｺﾒﾝﾄ)を変更", login({"通知: Sqliteはこの機能使えません。"})},
      {"その他のテーブル操作 > カラム一覧取得", login({"画面: テーブル選択"})},
      {"その他のテーブル操作 > 選択されたｶﾗﾑの論理名(ｺﾒﾝﾄ)を変更", login({"通知: Sqliteはこの機能使えません。"})},
      {"条件でﾃﾞｰﾀを取得(&C)...",
       login({"質問: １番目のセルにスキーマ(Schema)が指定されていません。テーブル定義を取得しますか。…"})},
      {"選択されたｼｰﾄのﾃﾞｰﾀを取得", login({"通知: 選択されたシートのデータを取得しました。"})},
      {"全てのｼｰﾄのﾃﾞｰﾀを取得(&A)", login({"通知: 全シートデータを取得しました。"})},
      {"論理名を取得", same({"画面: 論理名取得"})},
      {"その他の方法でﾃﾞｰﾀ取得 > 現在のｼｰﾄのﾃﾞｰﾀを取得(&G)", login({"通知: シート「emp」の2行目にカラム名がありません。…"})},
      {"その他の方法でﾃﾞｰﾀ取得 > ｺﾒﾝﾄ条件で現在のｼｰﾄのﾃﾞｰﾀを取得", login({"通知: スキーマ(Schema)が指定されていません。…"})},
      {"その他の方法でﾃﾞｰﾀ取得 > ｺﾒﾝﾄ条件で全てのｼｰﾄのﾃﾞｰﾀを取得",
       login({"通知: コメント（一番目セルのコメント）で全シートのデータを取得しました。"})},
      {"SQL実行(&E)...", login({"画面: SQL実行"})},
      {"自動データ作成 > 他のｼｰﾄﾃﾞｰﾀから1件のﾃﾞｰﾀを作成",
       same({"通知: 他のシートを参照して、同じ列名のデータを8行目にコピーしました。"})},
      {"自動データ作成 > 選択された範囲にﾃﾞｰﾀを自動作成", same({"画面: ダミーデータ生成設定"})},
      {"自動データ作成 > ﾃｰﾌﾞﾙ関係ｼｰﾄ作成", same({gather})},
      // Declining to gather the sheets still asks whether to draw the relations.
      {"自動データ作成 > ﾃｰﾌﾞﾙ関係自動作成(同名列のみ)",
       same({gather, "質問: データ関係は線で表示します。同じ列名の項目自動的に繋がります。\r\n"
                     "手動もデータ関係作成できます。自動生成しますか。"})},
      {"自動データ作成 > ﾃｰﾌﾞﾙ関係定義で自動ﾃﾞｰﾀ関係線生成", same({"通知: データ関係定義シートを先に作ってください。…"})},
      {"自動データ作成 > ﾃｰﾌﾞﾙ関係で自動ﾃﾞｰﾀ作成", same({"画面: 関連データ生成"})},
      {"自動データ作成 > ﾃｰﾌﾞﾙ関係ｼｰﾄから各ｼｰﾄへｺﾋﾟｰ", same({"通知: データ関係シートを先に作ってください。"})},
      {"選択された【ｼｰﾄ】のﾃﾞｰﾀを入換", login({"質問: 選択された全てのシートのデータを入れ換えますか？…"})},
      {"【全てのｼｰﾄ】のﾃﾞｰﾀを入換", login({"質問: 全シートのデータを入れ換えますか？…"})},
      {"選択された【行】ﾃﾞｰﾀを追加", login({"質問: 選択されたデータを追加しますか？…"})},
      {"選択された【ｼｰﾄ】のﾃﾞｰﾀを追加", login({"質問: 選択された全てのシートのデータをDBに追加しますか？…"})},
      {"【全てのｼｰﾄ】のﾃﾞｰﾀを追加", login({"質問: 全シートのデータをDBに追加しますか？…"})},
      {"選択された【行】ﾃﾞｰﾀを削除(&D)", login({"質問: 選択されたテーブルは主キーがありません。削除を続きますか。…"})},
      {"条件でﾃﾞｰﾀを削除", login({"画面: DELETE文を入力して実行してください。"})},
      {"【全てのｼｰﾄ】のﾃﾞｰﾀをｸﾘｱ(DB更新なし)", same({"質問: 全てのシートのデータ部分を一括でクリアしますか。(DB更新なし)"})},
      {"SQL実行履歴...", same({"画面: SQL実行履歴"})},
      {"DB接続 > DB接続情報変更(&X)...", same({kLogin})},
      {"DB接続 > DB切断", same({"質問: DBを切断しますか。"})},
  };

  QStringList paths;
  {
    Window w;
    QMenu* menu = w.commandMenu();
    QVERIFY(menu);
    paths = commandPaths(menu);
  }
  QVERIFY(paths.contains(QStringLiteral("DB接続 > DB切断")));
  for (const QString& path : paths) {
    for (const bool loggedIn : {false, true}) {
      Window w;
      if (loggedIn) {
        w.login();
        QVERIFY2(w.host.context().session.currentSession, "the login failed");
      }
      const QString before = contentsOf(*w.host.workbook());
      const QString rowsBefore = sqlite(w.database, QStringLiteral("SELECT * FROM emp ORDER BY id"));
      w.run(path);
      if (QTest::currentTestFailed()) return;
      const auto known = table.find(path);
      QVERIFY2(known != table.end(), qPrintable(QStringLiteral("a command the table does not describe: ") + path));
      const Expected& expected = loggedIn ? known->second.loggedIn : known->second.withoutLogin;
      const QString where = path + (loggedIn ? QStringLiteral(" (ログイン済み): ") : QStringLiteral(" (未ログイン): "));
      QVERIFY2(w.met.size() == expected.met.size(), qPrintable(where + w.met.join(QStringLiteral(" | "))));
      for (qsizetype i = 0; i < expected.met.size(); ++i) {
        const QString& want = expected.met[i];
        const bool prefix = want.endsWith(QStringLiteral("…"));
        QVERIFY2(prefix ? w.met[i].startsWith(want.chopped(1)) : w.met[i] == want, qPrintable(where + w.met[i]));
      }
      if (!expected.changes) QVERIFY2(contentsOf(*w.host.workbook()) == before, qPrintable(where));
      // Nothing was written to the database, and a login stays (no session without one).
      QVERIFY2(sqlite(w.database, QStringLiteral("SELECT * FROM emp ORDER BY id")) == rowsBefore, qPrintable(where));
      QVERIFY2(bool(w.host.context().session.currentSession) == loggedIn, qPrintable(where));
      w.checkUsable(where);
      if (QTest::currentTestFailed()) return;
    }
  }
}

// The same commands with every question agreed to (the dialogs they open still cancelled): on a
// sheet without a table's definition none of them writes to the database, none hangs, and the
// window takes input again afterwards.
void MenuCommandsTest::everyCommandAgreedToLeavesTheWindowUsable() {
  QStringList paths;
  {
    Window w;
    paths = commandPaths(w.commandMenu());
  }
  for (const QString& path : paths) {
    for (const bool loggedIn : {false, true}) {
      Window w;
      w.agree = true;
      if (loggedIn) {
        w.login();
        QVERIFY2(w.host.context().session.currentSession, "the login failed");
      }
      const QString rowsBefore = sqlite(w.database, QStringLiteral("SELECT * FROM emp ORDER BY id"));
      w.run(path);
      if (QTest::currentTestFailed()) return;
      const QString where = path + (loggedIn ? QStringLiteral(" (ログイン済み): ") : QStringLiteral(" (未ログイン): "));
      QVERIFY2(!w.met.isEmpty(), qPrintable(where + QStringLiteral("nothing shown")));
      QVERIFY2(sqlite(w.database, QStringLiteral("SELECT * FROM emp ORDER BY id")) == rowsBefore, qPrintable(where));
      w.checkUsable(where);
      if (QTest::currentTestFailed()) return;
    }
  }
}

QTEST_MAIN(MenuCommandsTest)
#include "menu_commands_test.moc"
