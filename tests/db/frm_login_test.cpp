/*
 * Drives the login dialog frmLogin end to end against a scripted connection factory and a
 * temporary user data folder. Each test opens a fresh dialog through open(), which fixes the
 * driver list and calls Form_Load. The tests then act as a user does: select followed by the
 * _Click handler, Text followed by _LostFocus, then cmdOk_Click. Results are read back from
 * orv.ini (the last inputs), from users.ini (the history rows), with passwords passed through
 * PasswordStore, and from the session that the Context ends up holding. The history fixture seeds
 * five rows before each test.
 */
#include "db/frm_login.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "db/orv_ado.h"
#include "db/password_store.h"
#include "host/context.h"
#include "platform/ini_file.h"
#include "platform/text_file.h"
#include "tests/support/scripted_database.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_folder.h"

namespace tabrix {
namespace {

namespace fs = std::filesystem;

class FrmLoginTest : public ::testing::Test {
 protected:
  FrmLoginTest() {
    context_.ui = &ui_;
    context_.connections = &factory_;
    context_.resourceFolder = TABRIX_SOURCE_RESOURCES;
    // This folder does not exist yet; the first test shows that Form_Load creates it.
    context_.session.userDataFolder = folder_.file("Tabrix");
  }

  // A freshly loaded dialog, as each command opens it.
  std::unique_ptr<frmLogin> open() {
    auto form = std::make_unique<frmLogin>(context_);
    // The provider-text list is fixed to these two names whatever is installed; the first test
    // expects exactly them.
    form->listDrivers = [] { return std::vector<std::string>{"SQLite3", "PostgreSQL Unicode"}; };
    form->Form_Load();
    return form;
  }
  std::string data(const std::string& name) const { return context_.session.userDataFolder + "/" + name; }
  // Only the permission bits are kept. If the path is missing, st stays zeroed and the result is
  // 0.
  static mode_t modeOf(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 0777;
  }
  // Type and method chosen as a user does: the list, then its click handler.
  static void choose(frmLogin& form, int type, int method) {
    ASSERT_TRUE(form.cmbMethod.select(type));
    form.cmbMethod_Click();
    ASSERT_TRUE(form.cmbProvider.select(method));
    form.cmbProvider_Click();
  }
  static void loginAsScott(frmLogin& form, const std::string& password) {
    // Type 4 method 0 is the PostgreSQL ODBC method. The password's LostFocus rebuilds the string
    // from every field, including the database and user typed before it.
    choose(form, 4, 0);
    form.txtServer.Text = "db1";
    form.txtServer_LostFocus();
    form.txtDatabaseString.Text = "shop";
    form.txtUserId.Text = "scott";
    form.txtPassword.Text = password;
    form.txtPassword_LostFocus();
    form.cmdOk_Click();
  }

