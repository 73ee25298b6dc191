// The table browser and the comment commands on real databases: SQLite always, PostgreSQL and
// MariaDB when scripts/test-servers.sh has started them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "browser/browser_commands.h"
#include "browser/frm_select_table.h"
#include "db/orv_ado.h"
#include "dialects/data_manager.h"
#include "host/connect.h"
#include "host/context.h"
#include "platform/connection_string.h"
#include "platform/memory/memory_application.h"
#include "platform/odbc/odbc_connection.h"
#include "platform/spreadsheet.h"
#include "tests/platform/odbc/test_databases.h"
#include "tests/support/scripted_ui.h"

namespace tabrix {
namespace {

using testing::TestDb;

// Strings come back as they are and 64-bit integers in decimal; any other alternative of the value
// gives an empty text.
std::string asText(const DbValue& value) {
  if (auto* text = std::get_if<std::string>(&value)) return *text;
  if (auto* number = std::get_if<int64_t>(&value)) return std::to_string(*number);
  return {};
}

// One run per test database; SetUp skips the test with testDbConnect's reason when that database
// gives no connect string.
class BrowserLive : public ::testing::TestWithParam<TestDb> {
 protected:
  MemoryApplication app{"12.0"};
  testing::ScriptedUserInterface ui;  // may press Stop while rows load
  OdbcConnectionFactory factory{TABRIX_SOURCE_RESOURCES};
  Context context;
  testing::TempFolder folder;
  std::unique_ptr<Connection> admin;
  udDbConnType type = dct_none;
  std::string owner;  // what the owner box offers for the test's tables; empty on SQLite
  std::string p;      // the test's own name prefix, so tests can run side by side
  Workbook* book = nullptr;

  void SetUp() override {
    std::string why;
    const std::string connect = testing::testDbConnect(GetParam(), folder, why);
    if (connect.empty()) GTEST_SKIP() << why;
    type = testing::testDbType(GetParam());
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // The prefix is "b", the test name's hash modulo 100000 and "_", so it depends only on the
    // test's name and a rerun of the same test gets the same names.
    p = "b" + std::to_string(std::hash<std::string>{}(test) % 100000) + "_";

    // A separate administrative connection creates and drops the objects; the browser works
    // through the session set up below.
    admin = factory.create();
    admin->open(connect, 10);
    createObjects();

    context.application = &app;
    context.ui = &ui;
    context.connections = &factory;
    context.session.userDataFolder = folder.path().string();
    context.session.sqlLogFolder = folder.path().string() + "/sqllog";
    // User name from Uid, else from User, else empty.
    std::string user = connectionStringValue(connect, "Uid").value_or(connectionStringValue(connect, "User").value_or(""));
    auto session = std::make_shared<ORVAdo>(context);
    ASSERT_TRUE(session->Initialize(connect, user, "", type));
    context.session.currentSession = session;
    book = &app.addWorkbook();
  }

  // A skipped test leaves admin null, so there is nothing to drop; errors are swallowed so cleanup
  // never fails a test. PostgreSQL drops the test's whole schema; MariaDB drops the view before
  // the tables it reads; SQLite gets no drops here.
  void TearDown() override {
    if (!admin) return;
    try {
      if (type == dct_postgre) admin->execute("DROP SCHEMA IF EXISTS " + p + "s CASCADE");
      if (type == dct_mysql) {
        admin->execute("DROP VIEW IF EXISTS " + p + "emp_view");
        // The upper-case table is named upper(p) + "EMPLOYEE", e.g. B4217_EMPLOYEE for a prefix
        // b4217_.
        admin->execute("DROP TABLE IF EXISTS " + p + "emp, " + upper(p) + "EMPLOYEE, " + p + "dept");
      }
    } catch (...) {
    }
  }

  // The cast to unsigned char keeps bytes above 127 valid arguments for toupper.
  static std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
  }

  std::string tableRef(const std::string& table) const {
    // On PostgreSQL names are qualified with the schema, and the upper-case table is quoted
    // because unquoted names would be folded to lower case there.
    if (type == dct_postgre) return owner + "." + (table == upper(p) + "EMPLOYEE" ? "\"" + table + "\"" : table);
    return table;
  }

