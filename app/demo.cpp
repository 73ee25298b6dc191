/*
 * Runs a scripted tour of the program against a fresh SQLite sample database in the user data
 * folder. It prints one numbered line per step to `out` and failures to `err`. runDemo swaps the
 * context's interface for DemoUserInterface, which answers every question itself and keeps each
 * message so a failed step can quote the last one. Each step either runs a command through
 * connect.runCommand, as the user would, or drives a dialog object directly, and tests the outcome
 * with check. Steps depend on their order: later ones read rows, sheets and workbooks that earlier
 * ones made.
 */
#include "app/demo.h"

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "frontend/workbook_file.h"
#include "db/cls_connection_info_dict.h"
#include "db/login_files.h"
#include "db/orv_ado.h"
#include "db/password_store.h"
#include "db/sql_log.h"
#include "dummydata/frm_make_data.h"
#include "dialects/data_manager.h"
#include "host/connect.h"
#include "host/session_rules.h"
#include "platform/odbc/odbc_connection.h"
#include "platform/spreadsheet.h"
#include "platform/text_file.h"
#include "platform/user_interface.h"
#include "relations/data_ralation.h"
#include "relations/frm_create_data_by_relation.h"
#include "sheets/data_loader.h"
#include "sheets/table_sheet.h"

namespace tabrix {

namespace {

// Every file the demo writes goes into this folder under the user data folder.
constexpr const char* kDemoFolder = "demo";
constexpr const char* kDatabaseFile = "tabrix_demo.sqlite3";
constexpr const char* kWorkbookFile = "tabrix_demo.xlsx";
constexpr const char* kRelationsWorkbookFile = "tabrix_demo_relations.xlsx";
constexpr const char* kCustomersWorkbookFile = "tabrix_demo_customers.xlsx";

// A table whose Japanese column names say what they hold, for the dummy data.
constexpr const char* kCustomerTable = "顧客";
constexpr const char* kCustomerSchema =
    "CREATE TABLE 顧客 (顧客番号 INTEGER PRIMARY KEY, 氏名 TEXT NOT NULL, ふりがな TEXT, 性別 TEXT, 郵便番号 TEXT, "
    "住所 TEXT, 最寄駅 TEXT, 携帯 TEXT, \"E-Mail\" TEXT, 企業名 TEXT)";
// Must equal the number of columns in kCustomerSchema. Step 9 selects the title row across exactly
// this many columns.
constexpr int32_t kCustomerColumns = 10;
// Kept as text because it is typed into the count field and later compared with std::to_string of
// the counted rows.
constexpr const char* kCustomerRows = "300";

// The sample database: departments, their staff and a small price list, with keys, a foreign
// key, defaults and a CHECK constraint.
const char* const kSchema[] = {
    "CREATE TABLE dept (dept_id INTEGER PRIMARY KEY, dept_name TEXT NOT NULL, "
    "location TEXT DEFAULT '東京都千代田区')",
    "CREATE TABLE emp (emp_id INTEGER PRIMARY KEY, emp_name TEXT NOT NULL, kana TEXT, "
    "dept_id INTEGER REFERENCES dept(dept_id), hire_date DATE, salary INTEGER DEFAULT 250000, note TEXT)",
    "CREATE TABLE item (item_code TEXT PRIMARY KEY, item_name TEXT NOT NULL, "
    "price INTEGER NOT NULL DEFAULT 0 CHECK (price >= 0), stock INTEGER DEFAULT 0)",
    "INSERT INTO dept VALUES (10, '総務部', '東京都千代田区')",
    "INSERT INTO dept VALUES (20, '営業部', '大阪府大阪市北区')",
    "INSERT INTO dept VALUES (30, '開発部', '福岡県福岡市博多区')",
    "INSERT INTO emp VALUES (1001, '山田 太郎', 'ヤマダ タロウ', 10, '2015-04-01', 320000, NULL)",
    "INSERT INTO emp VALUES (1002, '佐藤 花子', 'サトウ ハナコ', 20, '2018-10-01', 285000, '大阪勤務')",
    "INSERT INTO emp VALUES (1003, '鈴木 一郎', 'スズキ イチロウ', 30, '2020-04-01', 300000, NULL)",
    "INSERT INTO emp VALUES (1004, '高橋 美咲', 'タカハシ ミサキ', 30, '2022-07-15', 260000, 'O''Reilly 担当')",
    "INSERT INTO item VALUES ('A-001', 'りんご（青森産）', 150, 120)",
    "INSERT INTO item VALUES ('A-002', 'みかん（愛媛産）', 80, 300)",
    "INSERT INTO item VALUES ('B-001', '緑茶 500ml', 140, 48)",
};
// dept comes first, so it takes sheet 1 of the new workbook and the others are added after it.
const char* const kTables[] = {"dept", "emp", "item"};

// Run in step 6, after step 5 added two emp rows. The four sample rows plus 1005 and 1006, all
// with existing departments, make six joined rows.
constexpr const char* kQuery =
    "SELECT e.emp_id, e.emp_name, d.dept_name, e.salary FROM emp e JOIN dept d ON d.dept_id = e.dept_id "
    "ORDER BY e.emp_id";

// Answers every question with OK or Yes, remembers the messages, and shows progress on the
// terminal's own interface.
class DemoUserInterface : public UserInterface {
 public:
  explicit DemoUserInterface(UserInterface& terminal) : terminal_(terminal) {}
  std::vector<Message> messages;