  testing::TempFolder folder_{"login"};
  testing::ScriptedUserInterface ui_;
  testing::ScriptedDatabase database_;
  testing::ScriptedConnectionFactory factory_{database_};
  Context context_;
};

TEST_F(FrmLoginTest, FirstStartWithoutAnyFileSelectsOracleAndItsFirstMethod) {
  // With no resource folder no templates are found, yet the dialog still starts on type 0, method
  // 0.
  context_.resourceFolder = folder_.file("no-resources");
  auto form = open();
  EXPECT_EQ(form->Caption, "DBログイン");
  EXPECT_EQ(form->cmdOk.Caption, "ログイン");
  EXPECT_EQ(form->cmbMethod.List,
            (std::vector<std::string>{"Oracle", "IBM DB2", "MySQL", "SYBASE", "PostgreSQL", "SQL Server", "Sqlite"}));
  EXPECT_EQ(form->cmbMethod.ListIndex, 0);
  EXPECT_EQ(form->cmbProvider.ListIndex, 0);
  // Oracle's 11 methods, as in the catalogue.
  EXPECT_EQ(form->cmbProvider.List.size(), 11u);
  EXPECT_EQ(form->cmbProviderText.List, (std::vector<std::string>{"SQLite3", "PostgreSQL Unicode"}));
  EXPECT_EQ(form->txtUserId.Text, "");
  EXPECT_EQ(form->txtServer.Text, "");
  // The 0/0 template with every input empty.
  EXPECT_EQ(form->txtConnectionString.Text,
            "Provider=OraOLEDB.Oracle;Data Source=;User Id=;Password=;");
  ASSERT_EQ(form->loginHitoryGrid.Rows(), 1);
  EXPECT_EQ(form->loginHitoryGrid.Cells[0][3], "Provider/Driver");
  // Nine columns; the last three are 1 wide.
  EXPECT_EQ(form->loginHitoryGrid.ColWidth, (std::vector<int>{1000, 1000, 1000, 2000, 1000, 1000, 1, 1, 1}));
  EXPECT_TRUE(fs::is_directory(context_.session.userDataFolder));
  // The data folder is made owner-only.
  EXPECT_EQ(modeOf(context_.session.userDataFolder), 0700u);
}

TEST_F(FrmLoginTest, TemplatesAreCopiedOwnerOnlyAndTheLastInputsComeBack) {
  open();
  EXPECT_TRUE(fs::exists(data("orv.ini")));
  EXPECT_TRUE(fs::exists(data("users.ini")));
  // The copied templates are readable and writable by the owner only.
  EXPECT_EQ(modeOf(data("orv.ini")), 0600u);
  EXPECT_EQ(modeOf(data("users.ini")), 0600u);

  PasswordStore store(context_.session.userDataFolder);
  // Fields in order: user, password, database, server, port, type, method, provider text. The 5/12
  // template has no port, so 1433 does not appear in the string.
  writeLoginSettings(data("orv.ini"), {"sa", "secret", "sales", "host9", "1433", 5, 12, "FreeTDS"}, store);
  auto form = open();
  EXPECT_EQ(form->cmbMethod.Text, "SQL Server");
  EXPECT_EQ(form->cmbProvider.Text, "SQL Native Client 9.0 ODBC Driver (2005)");
  EXPECT_EQ(form->txtPassword.Text, "secret");
  // The stored password is revealed back into the field and into the rebuilt string.
  EXPECT_EQ(form->txtConnectionString.Text, "Driver={FreeTDS};Server=host9;Database=sales;Uid=sa;Pwd=secret;");
}

TEST_F(FrmLoginTest, ChangingTypeAndMethodAppliesTheMethod) {
  auto form = open();
  form->txtUserId.Text = "kept";
  ASSERT_TRUE(form->cmbMethod.select(5));
  // A new type reloads its methods and selects the first, applying that method's label and
  // provider text.
  form->cmbMethod_Click();
  EXPECT_EQ(form->cmbProvider.List.size(), 16u);
  EXPECT_EQ(form->cmbProvider.ListIndex, 0);
  EXPECT_EQ(form->lblProvider.Caption, "プロバイダ");
  EXPECT_EQ(form->cmbProviderText.Text, "SQLNCLI11");

  ASSERT_TRUE(form->cmbProvider.select(1));  // a trusted connection takes no user
  form->cmbProvider_Click();
  // A disabled input keeps its text.
  EXPECT_FALSE(form->txtUserId.Enabled);
  EXPECT_EQ(form->txtUserId.BackColor, InputColor::ButtonFace);
  EXPECT_EQ(form->txtUserId.Text, "kept");
  EXPECT_TRUE(form->txtServer.Enabled);
  EXPECT_EQ(form->txtServer.BackColor, InputColor::Window);

  // 3/7 fills the default server and port, and the server input is disabled because that method's
  // inputs lack the server. The string still uses the kept user "kept".
  choose(*form, 3, 7);
  EXPECT_EQ(form->lblDatabaseString.Caption, "Database");
  EXPECT_FALSE(form->txtServer.Enabled);
  EXPECT_EQ(form->txtServer.Text, "localhost");
  EXPECT_EQ(form->txtPort.Text, "5000");
  EXPECT_EQ(form->txtConnectionString.Text,
            "Driver={Adaptive Server Enterprise};app=myAppName;server=localhost;port=5000number;db=;uid=kept;pwd=;");

  form->txtDatabaseString.Text = "pubs";
  // LostFocus rebuilds the string with the new database.
  form->txtDatabaseString_LostFocus();
  EXPECT_NE(form->txtConnectionString.Text.find("db=pubs;"), std::string::npos);

  form->txtPassword.Text = "パスワード";
  form->txtPassword_GotFocus();
  // GotFocus selects the whole password, counted in characters: five, not the UTF-8 byte count.
  EXPECT_EQ(form->txtPassword.SelLength, 5);
  form->txtConnectionString_GotFocus();
  EXPECT_EQ(form->StatusBarDetails, "画面で設定できないプロパティがあったら直接接続文字列を変更してください。");
}

TEST_F(FrmLoginTest, ASuccessfulLoginSavesTheInputsAndPreparesTheSession) {
  // "OLD" must be gone afterwards, so the word list is replaced by the type's words rather than
  // added to.
  context_.session.reservedWords = {"OLD"};
  auto form = open();
  loginAsScott(*form, "tiger");

  ASSERT_TRUE(context_.session.currentSession);
  EXPECT_TRUE(form->Closed);
  EXPECT_EQ(context_.session.currentSession->DbType(), dct_postgre);
  ASSERT_EQ(database_.opened.size(), 1u);
  // Built from the inputs with the method's default port 5432.
  EXPECT_EQ(database_.opened[0], "Driver={PostgreSQL};Server=db1;Port=5432;Database=shop;Uid=scott;Pwd=tiger;");

  // The last inputs, the password encrypted.
  std::string settings = readTextFile(data("orv.ini")).value();
  // The plain password never appears in the file.
  EXPECT_EQ(settings.find("tiger"), std::string::npos);
  IniFile ini = IniFile::load(data("orv.ini"));
  EXPECT_EQ(ini.get("DB", "dbType"), "4");
  EXPECT_EQ(ini.get("DB", "provider"), "0");
  EXPECT_EQ(ini.get("DB", "userId"), "scott");
  EXPECT_EQ(ini.get("DB", "ODB"), "odb");
  EXPECT_EQ(modeOf(data("orv.ini")), 0600u);

  // One history row.
  auto rows = readHistory(data("users.ini"));
  ASSERT_EQ(rows.size(), 1u);
  // History fields store "index:description".
  EXPECT_EQ(rows[0].fields[HistoryRow::kDbType], "4:PostgreSQL");
  EXPECT_EQ(rows[0].fields[HistoryRow::kProvider], "0:PostgreSQL ODBC Driver (psqlODBC)");
  EXPECT_EQ(rows[0].fields[HistoryRow::kPort], "5432");
  EXPECT_EQ(PasswordStore(context_.session.userDataFolder).reveal(rows[0].fields[HistoryRow::kPassword]), "tiger");

  // Reserved words of the type, the SQL window's file, today's log folder.
  EXPECT_TRUE(fs::exists(data("postgre_keywords.txt")));
  auto& words = context_.session.reservedWords;
  EXPECT_NE(std::find(words.begin(), words.end(), "SELECT"), words.end());
  EXPECT_EQ(std::find(words.begin(), words.end(), "OLD"), words.end());
  EXPECT_TRUE(fs::exists(data("QuerySql.djs")));
  EXPECT_EQ(context_.session.sqlLogFolder.substr(0, data("sqllog/").size()), data("sqllog/"));
  EXPECT_TRUE(fs::is_directory(context_.session.sqlLogFolder));
  // One folder name of 8 characters directly under sqllog/.
  EXPECT_EQ(context_.session.sqlLogFolder.size(), data("sqllog/").size() + 8);
}

TEST_F(FrmLoginTest, AConnectionStringEditedByHandIsKeptForTheNextLogin) {
  auto form = open();
  choose(*form, 4, 0);
  form->txtUserId.Text = "scott";
  // A hand-edited string whose password is braced because it holds ';'.
  form->txtConnectionString.Text = "Driver={PostgreSQL Unicode};Server=h;Uid=scott;PWD={a;b};sslmode=require";
  form->cmdOk_Click();
  ASSERT_TRUE(context_.session.currentSession);
  std::string settings = readTextFile(data("orv.ini")).value();
  // The password is saved as the {myPassword} placeholder, so "a;b" is not in the file.
  EXPECT_EQ(settings.find("a;b"), std::string::npos);
  EXPECT_EQ(IniFile::load(data("orv.ini")).get("DB", "ConnectionString"),
            "Driver={PostgreSQL Unicode};Server=h;Uid=scott;PWD={myPassword};sslmode=require");
  auto rows = readHistory(data("users.ini"));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].fields[HistoryRow::kConnectionTemplate],
            "Driver={PostgreSQL Unicode};Server=h;Uid=scott;PWD={myPassword};sslmode=require");