  // Tables emp, EMPLOYEE (upper case) and dept, and a view emp_view; emp has three rows.
  void createObjects() {
    auto run = [&](const std::string& sql) { admin->execute(sql); };
    const std::string emp = p + "emp", employee = upper(p) + "EMPLOYEE", dept = p + "dept", view = p + "emp_view";
    switch (type) {
      case dct_postgre:
        // Each PostgreSQL test gets a schema of its own, dropped first in case a run with the same
        // prefix left it behind.
        owner = p + "s";
        run("DROP SCHEMA IF EXISTS " + owner + " CASCADE");
        run("CREATE SCHEMA " + owner);
        run("GRANT USAGE ON SCHEMA " + owner + " TO PUBLIC");
        break;
      case dct_mysql:
        // On MariaDB the owner is the current database, and TearDown is called here to drop
        // objects a run with the same prefix may have left.
        owner = asText(admin->execute("SELECT DATABASE()")->value(0));
        TearDown();
        break;
      default: break;
    }
    // Only PostgreSQL needs the schema in front of the names; MariaDB works in the current
    // database.
    const std::string pre = type == dct_postgre ? owner + "." : "";
    run("CREATE TABLE " + pre + emp + " (id INTEGER PRIMARY KEY, name VARCHAR(20))");
    // Quoted on PostgreSQL so the name keeps its upper case; elsewhere it is used bare.
    run("CREATE TABLE " + pre + (type == dct_postgre ? "\"" + employee + "\"" : employee) + " (id INTEGER)");
    run("CREATE TABLE " + pre + dept + " (id INTEGER PRIMARY KEY, dname VARCHAR(20))");
    run("CREATE VIEW " + pre + view + " AS SELECT id, name FROM " + pre + emp);
    run("INSERT INTO " + pre + emp + " VALUES (1, 'Ann')");
    run("INSERT INTO " + pre + emp + " VALUES (2, 'Bob')");
    run("INSERT INTO " + pre + emp + " VALUES (3, 'Cy')");
    run("INSERT INTO " + pre + dept + " VALUES (10, 'Sales')");
    // Only PostgreSQL and MariaDB get comments; SQLite tables have none, which the table list test
    // expects.
    if (type == dct_postgre) {
      run("COMMENT ON TABLE " + pre + emp + " IS '社員'");
      run("COMMENT ON COLUMN " + pre + emp + ".name IS '氏名'");
    }
    if (type == dct_mysql) {
      run("ALTER TABLE " + emp + " COMMENT='社員'");
      run("ALTER TABLE " + emp + " MODIFY name VARCHAR(20) COMMENT '氏名'");
    }
  }

  // The browser opened on the workbook, with the test's owner and a type chosen.
  frmSelectTable& open(const std::string& objectType = "TABLE") {
    frmSelectTable& browser = tableBrowser(context);
    browser.setWorkbook(book);
    browser.showModeless();
    // The owner is chosen only where there is one; on SQLite it stays empty and the owner box is
    // not used.
    if (!owner.empty()) { EXPECT_TRUE(browser.chooseOwner(owner)) << owner; }
    EXPECT_TRUE(browser.chooseType(objectType));
    return browser;
  }

  // The test's own names of the upper list, in list order.
  std::vector<std::string> ownNames(const frmSelectTable& browser) const {
    std::vector<std::string> names;
    // A name is the test's own when it starts with the prefix in any letter case; rfind(x, 0) == 0
    // is a starts-with test, and the case folding lets the upper-case EMPLOYEE table count.
    for (const std::string& name : browser.TableItemListBox.List)
      if (upper(name).rfind(upper(p), 0) == 0) names.push_back(name);
    return names;
  }

