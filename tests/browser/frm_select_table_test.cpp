// The table browser on a scripted database: the owner box of each database type, the object
// type words, failures, the suffix files, and the commands that open it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "browser/frm_select_table.h"
#include "tests/browser/browser_fixture.h"
#include "tests/support/temp_folder.h"

namespace tabrix::testing {
namespace {

// These tests open the browser on a scripted database and inspect what it executed through ran().
class TableBrowser : public BrowserFixture {
 protected:
  frmSelectTable& open() {
    // tableBrowser(context) hands back the session's browser; the renewTableBrowser and command
    // tests show that this instance is kept until it is renewed.
    frmSelectTable& browser = tableBrowser(context);
    browser.setWorkbook(book);
    // Showing the window triggers the load, and the first test counts exactly one query from it.
    browser.showModeless();
    return browser;
  }
  // Returns true if any executed statement contains part; it ignores the order of statements and
  // how many match.
  bool ran(const std::string& part) const {
    for (const std::string& sql : database.executed)
      if (sql.find(part) != std::string::npos) return true;
    return false;
  }
};

TEST_F(TableBrowser, LoadFillsTheOwnerBoxFromTheQueryOfTheDatabaseType) {
  struct Case {
    udDbConnType type;
    std::string query;  // a part of the owner query that runs
    std::string label;
    std::vector<std::string> types;
  };
  const std::vector<Case> cases{
      {dct_oracle, "SYS.ALL_USERS", "owner", {"TABLE", "VIEW"}},
      {dct_db2, "SYSCAT.SCHEMATA", "schema", {"TABLE", "VIEW"}},
      {dct_mysql, "information_schema.SCHEMATA", "owner", {"TABLE", "VIEW"}},
      {dct_sybase, "dbo.sysusers", "owner", {"TABLE", "VIEW", "SYSTEM"}},
      {dct_postgre, "pg_namespace", "schema", {"TABLE", "VIEW"}},
      {dct_sqlsrv, "information_schema.schemata", "schema", {"TABLE", "VIEW"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    // Answers are cleared per case so that one type's owner rows cannot answer another type's
    // query.
    database.answers.clear();
    database.answer(c.query, nameRows({"HR", "SCOTT"}));
    login(c.type);
    // A fresh browser is needed so that every type runs its own load.
    renewTableBrowser(context);
    // Clearing after login leaves only the load's statements, so the owner query must be the
    // single one.
    database.executed.clear();
    frmSelectTable& browser = open();
    ASSERT_EQ(database.executed.size(), 1u);
    EXPECT_NE(database.executed[0].find(c.query), std::string::npos);
    EXPECT_EQ(browser.cmbOwner.List, (std::vector<std::string>{"HR", "SCOTT"}));
    EXPECT_EQ(browser.cmbOwner.Text, "SCOTT");  // the login user, upper-cased
    EXPECT_EQ(browser.lblOwner.Caption, c.label);
    EXPECT_EQ(browser.cmbType.List, c.types);
    EXPECT_TRUE(ui.messages.empty());
  }
}

// Whether the type or the owner was changed last, the SQL Server query keeps the BASE TABLE
// filter.
TEST_F(TableBrowser, SqlServerListsBaseTablesWhicheverBoxChangedLast) {
  database.answer("schemata", nameRows({"dbo", "SCOTT"}));
  database.answer("INFORMATION_SCHEMA.TABLES", nameRows({"ORDERS"}));
  login(dct_sqlsrv);
  frmSelectTable& browser = open();
  ASSERT_TRUE(browser.chooseType("TABLE"));  // owner SCOTT chosen at load
  EXPECT_TRUE(ran("TABLE_TYPE=N'BASE TABLE'"));
  database.executed.clear();
  ASSERT_TRUE(browser.chooseOwner("dbo"));
  EXPECT_TRUE(ran("TABLE_SCHEMA=N'dbo' AND TABLE_TYPE=N'BASE TABLE'"));
  EXPECT_EQ(browser.TableItemListBox.List, std::vector<std::string>{"ORDERS"});
}

TEST_F(TableBrowser, FailuresAreReportedUnderTheHandlersName) {
  database.refuse("SYS.ALL_USERS", missingTable());
  login(dct_oracle);
  frmSelectTable& browser = open();
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_NE(ui.messages[0].text.find("エラー箇所：Database"), std::string::npos);
  // The owner query failed, so the type box was never filled.
  EXPECT_TRUE(browser.cmbType.List.empty());  // loading stopped

  database.refusals.clear();
  database.refuse("ALL_OBJECTS", missingTable());
  browser.cmbOwner.Text = "SCOTT";
  browser.cmbType.Text = "TABLE";
  // The boxes are set directly and the click handler is called, so the refused ALL_OBJECTS query
  // gives a second report.
  browser.cmbType_Click();
  ASSERT_EQ(ui.messages.size(), 2u);

  // Without a database error, the report names the handler.
  context.session.currentSession->InitError();
  database.refusals.clear();
  browser.TableItemListBox.AddItem("EMP");
  browser.TableItemListBox.Selected[0] = true;
  browser.TableButton_Click();  // the column query gives no record set
  ASSERT_EQ(ui.messages.size(), 3u);
  EXPECT_NE(ui.messages[2].text.find("エラー箇所：frmSelectTable.TableButton_Click"), std::string::npos);
  // After the failure, the window stays shown and its button is usable again.
  EXPECT_TRUE(browser.Visible);
  EXPECT_TRUE(browser.TableButton.Enabled);
}

TEST_F(TableBrowser, TableListNeedsASchemaExceptOnSqlite) {
  // The owner answer holds only HR; the list button then asks for an owner and adds no sheet.
  database.answer("ALL_USERS", nameRows({"HR"}));
  login(dct_oracle);
  frmSelectTable& browser = open();
  browser.TableListButton_Click();
  EXPECT_EQ(ui.lastMessage().text, "ownerを指定してください。");
  EXPECT_EQ(book->sheetCount(), 1);
}

// A file named after the table in the user data folder adds its text to the working-list fetch.
TEST_F(TableBrowser, SuffixFileEndsTheWorkingListSelect) {
  TempFolder dir;
  context.session.userDataFolder = dir.path().string();
  // The suffix file lives at userDataFolder/sqlsuffix/<table>.sql.
  std::filesystem::create_directories(dir.file("sqlsuffix"));
  std::ofstream(dir.file("sqlsuffix/emp.sql")) << "WHERE id > 1\r\nORDER BY id\n";
  ScriptedResult pragma{textFields({"cid", "name", "type", "notnull", "dflt_value", "pk"}), {}};
  pragma.rows.push_back({std::string("0"), std::string("id"), std::string("INTEGER"), std::string("0"), DbValue{},
                         std::string("1")});
  database.answer("PRAGMA", pragma);
  database.answer("FROM", ScriptedResult{textFields({"id"}), {{std::string("2")}}});
  login(dct_sqlite);
  frmSelectTable& browser = open();
  browser.OutputItemListBox.AddItem("emp");
  browser.OutputItemListBox.AddItem("dept");
  browser.SelectedTableButton_Click();
  std::vector<std::string> selects;
  for (const std::string& sql : database.executed)
    if (sql.rfind("SELECT", 0) == 0) selects.push_back(sql);
  ASSERT_EQ(selects.size(), 2u);
  // The file's line breaks are removed without adding a space, which turns the two lines into "id
  // > 1ORDER".
  EXPECT_TRUE(selects[0].ends_with("FROM emp WHERE id > 1ORDER BY id")) << selects[0];
  // dept has no suffix file, so its select ends at the table name.
  EXPECT_TRUE(selects[1].ends_with("FROM dept")) << selects[1];
}

TEST_F(TableBrowser, OpeningCommandsShowOneBrowserUntilTheNextLogin) {
  EXPECT_EQ(connect->runCommand("btnSelectTable"), CommandOutcome::Done);
  // Without a logged-in session the command still reports Done, but no browser is made.
  EXPECT_FALSE(context.session.tableBrowserWindow);  // no session, and the login gave none

  database.answer("ALL_USERS", nameRows({"SCOTT"}));
  login(dct_oracle);
  connect->runCommand("btnSelectTable");
  auto first = std::static_pointer_cast<frmSelectTable>(context.session.tableBrowserWindow);
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->Visible);
  EXPECT_EQ(first->workbook(), book);
  first->cmdCancel_Click();
  EXPECT_FALSE(first->Visible);
  connect->runCommand("btnGetAllColumns");
  // A second opening command shows the same instance again instead of making a new one.
  EXPECT_EQ(context.session.tableBrowserWindow, first);
  EXPECT_TRUE(first->Visible);

  renewTableBrowser(context);
  // Renewing replaces the stored browser with one that has not loaded yet.
  EXPECT_NE(context.session.tableBrowserWindow, first);
  EXPECT_FALSE(std::static_pointer_cast<frmSelectTable>(context.session.tableBrowserWindow)->Loaded);

  app.setCellEditMode(true);
  // While a cell is being edited, each of the three opening commands gives one error message and
  // shows nothing.
  for (const char* command : {"btnSelectTable", "btnGetAllTables", "btnGetAllColumns"}) {
    SCOPED_TRACE(command);
    ui.messages.clear();
    connect->runCommand(command);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "編集中ではテーブル選択できません。");
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::Error);
  }
}

}  // namespace
}  // namespace tabrix::testing
