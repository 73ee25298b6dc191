// The login dialog against real databases: SQLite always, PostgreSQL and MariaDB when the test
// servers run.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

#include "app/login_command.h"
#include "db/frm_login.h"
#include "db/frm_schema.h"
#include "db/login_files.h"
#include "db/orv_ado.h"
#include "db/sql_log.h"
#include "platform/text_file.h"
#include "dialects/dialect.h"
#include "host/context.h"
#include "platform/odbc/odbc_connection.h"
#include "platform/odbc/odbc_drivers.h"
#include "tests/platform/odbc/test_databases.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_folder.h"

namespace tabrix {
namespace {

using testing::TestDb;

// Uses the real ODBC connection factory with the source resources, and a fresh user data folder
// inside each test's temporary folder.
class LoginIntegrationTest : public ::testing::TestWithParam<TestDb> {
 protected:
  LoginIntegrationTest() : factory_(TABRIX_SOURCE_RESOURCES) {
    context_.ui = &ui_;
    context_.connections = &factory_;
    context_.resourceFolder = TABRIX_SOURCE_RESOURCES;
    context_.session.userDataFolder = folder_ / "Tabrix";
  }
  testing::TempFolder folder_;
  testing::ScriptedUserInterface ui_;
  OdbcConnectionFactory factory_;
  Context context_;
};

TEST_P(LoginIntegrationTest, TheCommandLineLoginOpensASessionAndSavesIt) {
  std::string why;
  // Empty when the test database cannot be reached, with the reason in why; the test is then
  // skipped instead of failing.
  std::string connect = testDbConnect(GetParam(), folder_, why);
  if (connect.empty()) GTEST_SKIP() << why;
  LoginOptions options;
  options.dbType = std::string(dbTypeName(testing::testDbType(GetParam())));
  options.connect = connect;
  std::ostringstream out, err;
  // The command-line login must return 0 without any dialog message; each message shown counts as
  // a failure.
  ASSERT_EQ(runLoginCommand(context_, options, nullptr, out, err), 0) << err.str();
  for (const auto& m : ui_.messages) ADD_FAILURE() << m.text;

  auto session = context_.session.currentSession;
  ASSERT_TRUE(session);
  ASSERT_TRUE(session->DBConnection());
  EXPECT_EQ(session->DbType(), testing::testDbType(GetParam()));
  // Three things prove the login opened and saved the session: a live query, the reserved words
  // loaded for the type, and exactly one history row.
  auto rs = session->GetRecordset("SELECT 1", "0");
  ASSERT_TRUE(rs) << session->ErrorText();
  EXPECT_FALSE(rs->eof());
  const auto& words = context_.session.reservedWords;
  EXPECT_NE(std::find(words.begin(), words.end(), "SELECT"), words.end());
  EXPECT_EQ(readHistory(context_.session.userDataFolder + "/users.ini").size(), 1u);

  // The next command finds no session and logs in again from what was saved.
  context_.session.currentSession.reset();
  // Rebuilds the session from the saved settings with no session object to start from.
  ASSERT_TRUE(loginFromSavedInputs(context_, nullptr));
  EXPECT_TRUE(context_.session.currentSession->DBConnection());
}

TEST_P(LoginIntegrationTest, TheSchemaChooserListsTheDatabasesSchemas) {
  if (GetParam() == TestDb::SQLite) GTEST_SKIP() << "SQLite has no schemas";
  std::string why;
  std::string connect = testDbConnect(GetParam(), folder_, why);
  if (connect.empty()) GTEST_SKIP() << why;
  frmLogin login(context_);
  login.Form_Load();
  // The method index is the database type, so the dialog shows that type's fields before the
  // connection string is typed.
  login.cmbMethod.select(testing::testDbType(GetParam()));
  login.cmbMethod_Click();
  login.txtConnectionString.Text = connect;
  login.cmdOk_Click();
  ASSERT_TRUE(context_.session.currentSession);

  // PostgreSQL lists the schemas of users that carry privileges.
  std::string expected = "information_schema";
  if (GetParam() == TestDb::PostgreSQL) {
    // The process id keeps the schema name unique, so runs against one shared server do not
    // collide.
    expected = "login_test_" + std::to_string(::getpid());
    auto& session = *context_.session.currentSession;
    ASSERT_EQ(session.ExecuteSql("CREATE SCHEMA " + expected, "0"), 0) << session.ErrorText();
    ASSERT_EQ(session.ExecuteSql("GRANT USAGE ON SCHEMA " + expected + " TO PUBLIC", "0"), 0) << session.ErrorText();
  }
  frmSchema schema(context_);
  schema.Form_Load();
  // Loading the chooser must show no message. For other types, information_schema must be listed.
  for (const auto& m : ui_.messages) ADD_FAILURE() << m.text;
  auto& list = schema.listSchema.List;
  EXPECT_NE(std::find(list.begin(), list.end(), expected), list.end());
  if (GetParam() == TestDb::PostgreSQL) {
    // A fresh dialog opened with Form_Load and OK logs in again from the inputs it loaded. That
    // session drops the test schema, and the drop's result is not checked.
    frmLogin again(context_);
    again.Form_Load();
    again.cmdOk_Click();
    ASSERT_TRUE(context_.session.currentSession);
    context_.session.currentSession->ExecuteSql("DROP SCHEMA " + expected, "0");
  }
}

TEST(LoginDriverListTest, TheDriverListHoldsTheInstalledDrivers) {
  testing::TempFolder folder;
  testing::ScriptedUserInterface ui;
  OdbcConnectionFactory connections(TABRIX_SOURCE_RESOURCES);
  Context context;
  context.ui = &ui;
  context.connections = &connections;
  context.resourceFolder = TABRIX_SOURCE_RESOURCES;
  context.session.userDataFolder = folder / "Tabrix";
  frmLogin form(context);
  form.Form_Load();
  // The provider list is exactly the installed ODBC drivers, and at least one driver must be
  // installed.
  EXPECT_EQ(form.cmbProviderText.List, installedOdbcDrivers());
  EXPECT_FALSE(form.cmbProviderText.List.empty());
}

// The SQLite logins below need no other server.
class SqliteLoginTest : public LoginIntegrationTest {};

// A SQLite login opens an existing database file only. A mistyped path, given by --database or
// in a connection string, fails with a message naming it, leaves no file behind, and the login
// saved before stays the saved one.
TEST_F(SqliteLoginTest, ASqliteLoginToAFileThatIsNotThereCreatesNothing) {
  const std::string real = folder_ / "real.sqlite3";
  std::ofstream{real};  // an empty file is an empty database
  LoginOptions first;
  first.dbType = "sqlite";
  first.database = real;
  std::ostringstream out, err;
  // The first login succeeds and saves settings and history. The table created in it later proves
  // that the saved login reopened this very file.
  ASSERT_EQ(runLoginCommand(context_, first, nullptr, out, err), 0) << err.str();
  ASSERT_TRUE(context_.session.currentSession);
  ASSERT_EQ(context_.session.currentSession->ExecuteSql("CREATE TABLE kept (a INTEGER)", "0"), 0);
  const std::string settings = context_.session.userDataFolder + "/orv.ini";
  const std::string history = context_.session.userDataFolder + "/users.ini";
  // Kept as optional text so each failed attempt below can be compared byte for byte against them.
  const auto savedSettings = readTextFile(settings);
  const auto savedHistory = readTextFile(history);

  const std::string typo = folder_ / "typo.sqlite3";
  struct Case {
    const char* how;
    LoginOptions options;
  } cases[] = {{"--database", {}}, {"--connect", {}}, {"--connect in another folder", {}}};
  cases[0].options.database = typo;
  cases[1].options.connect = "DRIVER=SQLite3 ODBC Driver;Database=" + typo;
  cases[2].options.connect = "DRIVER=SQLite3 ODBC Driver;Database=" + (folder_ / "no-such-folder/typo.sqlite3");
  for (Case& c : cases) {
    SCOPED_TRACE(c.how);
    c.options.dbType = "sqlite";
    // Cleared so that each case must show exactly one message of its own.
    ui_.messages.clear();
    // Expects exit code 1 and no file or folder made. It also expects one message naming the
    // missing file and the saved settings and history left unchanged.
    EXPECT_EQ(runLoginCommand(context_, c.options, nullptr, out, err), 1);
    EXPECT_FALSE(std::filesystem::exists(typo));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "no-such-folder"));
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_NE(ui_.messages[0].text.find("typo.sqlite3」がありません"), std::string::npos) << ui_.messages[0].text;
    EXPECT_EQ(readTextFile(settings), savedSettings);
    EXPECT_EQ(readTextFile(history), savedHistory);
  }