  std::string comment(const std::string& sql) {
    auto rs = admin->execute(sql);
    return rs && !rs->eof() ? asText(rs->value(0)) : std::string("<none>");
  }
  std::string tableComment(const std::string& table) {
    // PostgreSQL reads the table comment through the schema-qualified name cast to regclass;
    // MariaDB reads information_schema for the current database.
    if (type == dct_postgre) return comment("SELECT obj_description('" + owner + "." + table + "'::regclass, 'pg_class')");
    return comment("SELECT TABLE_COMMENT FROM information_schema.TABLES WHERE TABLE_SCHEMA=DATABASE() AND TABLE_NAME='" +
                   table + "'");
  }
  std::string columnComment(const std::string& table, const std::string& column) {
    // The column's attribute number is looked up by name and passed to col_description.
    if (type == dct_postgre)
      return comment("SELECT col_description('" + owner + "." + table + "'::regclass, " +
                     "(SELECT attnum FROM pg_attribute WHERE attrelid='" + owner + "." + table +
                     "'::regclass AND attname='" + column + "'))");
    return comment("SELECT COLUMN_COMMENT FROM information_schema.COLUMNS WHERE TABLE_SCHEMA=DATABASE() AND TABLE_NAME='" +
                   table + "' AND COLUMN_NAME='" + column + "'");
  }
};

TEST_P(BrowserLive, LoadsTheOwnerBoxByDatabaseType) {
  frmSelectTable& browser = tableBrowser(context);
  browser.setWorkbook(book);
  browser.showModeless();
  EXPECT_EQ(browser.Caption, "テーブル選択");
  EXPECT_EQ(browser.cmbType.List, (std::vector<std::string>{"TABLE", "VIEW"}));
  EXPECT_TRUE(browser.ColumnButton.Enabled);
  EXPECT_TRUE(browser.TableButton.Enabled);
  EXPECT_TRUE(browser.cmdClear.Enabled);
  // SQLite has no owners: the owner box is disabled and empty, and choosing a type lists the three
  // test tables straight away.
  if (type == dct_sqlite) {
    EXPECT_FALSE(browser.cmbOwner.Enabled);
    EXPECT_TRUE(browser.cmbOwner.List.empty());
    // Choosing a type lists at once, without a schema.
    ASSERT_TRUE(browser.chooseType("TABLE"));
    EXPECT_EQ(ownNames(browser).size(), 3u);
  } else {
    EXPECT_TRUE(browser.cmbOwner.Enabled);
    // The test's own owner must be among those offered.
    EXPECT_NE(std::find(browser.cmbOwner.List.begin(), browser.cmbOwner.List.end(), owner), browser.cmbOwner.List.end());
    // The label reads "schema" on PostgreSQL and "owner" on MariaDB.
    EXPECT_EQ(browser.lblOwner.Caption, type == dct_postgre ? "schema" : "owner");
  }
  EXPECT_TRUE(ui.messages.empty());
}

TEST_P(BrowserLive, ListsTablesOrViewsOfTheOwner) {
  frmSelectTable& browser = open("TABLE");
  std::vector<std::string> tables = ownNames(browser);
  std::sort(tables.begin(), tables.end());
  // The list order is not checked, so the names are sorted first; the view must not appear among
  // the tables.
  EXPECT_EQ(tables, (std::vector<std::string>{upper(p) + "EMPLOYEE", p + "dept", p + "emp"}));
  ASSERT_TRUE(browser.chooseType("VIEW"));
  EXPECT_EQ(ownNames(browser), std::vector<std::string>{p + "emp_view"});
  EXPECT_GT(browser.TableItemListBox.HorizontalExtent, 40);
}

TEST_P(BrowserLive, FilterMatchesInAnyLetterCaseAndKeepsItsHistory) {
  frmSelectTable& browser = open("TABLE");
  const std::vector<std::string> everything = browser.TableItemListBox.List;

  browser.cmbFilter.Text = p + "emp";  // lower case; also matches the upper-case EMPLOYEE
  browser.cmbFilter_KeyUp();
  std::vector<std::string> shown = browser.TableItemListBox.List;
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, (std::vector<std::string>{upper(p) + "EMPLOYEE", p + "emp"}));

  // Losing focus adds the filter text to the history; the second text differs only in letter case,
  // so the history keeps one entry.
  browser.cmbFilter_LostFocus();
  browser.cmbFilter.Text = upper(p) + "EMP";
  browser.cmbFilter_LostFocus();  // equal but for letter case: not added again
  EXPECT_EQ(browser.cmbFilter.List, std::vector<std::string>{p + "emp"});

  browser.cmbFilter.Text.clear();
  browser.cmbFilter_KeyUp();
  // An empty filter brings back the full list as first loaded.
  EXPECT_EQ(browser.TableItemListBox.List, everything);

  browser.cmdClear_Click();
  // Clear empties the history.
  EXPECT_TRUE(browser.cmbFilter.List.empty());
  // A new type empties the filter text.
  browser.cmbFilter.Text = "x";
  browser.chooseType("VIEW");
  EXPECT_EQ(browser.cmbFilter.Text, "");
}