  // Loading again shows the string as it was used, from the settings and from the history.
  auto again = open();
  // On load the password is put back into the kept string.
  EXPECT_EQ(again->txtPassword.Text, "a;b");
  EXPECT_EQ(again->txtConnectionString.Text, "Driver={PostgreSQL Unicode};Server=h;Uid=scott;PWD={a;b};sslmode=require");
  // Clearing the string and choosing history row 1 restores it from the row's stored template.
  again->txtConnectionString.Text.clear();
  again->loginHitoryGrid.Row = 1;
  again->loginHitoryGrid_Click();
  EXPECT_EQ(again->txtConnectionString.Text, "Driver={PostgreSQL Unicode};Server=h;Uid=scott;PWD={a;b};sslmode=require");

  // A login whose string the inputs rebuild drops the kept one.
  loginAsScott(*again, "tiger");
  EXPECT_EQ(IniFile::load(data("orv.ini")).get("DB", "ConnectionString"), "");
  EXPECT_EQ(open()->txtConnectionString.Text,
            "Driver={PostgreSQL};Server=db1;Port=5432;Database=shop;Uid=scott;Pwd=tiger;");
}

TEST_F(FrmLoginTest, LoggingInAgainWithTheSameInputsUpdatesTheRowsPassword) {
  loginAsScott(*open(), "tiger");
  // The same inputs match the existing row, so its password is replaced and the row count stays 1.
  loginAsScott(*open(), "lion");
  auto rows = readHistory(data("users.ini"));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(PasswordStore(context_.session.userDataFolder).reveal(rows[0].fields[HistoryRow::kPassword]), "lion");
  auto form = open();
  choose(*form, 6, 0);
  form->txtDatabaseString.Text = folder_.file("a.db");
  // Creates the empty database file first, because the SQLite string carries NoCreat=1.
  std::ofstream{form->txtDatabaseString.Text};
  form->txtDatabaseString_LostFocus();
  form->cmdOk_Click();
  EXPECT_EQ(readHistory(data("users.ini")).size(), 2u);
  // Header plus two history rows.
  EXPECT_EQ(form->loginHitoryGrid.Rows(), 3);
}

