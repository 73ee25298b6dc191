// The login dialog against real databases: SQLite always, PostgreSQL and MariaDB when the test
// servers run.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include <unistd.h>

#include "app/login_command.h"
#include "db/frm_login.h"
#include "db/frm_schema.h"
#include "db/login_files.h"
#include "db/orv_ado.h"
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
  std::string connect = testDbConnect(GetParam(), folder_, why);
  if (connect.empty()) GTEST_SKIP() << why;
  LoginOptions options;
  options.dbType = std::string(dbTypeName(testing::testDbType(GetParam())));
  options.connect = connect;
  std::ostringstream out, err;
  ASSERT_EQ(runLoginCommand(context_, options, nullptr, out, err), 0) << err.str();
  for (const auto& m : ui_.messages) ADD_FAILURE() << m.text;

  auto session = context_.session.currentSession;
  ASSERT_TRUE(session);
  ASSERT_TRUE(session->DBConnection());
  EXPECT_EQ(session->DbType(), testing::testDbType(GetParam()));
  auto rs = session->GetRecordset("SELECT 1", "0");
  ASSERT_TRUE(rs) << session->ErrorText();
  EXPECT_FALSE(rs->eof());
  const auto& words = context_.session.reservedWords;
  EXPECT_NE(std::find(words.begin(), words.end(), "SELECT"), words.end());
  EXPECT_EQ(readHistory(context_.session.userDataFolder + "/users.ini").size(), 1u);

  // The next command finds no session and logs in again from what was saved.
  context_.session.currentSession.reset();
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
  login.cmbMethod.select(testing::testDbType(GetParam()));
  login.cmbMethod_Click();
  login.txtConnectionString.Text = connect;
  login.cmdOk_Click();
  ASSERT_TRUE(context_.session.currentSession);

  // PostgreSQL lists the schemas of users that carry privileges.
  std::string expected = "information_schema";
  if (GetParam() == TestDb::PostgreSQL) {
    expected = "login_test_" + std::to_string(::getpid());
    auto& session = *context_.session.currentSession;
    ASSERT_EQ(session.ExecuteSql("CREATE SCHEMA " + expected, "0"), 0) << session.ErrorText();
    ASSERT_EQ(session.ExecuteSql("GRANT USAGE ON SCHEMA " + expected + " TO PUBLIC", "0"), 0) << session.ErrorText();
  }
  frmSchema schema(context_);
  schema.Form_Load();
  for (const auto& m : ui_.messages) ADD_FAILURE() << m.text;
  auto& list = schema.listSchema.List;
  EXPECT_NE(std::find(list.begin(), list.end(), expected), list.end());
  if (GetParam() == TestDb::PostgreSQL) {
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
  EXPECT_EQ(form.cmbProviderText.List, installedOdbcDrivers());
  EXPECT_FALSE(form.cmbProviderText.List.empty());
}

INSTANTIATE_TEST_SUITE_P(Databases, LoginIntegrationTest, ::testing::ValuesIn(testing::allTestDbs()),
                         [](const auto& info) { return testing::testDbName(info.param); });

}  // namespace
}  // namespace tabrix