TEST_P(BrowserLive, WorkingListKeepsOneEntryPerTableAndCopiesInThreeForms) {
  frmSelectTable& browser = open("TABLE");
  ASSERT_TRUE(browser.TableItemListBox.selectOnly({p + "emp", p + "dept"}));
  browser.cmdAddOutputTable_Click();
  // The same two tables are added again by double click, yet each appears in the working list only
  // once.
  browser.TableItemListBox_DblClick();  // the same two again
  std::vector<std::string> working = browser.OutputItemListBox.List;
  std::sort(working.begin(), working.end());
  EXPECT_EQ(working, (std::vector<std::string>{p + "dept", p + "emp"}));

  ASSERT_TRUE(browser.TableItemListBox.selectOnly({p + "emp", p + "dept", upper(p) + "EMPLOYEE"}));
  std::string inOrder;
  // The selected names in list order, each followed by "|" as a placeholder for the separator.
  for (const std::string& name : browser.TableItemListBox.selectedItems()) inOrder += name + "|";
  struct Case {
    frmSelectTable::CopyForm form;
    std::string separator;
  };
  for (const Case& c : {Case{frmSelectTable::CopyForm::Lines, "\r\n"}, Case{frmSelectTable::CopyForm::Tabs, "\t"},
                        Case{frmSelectTable::CopyForm::Commas, ","}}) {
    std::string expected = inOrder;
    // Each "|" becomes the separator, and the search resumes after it so a two-character "\r\n" is
    // not scanned again; e.g. "a|b|" in the Lines form becomes "a\r\nb\r\n", keeping the trailing
    // separator.
    for (size_t at = expected.find('|'); at != std::string::npos; at = expected.find('|', at + c.separator.size()))
      expected.replace(at, 1, c.separator);
    browser.mnuPopupTables_Click(c.form);
    EXPECT_EQ(ui.clipboard, expected);
  }

  // Double click removes the current item and selects the one now in its place.
  browser.OutputItemListBox.List = {"A", "B", "C"};
  browser.OutputItemListBox.Selected = {false, false, false};
  browser.OutputItemListBox.ListIndex = 2;
  // Removing "C" at index 2 leaves index 1, the last remaining item, current.
  browser.OutputItemListBox_DblClick();
  EXPECT_EQ(browser.OutputItemListBox.List, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(browser.OutputItemListBox.ListIndex, 1);
  browser.OutputItemListBox.ListIndex = 0;
  // Removing "A" at index 0 makes "B", now at index 0, the current text.
  browser.OutputItemListBox_DblClick();
  EXPECT_EQ(browser.OutputItemListBox.text(), "B");
  browser.mnuPopupOutput_Click(frmSelectTable::CopyForm::Commas);
  // A single item is copied with its trailing comma.
  EXPECT_EQ(ui.clipboard, "B,");
  browser.cmdOutputItemListDelete_Click();
  EXPECT_TRUE(browser.OutputItemListBox.List.empty());
}

TEST_P(BrowserLive, DefinitionsGoToNewSheetsAfterTheLast) {
  frmSelectTable& browser = open("TABLE");
  ASSERT_TRUE(browser.TableItemListBox.selectOnly({p + "emp", p + "dept"}));
  browser.ColumnButton_Click();

  // The two definitions go to two new sheets after the untouched first sheet; their order is not
  // checked, so the written names are sorted.
  ASSERT_EQ(book->sheetCount(), 3);
  EXPECT_EQ(cellValueText(book->sheet(1), 1, 1), "");
  // Cell A1 holds the owner-qualified table name, and the bare name on SQLite.
  const std::string prefix = owner.empty() ? "" : owner + ".";
  std::vector<std::string> written{cellValueText(book->sheet(2), 1, 1), cellValueText(book->sheet(3), 1, 1)};
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, (std::vector<std::string>{prefix + p + "dept", prefix + p + "emp"}));
  Worksheet* emp = book->findSheet(p + "emp");
  ASSERT_NE(emp, nullptr);
  // Row 2 holds column names and row 3 the column comments, which SQLite lacks; row 8, where data
  // would start, stays empty because only definitions are fetched.
  EXPECT_EQ(cellValueText(*emp, 2, 1), "id");
  EXPECT_EQ(cellValueText(*emp, 2, 2), "name");
  EXPECT_EQ(cellValueText(*emp, 8, 1), "");  // no rows
  if (type != dct_sqlite) { EXPECT_EQ(cellValueText(*emp, 3, 2), "氏名"); }
  EXPECT_FALSE(browser.Visible);
  EXPECT_TRUE(browser.ColumnButton.Enabled);
  EXPECT_TRUE(ui.messages.empty());
}