TEST_F(FrmLoginTest, ARefusedLoginKeepsTheDialogOpenAndWritesNothing) {
  auto first = open();
  loginAsScott(*first, "tiger");
  std::string settingsBefore = readTextFile(data("orv.ini")).value();
  // From here every open is refused with an access-denied error.
  database_.refuseOpen("", testing::accessDenied());
  auto form = open();
  loginAsScott(*form, "wrong");
  EXPECT_FALSE(context_.session.currentSession);
  EXPECT_FALSE(form->Closed);
  // The settings file is unchanged, byte for byte.
  EXPECT_EQ(readTextFile(data("orv.ini")).value(), settingsBefore);
  ASSERT_FALSE(ui_.messages.empty());
  EXPECT_NE(ui_.messages.back().text.find("access denied"), std::string::npos);
  // The typed password stays for another try.
  EXPECT_EQ(form->txtPassword.Text, "wrong");
}

TEST_F(FrmLoginTest, AnEmptyConnectionStringIsRefusedWithItsMessage) {
  auto form = open();
  form->txtConnectionString.Text.clear();
  // An empty string is refused before any connection is opened.
  form->cmdOk_Click();
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, "接続文字列が入力されていません。");
  EXPECT_EQ(ui_.messages[0].title, "ログイン");
  EXPECT_FALSE(context_.session.currentSession);
  EXPECT_TRUE(database_.opened.empty());
  EXPECT_FALSE(form->Closed);
}