  // Every message is kept in order, whatever its buttons, so lastText can report the most recent
  // one.
  Answer showMessage(const Message& message) override {
    messages.push_back(message);
    switch (message.buttons) {
      case MessageButtons::Ok: return Answer::Ok;
      case MessageButtons::OkCancel: return Answer::Ok;
      case MessageButtons::YesNo:
      case MessageButtons::YesNoCancel:
        // The stop question of a long loop never comes (no ESC); a failure question keeps nothing.
        return message.icon == MessageIcon::Error ? Answer::No : Answer::Yes;
    }
    // Reached only for a buttons value outside the four cases of the switch.
    return Answer::Ok;
  }
  void setStatusText(const std::string& text) override { terminal_.setStatusText(text); }
  bool escapePressed() override { return terminal_.escapePressed(); }
  void processEvents() override { terminal_.processEvents(); }
  bool setClipboardText(const std::string& text) override { return terminal_.setClipboardText(text); }
  std::optional<std::string> clipboardText() override { return terminal_.clipboardText(); }
  // Nothing is opened or chosen during the demo, so steps that would open a document, an editor or
  // a file dialog get false or nullopt.
  bool openDocument(const std::string&) override { return false; }
  bool openInEditor(const std::string&) override { return false; }
  std::optional<std::string> chooseFile(const std::string&, const std::string&) override { return std::nullopt; }
  void showProgress(const std::string& text) override { terminal_.showProgress(text); }

  // The newest message on one line, for the step summaries and the failure texts passed to check.
  std::string lastText() const { return messages.empty() ? std::string() : oneLine(messages.back().text); }
  static std::string oneLine(std::string text) {
    // Only CRLF pairs become spaces. A lone line feed stays in the text.
    for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, " ");
    return text;
  }