TEST_P(BrowserLive, DataGoesIntoTheSheetOfTheSameName) {
  // A sheet already named after a table receives its data instead of a new sheet, so only dept
  // gets a new sheet and the book ends with two.
  Worksheet& existing = book->sheet(1);
  existing.setName(p + "emp");
  existing.setValue(9, 1, std::string("stale"));
  existing.setValue(30, 1, std::string("stale"));
  frmSelectTable& browser = open("TABLE");
  ASSERT_TRUE(browser.TableItemListBox.selectOnly({p + "emp", p + "dept"}));
  browser.TableButton_Click();

  ASSERT_EQ(book->sheetCount(), 2);
  // The three rows land in rows 8 to 10, overwriting the stale row 9 value; the stale value in row
  // 30 is cleared as well.
  EXPECT_EQ(cellValueText(existing, 8, 2), "Ann");
  EXPECT_EQ(cellValueText(existing, 10, 2), "Cy");
  EXPECT_EQ(cellValueText(existing, 30, 1), "");
  EXPECT_EQ(cellValueText(book->sheet(2), 8, 2), "Sales");
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.lastMessage().text, "列定義＆データを取得しました！");
  // The status bar is left empty once the fetch ends.
  EXPECT_EQ(app.statusBar(), "");
  EXPECT_FALSE(browser.Visible);
}

TEST_P(BrowserLive, StopEndsTheWorkingListFetchAfterTheCurrentTable) {
  frmSelectTable& browser = open("TABLE");
  browser.OutputItemListBox.List = {p + "emp", p + "dept", p + "emp_view"};
  browser.OutputItemListBox.Selected = {false, false, false};
  bool pressed = false;
  // Stop is pressed the first time the UI processes events during the fetch; the flag keeps it to
  // one press.
  ui.onProcessEvents = [&] {
    if (!pressed) browser.cmdStop_Click();
    pressed = true;
  };
  // Yes confirms stopping the fetch.
  ui.answers = {Answer::Yes};  // "データ取得を中止しますか。"
  browser.SelectedTableButton_Click();

  // Only the first table of the working list reaches a sheet, the book's second.
  EXPECT_EQ(book->sheetCount(), 2);  // the first table only
  EXPECT_EQ(cellValueText(book->sheet(2), 2, 1), "id");
  // A stopped fetch is not announced as fetched.
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0].text, "データ取得を中止しますか。");
  EXPECT_EQ(browser.lastFetchEnd, frmSelectTable::FetchEnd::Stopped);
}

TEST_P(BrowserLive, EmptySelectionsAreRefusedWithTheirMessages) {
  frmSelectTable& browser = open("TABLE");
  browser.ColumnButton_Click();
  browser.SelectedTableButton_Click();
  // Definitions with nothing selected and a working-list fetch with an empty list each refuse with
  // their own message; no sheet is added and the browser stays open.
  ASSERT_EQ(ui.messages.size(), 2u);
  EXPECT_EQ(ui.messages[0].text, "テーブルを選択してください。");
  EXPECT_EQ(ui.messages[1].text, "左側リストにテーブルを追加してください。");
  EXPECT_EQ(book->sheetCount(), 1);
  EXPECT_TRUE(browser.Visible);
}

TEST_P(BrowserLive, ColumnListSheetsAreNamedAfterTheirTables) {
  frmSelectTable& browser = open("TABLE");
  ASSERT_TRUE(browser.TableItemListBox.selectOnly({p + "emp"}));
  browser.ColumnListButton_Click();
  // The column list sheet is named "TABLE一覧" followed by the table name; row 2 holds the header
  // and the columns follow from row 3.
  Worksheet* list = book->findSheet("TABLE一覧" + p + "emp");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(cellValueText(*list, 2, 1), "列名");
  EXPECT_EQ(cellValueText(*list, 3, 1), "id");
  EXPECT_EQ(cellValueText(*list, 4, 1), "name");
}

TEST_P(BrowserLive, TableListSheetHoldsNamesAndComments) {
  frmSelectTable& browser = open("TABLE");
  // The list goes to the first sheet and leaves it active: owner in A1, header in row 2, names and
  // comments from row 3.
  browser.TableListButton_Click();
  Worksheet& sheet = book->sheet(1);
  EXPECT_EQ(cellValueText(sheet, 1, 1), owner);
  EXPECT_EQ(cellValueText(sheet, 2, 1), "テーブル名");
  EXPECT_EQ(cellValueText(sheet, 2, 2), "コメント");
  EXPECT_EQ(&book->activeSheet(), &sheet);
  bool found = false;
  for (int32_t row = 3; row <= sheet.usedRange().lastRow(); ++row) {
    if (cellValueText(sheet, row, 1) != p + "emp") continue;
    found = true;
    // On SQLite the comment cell holds a single space.
    EXPECT_EQ(cellValueText(sheet, row, 2), type == dct_sqlite ? " " : "社員");
  }
  EXPECT_TRUE(found);
  EXPECT_EQ(ui.lastMessage().text, "テーブル一覧を取得しました！");
  // The header row is coloured grey.
  EXPECT_EQ(sheet.style(2, 1).interiorColorIndex, colour_index::kGrey);
}