TEST_F(FrmLoginTest, AFailureDuringLoginShowsTheErrorReportAndDropsTheSession) {
  auto form = open();
  fs::remove(data("orv.ini"));
  // With a folder in place of orv.ini, saving fails after the connection opens; the session is
  // dropped and the report names cmdOk_Click.
  fs::create_directory(data("orv.ini"));  // the settings cannot be written
  loginAsScott(*form, "tiger");
  EXPECT_FALSE(context_.session.currentSession);
  ASSERT_FALSE(ui_.messages.empty());
  EXPECT_NE(ui_.messages.back().text.find("エラー箇所：frmLogin.cmdOk_Click"), std::string::npos);
}

TEST_F(FrmLoginTest, PressingEnterInThePasswordLogsIn) {
  auto form = open();
  choose(*form, 6, 0);
  const std::string file = folder_.file("x.db");
  std::ofstream{file};
  form->txtDatabaseString.Text = file;
  form->txtDatabaseString_LostFocus();
  // An ordinary key does nothing; only kEnterKey logs in.
  form->txtPassword_KeyPress('a');
  EXPECT_FALSE(context_.session.currentSession);
  form->txtPassword_KeyPress(frmLogin::kEnterKey);
  EXPECT_TRUE(context_.session.currentSession);
  EXPECT_EQ(database_.opened.back(), "DRIVER=SQLite3 ODBC Driver;Database=" + file + ";NoCreat=1;");
}

class FrmLoginHistoryTest : public FrmLoginTest {
 protected:
  void SetUp() override {
    PasswordStore store(context_.session.userDataFolder);
    std::vector<HistoryRow> rows;
    // Five SQL Server 5/12 rows with FreeTDS, differing in user, database, server and password,
    // all protected with the store the dialog reads.
    for (int i = 1; i <= 5; ++i)
      rows.push_back({{"user" + std::to_string(i), "db" + std::to_string(i), "5:SQL Server",
                       "12:SQL Native Client 9.0 ODBC Driver (2005)", "srv" + std::to_string(i), "",
                       store.protect("pw" + std::to_string(i)), "FreeTDS"}});
    // The folder must exist before the history file is written.
    fs::create_directories(context_.session.userDataFolder);
    writeHistory(data("users.ini"), rows, store);
  }
  std::vector<std::string> users() const {
    std::vector<std::string> out;
    for (const auto& r : readHistory(data("users.ini"))) out.push_back(r.fields[0]);
    return out;
  }
};