 private:
  UserInterface& terminal_;
};

// Puts the context's interface back however the demo ends.
struct InterfaceSwap {
  Context& context;
  UserInterface* saved;
  // Destroyed before the DemoUserInterface declared ahead of it in runDemo. This way context.ui
  // never points at the destroyed interface, whether runDemo returns or an exception leaves the
  // try block.
  ~InterfaceSwap() { context.ui = saved; }
};

// Caught by runDemo's std::exception handler, which prints what() and returns kExitFailed.
struct DemoFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void check(bool ok, const std::string& what) {
  if (!ok) throw DemoFailure(what);
}

// A table's definition and rows (or its definition alone) into a new sheet of the workbook, as
// the get-data commands do.
Worksheet& loadTableSheet(Workbook& workbook, DbSession& session, DataManager& dataManager, DataLoader& loader,
                          const std::string& table, bool first, bool withRows = true) {
  // The first table reuses the workbook's sheet 1 instead of adding a sheet; every later table
  // adds one.
  Worksheet& sheet = first ? workbook.sheet(1) : workbook.addSheet(nullptr);
  // The column query is the dialect's all-columns SQL filled with the table name. Its recordset
  // writes the definition onto the sheet, then is closed.
  auto columns = session.GetRecordset(dataManager.fillQuery(dataManager.GET_ALL_COLUMNS_SQL(), {.table = table}));
  check(columns != nullptr, table + " の列定義を取得できません：" + session.ErrorText());
  loader.setTableMetaData(sheet, columns.get(), std::string(), table);
  columns->close();
  // With withRows false the sheet keeps its definition only, as steps 8 and 9 need.
  if (!withRows) return sheet;
  // The data query is built from the sheet just written, so it follows the columns the definition
  // put there.
  auto rows = session.GetRecordset(dataManager.getDataSql(sheet, {}, table));
  check(rows != nullptr, table + " のデータを取得できません：" + session.ErrorText());
  bool cancel = false;
  loader.setTableData(&sheet, rows.get(), cancel, false);
  rows->close();
  return sheet;
}

// Scans column 1 down from the first data row. A sheet with three rows, such as item after step 3,
// gives kFirstDataRow + 3.
int32_t firstEmptyRow(const Worksheet& sheet) {
  int32_t row = table_sheet::kFirstDataRow;
  while (!sheet.text(row, 1).empty()) ++row;
  return row;
}

// Whether the settings file already names a database other than the sample one: the user's own
// login, which the demo must not replace.
bool holdsOtherSavedLogin(const std::string& settingsPath, const std::string& dataFolder,
                          const std::string& sampleDatabase) {
  // With no settings file there is no saved login, so the demo may write its own.
  if (!std::filesystem::exists(settingsPath)) return false;
  LoginSettings saved = readLoginSettings(settingsPath, PasswordStore(dataFolder));
  // A SQLite login to this same sample path with no connection template is what an earlier demo
  // run saved, so it may be replaced.
  if (saved.dbType == dct_sqlite && saved.databaseString == sampleDatabase && saved.connectionTemplate.empty())
    return false;  // the login an earlier demo saved
  // Any database, server or connection template left in the settings counts as the user's own
  // login.
  return !saved.databaseString.empty() || !saved.server.empty() || !saved.connectionTemplate.empty();
}

// values[0] goes to column 1, values[1] to column 2, and so on along the row.
void setRow(Worksheet& sheet, int32_t row, const std::vector<std::string>& values) {
  for (size_t c = 0; c < values.size(); ++c) sheet.setValue(row, static_cast<int32_t>(c + 1), values[c]);
}

}  // namespace