// Comment changes go out for the selected rows of a list sheet only.
TEST_P(BrowserLive, CommentCommandsChangeTheSelectedRowsOnly) {
  // A Connect of the test's own, with the browser commands registered, runs the commands by name.
  Connect connect(context);
  registerBrowserCommands(connect);
  // On SQLite the command refuses with a message and nothing else is checked.
  if (type == dct_sqlite) {
    book->sheet(1).setValue(1, 1, std::string("x"));
    connect.runCommand("btnModifyAllTablesDefine");
    EXPECT_EQ(ui.lastMessage().text, "Sqliteはこの機能使えません。");
    return;
  }
  Worksheet& tables = book->sheet(1);
  tables.setValue(1, 1, owner);
  tables.setValue(2, 1, std::string("テーブル名"));
  tables.setValue(3, 1, p + "emp");
  // The comment holds a single quote, which must reach the database unchanged.
  tables.setValue(3, 2, std::string("社員'名簿"));
  tables.setValue(4, 1, p + "dept");
  tables.setValue(4, 2, std::string("部門"));
  // Rows 1 and 2 hold the owner and the header, so only row 3 is sent; dept in row 4 lies outside
  // the selection and keeps its old comment.
  tables.setSelection({CellRect{1, 1, 3, 1}});  // rows 1 to 3: only row 3 is sent
  ui.answers = {Answer::Ok};
  EXPECT_EQ(connect.runCommand("btnModifyAllTablesDefine"), CommandOutcome::Done);
  EXPECT_EQ(ui.lastMessage().text, "選択された行のコメントを変更しました。");
  EXPECT_EQ(tableComment(p + "emp"), "社員'名簿");
  EXPECT_NE(tableComment(p + "dept"), "部門");

  Worksheet& columns = book->addSheet();
  // A column definition sheet: owner.table in A1, the header in row 2, then one row per column
  // with the type as each database reports it.
  columns.setValue(1, 1, owner + "." + p + "emp");
  const std::vector<std::string> header{"列名", "論理名", "型", "桁数", "NULL(キー)", "DEFAULT"};
  for (int c = 0; c < 6; ++c) columns.setValue(2, c + 1, header[static_cast<size_t>(c)]);
  const std::vector<std::string> id{"id", "番号", type == dct_mysql ? "int(11)" : "int4", "", "NO(P)", ""};
  const std::vector<std::string> name{"name", "名前", type == dct_mysql ? "varchar(20)" : "varchar", "20", "YES", ""};
  for (int c = 0; c < 6; ++c) {
    columns.setValue(3, c + 1, id[static_cast<size_t>(c)]);
    columns.setValue(4, c + 1, name[static_cast<size_t>(c)]);
  }
  // The selection reaches only row 4, so the name column's comment changes and the id column's
  // does not.
  columns.setSelection({CellRect{4, 1, 1, 2}});
  ui.answers = {Answer::Ok};
  EXPECT_EQ(connect.runCommand("btnModifyAllColumnsDefine"), CommandOutcome::Done);
  EXPECT_EQ(ui.lastMessage().text, "選択された行の論理名(カラムコメント)を変更しました。");
  EXPECT_EQ(columnComment(p + "emp", "name"), "名前");
  EXPECT_NE(columnComment(p + "emp", "id"), "番号");
  if (type == dct_mysql) {
    // The message before the last must not carry the MySQL note.
    EXPECT_EQ(ui.messages[ui.messages.size() - 2].text.find("※MySQLの場合"), std::string::npos);
    // The column keeps its type and nullability.
    EXPECT_EQ(comment("SELECT COLUMN_TYPE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA=DATABASE() AND "
                      "TABLE_NAME='" + p + "emp' AND COLUMN_NAME='name'"),
              "varchar(20)");
  }
}

// One instance per database from allTestDbs, each named by testDbName.
INSTANTIATE_TEST_SUITE_P(Databases, BrowserLive, ::testing::ValuesIn(testing::allTestDbs()),
                         [](const ::testing::TestParamInfo<TestDb>& info) { return testing::testDbName(info.param); });

}  // namespace
}  // namespace tabrix