TEST_F(FrmLoginHistoryTest, ChoosingARowFillsTheInputs) {
  auto form = open();
  // Row 0 is the header, and rows 1 to 5 hold the history.
  ASSERT_EQ(form->loginHitoryGrid.Rows(), 6);
  // Grid row 3 is the third history row, user3.
  form->loginHitoryGrid.Row = 3;
  form->loginHitoryGrid_Click();
  EXPECT_EQ(form->txtUserId.Text, "user3");
  EXPECT_EQ(form->txtDatabaseString.Text, "db3");
  EXPECT_EQ(form->cmbMethod.ListIndex, 5);
  EXPECT_EQ(form->cmbProvider.ListIndex, 12);
  EXPECT_EQ(form->txtServer.Text, "srv3");
  EXPECT_EQ(form->txtPassword.Text, "pw3");
  EXPECT_EQ(form->cmbProviderText.Text, "FreeTDS");
  EXPECT_EQ(form->txtConnectionString.Text, "Driver={FreeTDS};Server=srv3;Database=db3;Uid=user3;Pwd=pw3;");
  EXPECT_EQ(form->StatusBarDetails, "右クリックで選択された行の削除ができます。");

  form->loginHitoryGrid.Row = 0;  // the header does nothing
  form->txtUserId.Text = "typed";
  form->loginHitoryGrid_Click();
  EXPECT_EQ(form->txtUserId.Text, "typed");
}

TEST_F(FrmLoginHistoryTest, DeletingSelectedRowsRewritesTheFile) {
  auto form = open();
  form->loginHitoryGrid.Row = 4;  // selected upwards from row 4 to row 2
  form->loginHitoryGrid.RowSel = 2;
  // Rows 2 through 4 are removed whichever way they were selected, leaving user1 and user5, and
  // the grid shrinks to 3 rows.
  form->LoginInfoDelete_Click();
  EXPECT_EQ(users(), (std::vector<std::string>{"user1", "user5"}));
  EXPECT_EQ(form->loginHitoryGrid.Rows(), 3);
  EXPECT_EQ(form->loginHitoryGrid.Cells[2][0], "user5");

  // A selection of only the header deletes nothing.
  form->loginHitoryGrid.Row = form->loginHitoryGrid.RowSel = 0;
  form->LoginInfoDelete_Click();
  EXPECT_EQ(users().size(), 2u);
}

TEST_F(FrmLoginHistoryTest, ResetThenCancelLeavesTheSettingsReset) {
  PasswordStore store(context_.session.userDataFolder);
  writeLoginSettings(data("orv.ini"), {"sa", "secret", "sales", "host9", "1433", 5, 12, "FreeTDS"}, store);
  auto form = open();
  // Reset writes the defaults to orv.ini at once, and cancel does not restore them; the history is
  // left alone.
  form->cmdReset_Click();
  form->cmdCancel_Click();
  EXPECT_TRUE(form->Closed);
  EXPECT_FALSE(context_.session.currentSession);
  LoginSettings s = readLoginSettings(data("orv.ini"), store);
  EXPECT_EQ(s.dbType, 0);
  EXPECT_EQ(s.provider, 0);
  EXPECT_EQ(s.userId, "");
  EXPECT_EQ(s.password, "");
  EXPECT_EQ(s.server, "");
  // The default provider text is that of type 0, method 0.
  EXPECT_EQ(s.providerText, "OraOLEDB.Oracle");
  EXPECT_EQ(IniFile::load(data("orv.ini")).get("DB", "password"), "");
  EXPECT_EQ(users().size(), 5u);
}

TEST_F(FrmLoginTest, TheHelpImageOpensTheConnectionHelp) {
  auto form = open();
  // Opens the help page from the resource folder, which must exist there.
  form->ImageHelp_Click();
  ASSERT_EQ(ui_.openedDocuments.size(), 1u);
  EXPECT_EQ(ui_.openedDocuments[0], std::string(TABRIX_SOURCE_RESOURCES) + "/DBConnectionHelp.html");
  EXPECT_TRUE(fs::exists(ui_.openedDocuments[0]));
}

}  // namespace
}  // namespace tabrix