// Returns kExitDone when every step passes, kExitStopped when the user stops a step, and
// kExitFailed for any other exception.
int runDemo(Connect& connect, std::ostream& out, std::ostream& err) {
  Context& context = connect.context();
  DemoUserInterface ui(*context.ui);
  InterfaceSwap swap{context, context.ui};
  context.ui = &ui;
  try {
    // The user data folder and the demo's own folder in it.
    const std::string dataFolder = context.session.userDataFolder;
    const std::string demoFolder = dataFolder + "/" + kDemoFolder;
    // Both folders must exist, or the demo ends before touching the database.
    check(makeFolders(dataFolder) && makeFolders(demoFolder), "フォルダを作成できません：" + demoFolder);
    const std::string databasePath = demoFolder + "/" + kDatabaseFile;
    const std::string workbookPath = demoFolder + "/" + kWorkbookFile;
    std::error_code ignored;
    // The error code is ignored, so a missing file (the first run) does not stop the demo.
    std::filesystem::remove(databasePath, ignored);  // every run starts from the same sample

    out << "Tabrix デモ（組み込みの Sqlite で一通りの作業をします）\n";

    // 1. Log in to a new SQLite database, as the login dialog would with the SQLite method.
    std::unique_ptr<ConnectionFactory> ownFactory;
    // A connection factory is made only when the context has none. ownFactory owns it until the
    // try block ends.
    if (!context.connections) {
      ownFactory = std::make_unique<OdbcConnectionFactory>(context.resourceFolder);
      context.connections = ownFactory.get();
    }
    ClsConnectionInfoDict methods;
    methods.Contruct();
    // The connection string comes from the SQLite entry of the connection methods, with the sample
    // path as its data source.
    const ClsConnectionInfo& sqliteMethod = methods.GetConnectionInfoByProvider(dct_sqlite, 0);
    ConnectionInputs inputs;
    inputs.dataSource = databasePath;
    inputs.providerText = sqliteMethod.ProviderText();
    const std::string connectionString = buildConnectionString(sqliteMethod.ConnectionString(), inputs);
    const std::tm now = localTimeNow();
    // SQL logs for this run go into the folder for today's date under the data folder.
    context.session.sqlLogFolder = sqlLogDayFolder(dataFolder, now);
    createSqlLogFolder(context.session.sqlLogFolder);
    auto session = std::make_shared<ORVAdo>(context);
    // On failure the text comes from the last message the session showed through the demo
    // interface.
    check(session->Initialize(connectionString, "", "", dct_sqlite), "サンプルDBに接続できません。" + ui.lastText());
    // Made the current session so the commands run through connect in the later steps use the
    // sample database.
    context.session.currentSession = session;
    // The login is saved for the commands that follow, unless one is saved already: that one
    // stays, so the user's next write-back still goes to their own database.
    const std::string settingsPath = dataFolder + "/" + kSettingsFileName;
    // Decided once. It controls both whether settings are written here and the extra lines printed
    // at the end.
    const bool keepSavedLogin = holdsOtherSavedLogin(settingsPath, dataFolder, databasePath);
    if (!keepSavedLogin) {
      LoginSettings login;
      login.dbType = dct_sqlite;
      login.provider = 0;
      login.databaseString = databasePath;
      login.providerText = inputs.providerText;
      writeLoginSettings(settingsPath, login, PasswordStore(dataFolder));
    }
    out << "1. サンプルDBを作成してログインしました：" << databasePath << "\n";
    if (keepSavedLogin) out << "   保存済みのログイン設定は変えず、このデモの間だけサンプルDBを使います。\n";

    // 2. The sample tables.
    for (const char* statement : kSchema)
      check(session->ExecuteSql(statement) == 0, std::string(statement) + "：" + session->ErrorText());
    out << "2. テーブル dept（部署 3件）、emp（社員 4件）、item（商品 3件）を作成しました。\n";

    // 3. The tables into a new workbook as table sheets.
    DataManager dataManager(context.session, dct_sqlite);
    DataLoader loader(context, dataManager);
    Workbook& workbook = context.application->addWorkbook();
    context.application->setActiveWorkbook(workbook);
    bool first = true;
    for (const char* table : kTables) {
      loadTableSheet(workbook, *session, dataManager, loader, table, first);
      first = false;
    }
    out << "3. 新しいブックにテーブルシート dept、emp、item を作り、行を読み込みました。\n";

    // 4. Change and add rows on the item sheet, then replace the table by the sheet.
    Worksheet& item = workbook.sheet("item");
    // Walks the data rows until column 1 is empty and sets column 3, the price, of row A-002 to
    // 90.
    for (int32_t r = table_sheet::kFirstDataRow; !item.text(r, 1).empty(); ++r)
      if (item.text(r, 1) == "A-002") item.setValue(r, 3, std::string("90"));
    // The new item goes on the row after the last filled one, so btnReplaceData sees four rows.
    setRow(item, firstEmptyRow(item), {"C-001", "おにぎり 鮭", "160", "30"});
    // runCommand is given only a command name, so each sheet is made active before the command
    // that should use it.
    item.activate();
    check(connect.runCommand("btnReplaceData") == CommandOutcome::Done, "item の入れ換えに失敗しました：" + ui.lastText());
    out << "4. item シートで A-002 の価格を 80→90 に変え、C-001 を追加して、テーブルを入れ換えました。\n"
        << "   「" << ui.lastText() << "」\n";

    // 5. New staff rows on the emp sheet, written back as the selected rows.
    Worksheet& emp = workbook.sheet("emp");
    const int32_t newRow = firstEmptyRow(emp);
    setRow(emp, newRow, {"1005", "伊藤 健太", "イトウ ケンタ", "20", "2024-04-01", "240000", "新入社員"});
    setRow(emp, newRow + 1, {"1006", "渡辺 さくら", "ワタナベ サクラ", "10", "2024-04-01", "240000", "新入社員"});
    emp.activate();
    // The selection starts at the first new row, column 1. The 2 and 7 match the two rows and
    // seven values just written.
    emp.setSelection({CellRect{newRow, 1, 2, 7}});
    check(connect.runCommand("btnAddSelectData") == CommandOutcome::Done, "emp への追加に失敗しました：" + ui.lastText());
    out << "5. emp シートに 2 行を追加し、選択した行をDBに追加しました。「" << ui.lastText() << "」\n";

    // 6. A query into a result sheet.
    loader.GetDataBySQL(kQuery, workbook);
    // The row count is read from whatever sheet is active after the query has run.
    Worksheet& result = workbook.activeSheet();
    int32_t resultRows = 0;
    while (!result.text(table_sheet::kFirstDataRow + resultRows, 1).empty()) ++resultRows;
    out << "6. SQL を実行し、結果シート「" << result.name() << "」に " << resultRows << " 行を書き出しました。\n"
        << "   " << kQuery << "\n";

    // 7. Save.
    saveWorkbookFile(workbook, workbookPath, ui);
    // Marked saved right after the file is written, so nothing reports it as changed.
    workbook.setSaved(true);
    out << "7. ブックを保存しました：" << workbookPath << "\n";

    // 8. Related rows: dept and emp gathered on a relation sheet of a workbook of their own, the
    //    relation drawn from dept's key, one sample row each multiplied along it and written back.
    const std::string relationsPath = demoFolder + "/" + kRelationsWorkbookFile;
    Workbook& related = context.application->addWorkbook();
    context.application->setActiveWorkbook(related);
    // dept and emp go onto a workbook of their own as definitions only, since the relation sheet
    // gathers them.
    loadTableSheet(related, *session, dataManager, loader, "dept", true, false);
    loadTableSheet(related, *session, dataManager, loader, "emp", false, false);
    check(connect.runCommand("btnGetMakeDataSheet") == CommandOutcome::Done, "関係シートを作れません：" + ui.lastText());
    check(connect.runCommand("btnGenerateDataRalation") == CommandOutcome::Done, "関係を作れません：" + ui.lastText());
    Worksheet& relationSheet = related.sheet(kRelationSheetName);
    // The relation sheet must hold exactly two table blocks; each sample row is then written at a
    // fixed offset from its block's first row.
    const std::vector<int32_t> blocks = getTableBlockRows(relationSheet);
    check(blocks.size() == 2, "関係シートのテーブルが dept、emp ではありません。");
    setRow(relationSheet, blocks[0] + 7, {"40", "企画部", "東京都港区"});
    // The fourth value, emp's dept_id, is left empty.
    setRow(relationSheet, blocks[1] + 7, {"1007", "木村 陽介", "キムラ ヨウスケ", "", "2025-04-01", "245000", "関係データ"});
    frmCreateDataByRelation generator(context);
    generator.setWorkbook(&related);
    // With this set, the rows made are copied to every table sheet, which btnAddDataAllSheets then
    // writes to the database.
    generator.chkCopyToEverySheet.Value = true;
    generator.cmdCreateData_Click();
    check(generator.lastRunEnd() == frmCreateDataByRelation::RunEnd::Done, "関連データを作れません：" + ui.lastText());
    check(connect.runCommand("btnAddDataAllSheets") == CommandOutcome::Done, "関連データを追加できません：" + ui.lastText());
    // SQLite's foreign_key_check returns one row per violating row, so an empty result (eof at
    // once) means every emp row has its dept.
    auto violations = session->GetRecordset("PRAGMA foreign_key_check");
    check(violations != nullptr, "外部キーを確かめられません：" + session->ErrorText());
    const bool consistent = violations->eof();
    violations->close();
    check(consistent, "外部キーを満たさない行があります。");
    saveWorkbookFile(related, relationsPath, ui);
    related.setSaved(true);
    out << "8. dept と emp を関係シートに集め、dept_id の関係線を引き、それぞれ1件のサンプル行から関連データを作って"
        << "DBに追加しました（外部キー違反なし）：" << relationsPath << "\n";

    // 9. Dummy rows for a table with Japanese column names: the types guessed from the titles,
    //    the key as a serial, the rows written back in one transaction by add-data.
    const std::string customersPath = demoFolder + "/" + kCustomersWorkbookFile;
    // The customer table is created only now, after the earlier steps have finished.
    check(session->ExecuteSql(kCustomerSchema) == 0, std::string(kCustomerSchema) + "：" + session->ErrorText());
    Workbook& customers = context.application->addWorkbook();
    context.application->setActiveWorkbook(customers);
    Worksheet& customerSheet = loadTableSheet(customers, *session, dataManager, loader, kCustomerTable, true, false);
    customerSheet.activate();
    // Selects the title row across all ten columns, so the dialog takes every column of 顧客.
    customerSheet.setSelection({CellRect{table_sheet::kNameRow, 1, 1, kCustomerColumns}});
    frmMakeData makeData(context);
    makeData.setWorkbook(&customers);
    // The dialog is shown first, then its fields are set, as a user would fill it.
    makeData.showModeless();
    makeData.txtCount.Text = kCustomerRows;
    // Column 1, the key 顧客番号, becomes a numeric serial starting at 1 with step 1, so 300 rows take
    // keys 1 to 300.
    check(makeData.chooseType(1, "数値連番"), "タイプ「数値連番」がありません。");
    makeData.typeInput(1, frmMakeData::INPUT_VALUE, "1");
    makeData.typeInput(1, frmMakeData::NUM_INTERVAL, "1");
    // Guessing fills in types for the columns still without one, which here are the nine besides
    // the key.
    makeData.CmdGuessCreateTypes_Click();
    std::string guessed;
    // Collects each grid row's create type from row 2 onward, joined by 、, for the summary line.
    for (int row = 2; row < makeData.columnOptionsGrid.Rows(); ++row)
      guessed += (row > 2 ? "、" : "") + makeData.columnOptionsGrid.Cells[static_cast<size_t>(row)][frmMakeData::CREATE_TYPE];
    makeData.cmdCreateData_Click();
    check(makeData.lastRunEnd() == frmMakeData::RunEnd::Done, "ダミーデータを作れません：" + ui.lastText());
    check(connect.runCommand("btnAddData") == CommandOutcome::Done, "ダミーデータを追加できません：" + ui.lastText());
    auto counted = session->GetRecordset(std::string("SELECT COUNT(*) FROM ") + kCustomerTable);
    // COUNT(*) always returns one row, so an empty result means the query itself failed.
    check(counted != nullptr && !counted->eof(), "顧客の件数を数えられません：" + session->ErrorText());
    const DbValue total = counted->value(0);
    counted->close();
    // The count must come back as int64_t. Any other type, or a count other than kCustomerRows,
    // fails the check.
    const auto* rows = std::get_if<int64_t>(&total);
    check(rows && std::to_string(*rows) == kCustomerRows, "顧客に追加した行の数が合いません。");
    saveWorkbookFile(customers, customersPath, ui);
    customers.setSaved(true);
    out << "9. テーブル 顧客 の日本語の列名からタイプを推測し（" << guessed << "）、顧客番号は連番で、ダミーデータ "
        << kCustomerRows << " 行を作って1回のトランザクションでDBに追加しました：" << customersPath << "\n\n"
        << "ファイル：\n"
        << "  サンプルDB     " << databasePath << "\n"
        << "  ブック         " << workbookPath << "\n"
        << "  関係のブック   " << relationsPath << "\n"
        << "  顧客のブック   " << customersPath << "\n"
        << "  ログイン設定   " << settingsPath << (keepSavedLogin ? "（これまでのログインのまま）" : "") << "\n"
        << "  SQLログ        " << context.session.sqlLogFolder << "\n"
        << "続けて、例えば次のように使えます：\n";
    // The login hint is printed only when the user's own saved login was kept. Otherwise the
    // sample login is already saved.
    if (keepSavedLogin)
      out << "  tabrix --data-dir " << dataFolder << " login --db-type sqlite --database " << databasePath
          << "   （サンプルDBへのログインを保存します）\n";
    out << "  tabrix --data-dir " << dataFolder << " sql -w " << workbookPath << " \"select * from item\"\n";
    return kExitDone;
  } catch (const CommandStopped&) {
    err << "デモを中止しました。ブックは保存していません。\n";
    return kExitStopped;
  } catch (const std::exception& e) {
    // Reports any DemoFailure and other exceptions with their what() text.
    err << "デモを完了できませんでした：" << e.what() << "\n";
    return kExitFailed;
  }
}

}  // namespace tabrix