  // The next command logs in from what was saved: the database the user chose, as it was.
  context_.session.currentSession.reset();
  ASSERT_TRUE(loginFromSavedInputs(context_, nullptr));
  auto rs = context_.session.currentSession->GetRecordset("SELECT count(*) FROM kept", "0");
  ASSERT_TRUE(rs) << context_.session.currentSession->ErrorText();
}

// Files that hold SQL or secrets are the user's alone, also when an earlier version, a copy or a
// restore left them readable by others in a data folder that already existed.
TEST_F(SqliteLoginTest, FilesHoldingSqlOrSecretsBecomeOwnerOnly) {
  namespace fs = std::filesystem;
  const fs::path data = context_.session.userDataFolder;
  // Today's log folder is derived from the local time, so the files made here are in the folder
  // the login writes its log to.
  const std::tm now = localTimeNow();
  const fs::path today = sqlLogDayFolder(data.string(), now);
  const fs::path earlierDay = data / "sqllog/20200101";
  fs::create_directories(today);
  fs::create_directories(earlierDay);
  const fs::path files[] = {data / "orv.ini",         data / "users.ini", data / "QuerySql.djs",
                            data / "tabrix.key",      sqlLogFilePath(today.string(), now),
                            earlierDay / "sql09.txt"};
  for (const fs::path& file : files) {
    // The key file gets 32 bytes of content; the other files stay empty. Each file is then opened
    // to group and others.
    std::ofstream(file) << (file.filename() == "tabrix.key" ? std::string(32, 'k') : std::string());
    ::chmod(file.c_str(), 0644);
  }
  // The folders also start open to group and others, so the test can see them tightened.
  for (const fs::path& folder : {data / "sqllog", today, earlierDay}) ::chmod(folder.c_str(), 0755);
  const std::string database = folder_ / "files.sqlite3";
  std::ofstream{database};

  LoginOptions options;
  options.dbType = "sqlite";
  options.database = database;
  std::ostringstream out, err;
  ASSERT_EQ(runLoginCommand(context_, options, nullptr, out, err), 0) << err.str();
  auto& session = *context_.session.currentSession;
  // Running a statement makes the session write it to today's SQL log file.
  ASSERT_EQ(session.ExecuteSql("CREATE TABLE logged (a INTEGER)"), 0) << session.ErrorText();

  auto modeOf = [](const fs::path& p) {
    struct stat st {};
    // Returns mode 0 for a missing file, so the owner-bit check below also fails if a file was
    // removed.
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 0777 : 0u;
  };
  // No group or other bits may remain on any file, and each file keeps an owner bit.
  for (const fs::path& file : files) EXPECT_EQ(modeOf(file) & 077, 0u) << file;
  for (const fs::path& file : files) EXPECT_NE(modeOf(file) & 0600, 0u) << file;
  EXPECT_EQ(modeOf(data / "sqllog"), 0700u);  // the earlier days' logs behind it
  EXPECT_EQ(modeOf(today), 0700u);
  // Today's log holds the statement run after login, so logging still works in the tightened
  // folder.
  EXPECT_NE(readTextFile(sqlLogFilePath(today.string(), now)).value_or("").find("CREATE TABLE logged"),
            std::string::npos);
}

// Makes one instance per test database, named by testDbName. Instances whose server cannot be
// reached skip.
INSTANTIATE_TEST_SUITE_P(Databases, LoginIntegrationTest, ::testing::ValuesIn(testing::allTestDbs()),
                         [](const auto& info) { return testing::testDbName(info.param); });

}  // namespace
}  // namespace tabrix
