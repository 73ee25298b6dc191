#include "app/login_command.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "db/login_files.h"
#include "db/orv_ado.h"
#include "db/password_store.h"
#include "host/context.h"
#include "platform/text_file.h"
#include "tests/support/scripted_database.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_folder.h"

namespace tabrix {
namespace {

class LoginCommandTest : public ::testing::Test {
 protected:
  LoginCommandTest() {
    ::unsetenv(kPasswordVariable);
    context_.ui = &ui_;
    context_.connections = &factory_;
    context_.resourceFolder = TABRIX_SOURCE_RESOURCES;
    context_.session.userDataFolder = folder_.file("Tabrix");
  }
  ~LoginCommandTest() override { ::unsetenv(kPasswordVariable); }

  int run(const LoginOptions& options) {
    out_.str("");
    err_.str("");
    context_.session.currentSession.reset();
    return runLoginCommand(context_, options, prompt_, out_, err_);
  }
  std::string data(const std::string& name) const { return context_.session.userDataFolder + "/" + name; }
  LoginOptions postgres(const std::string& user) const {
    LoginOptions o;
    o.dbType = "postgresql";
    o.server = "db1";
    o.database = "shop";
    o.user = user;
    return o;
  }

  testing::TempFolder folder_{"logincmd"};
  testing::ScriptedUserInterface ui_;
  testing::ScriptedDatabase database_;
  testing::ScriptedConnectionFactory factory_{database_};
  Context context_;
  std::vector<std::string> prompts_;
  std::optional<std::string> typed_ = "typed-pw";
  PasswordPrompt prompt_ = [this](const std::string& text) {
    prompts_.push_back(text);
    return typed_;
  };
  std::ostringstream out_, err_;
};

TEST_F(LoginCommandTest, OptionsFillTheDialogAndThePasswordIsAsked) {
  ASSERT_EQ(run(postgres("scott")), 0) << err_.str();
  ASSERT_TRUE(context_.session.currentSession);
  EXPECT_EQ(prompts_, (std::vector<std::string>{"パスワード（scott）："}));
  EXPECT_EQ(database_.opened.back(),
            "Driver={PostgreSQL};Server=db1;Port=5432;Database=shop;Uid=scott;Pwd=typed-pw;");
  LoginSettings saved = readLoginSettings(data("orv.ini"), PasswordStore(context_.session.userDataFolder));
  EXPECT_EQ(saved.dbType, 4);
  EXPECT_EQ(saved.password, "typed-pw");
}

TEST_F(LoginCommandTest, ThePasswordComesFromTheEnvironmentWhenSet) {
  ::setenv(kPasswordVariable, "from-env", 1);
  LoginOptions o = postgres("scott");
  o.method = "4-0";
  o.port = "6543";
  ASSERT_EQ(run(o), 0) << err_.str();
  EXPECT_TRUE(prompts_.empty());
  EXPECT_EQ(database_.opened.back(), "Driver={PostgreSQL};Server=db1;Port=6543;Database=shop;Uid=scott;Pwd=from-env;");
}

TEST_F(LoginCommandTest, AMethodWithoutPasswordAsksNothing) {
  LoginOptions o;
  o.dbType = "sqlite";
  o.database = folder_.file("x.db");
  std::ofstream{*o.database};
  o.provider = "SQLite3";
  ASSERT_EQ(run(o), 0) << err_.str();
  EXPECT_TRUE(prompts_.empty());
  EXPECT_EQ(database_.opened.back(), "DRIVER=SQLite3;Database=" + *o.database + ";NoCreat=1;");
}

TEST_F(LoginCommandTest, AConnectionStringMayCarryThePasswordPlaceholder) {
  LoginOptions o;
  o.dbType = "mysql";
  o.user = "root";
  o.connect = "Driver={MariaDB Unicode};Server=h;Uid={myUsername};Pwd={myPassword};";
  typed_ = "a;b";
  ASSERT_EQ(run(o), 0) << err_.str();
  EXPECT_EQ(prompts_.size(), 1u);
  EXPECT_EQ(database_.opened.back(), "Driver={MariaDB Unicode};Server=h;Uid=root;Pwd={a;b};");
}

TEST_F(LoginCommandTest, WrongUsageIsRefused) {
  struct Case {
    const char* name;
    LoginOptions options;
  };
  LoginOptions unknownType;
  unknownType.dbType = "access";
  LoginOptions unknownMethod;
  unknownMethod.dbType = "sqlite";
  unknownMethod.method = "3";
  LoginOptions methodOfOtherType;
  methodOfOtherType.dbType = "sqlite";
  methodOfOtherType.method = "5-1";
  LoginOptions connectWithoutType;
  connectWithoutType.connect = "Driver=x";
  LoginOptions historyAndLogin;
  historyAndLogin.history = true;
  historyAndLogin.user = "u";
  LoginOptions useMissingRow;
  useMissingRow.use = 1;
  LoginOptions deleteMissingRows;
  deleteMissingRows.deleteRows = "1-2";
  for (const Case& c : {Case{"unknown type", unknownType}, Case{"unknown method", unknownMethod},
                        Case{"method of another type", methodOfOtherType},
                        Case{"connect without type", connectWithoutType}, Case{"two modes", historyAndLogin},
                        Case{"no such row", useMissingRow}, Case{"no such rows", deleteMissingRows}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run(c.options), 2);
    EXPECT_FALSE(err_.str().empty());
    EXPECT_FALSE(context_.session.currentSession);
  }
  EXPECT_TRUE(database_.opened.empty());
}

TEST_F(LoginCommandTest, ARefusedLoginFails) {
  database_.refuseOpen("", testing::accessDenied());
  EXPECT_EQ(run(postgres("scott")), 1);
  EXPECT_FALSE(context_.session.currentSession);
}

class LoginHistoryCommandTest : public LoginCommandTest {
 protected:
  void SetUp() override {
    for (const char* user : {"alice", "bob", "carol"}) {
      typed_ = std::string(user) + "-pw";
      ASSERT_EQ(run(postgres(user)), 0);
    }
    prompts_.clear();
  }
};

TEST_F(LoginHistoryCommandTest, TheHistoryIsListedWithPasswordsMasked) {
  LoginOptions o;
  o.history = true;
  ASSERT_EQ(run(o), 0);
  std::string listed = out_.str();
  EXPECT_EQ(listed.substr(0, listed.find('\n')), "No\tUserID\tDB\tDBType\tProvider/Driver\tServer\tPort\tPassword\tProviderText\tConnectionString");
  EXPECT_NE(listed.find("2\tbob\tshop\t4:PostgreSQL\t0:PostgreSQL ODBC Driver (psqlODBC)\tdb1\t5432\t****\tPostgreSQL\t\n"),
            std::string::npos);
  EXPECT_EQ(listed.find("pw"), std::string::npos);
  EXPECT_EQ(listed.find("enc1:"), std::string::npos);
}

TEST_F(LoginHistoryCommandTest, UseLogsInWithTheSavedRowAndItsPassword) {
  LoginOptions o;
  o.use = 2;
  ASSERT_EQ(run(o), 0) << err_.str();
  EXPECT_TRUE(prompts_.empty());
  EXPECT_EQ(database_.opened.back(), "Driver={PostgreSQL};Server=db1;Port=5432;Database=shop;Uid=bob;Pwd=bob-pw;");
}

TEST_F(LoginHistoryCommandTest, DeleteRemovesOneRowOrARange) {
  LoginOptions o;
  o.deleteRows = "3-2";
  ASSERT_EQ(run(o), 0) << err_.str();
  auto rows = readHistory(data("users.ini"));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].fields[0], "alice");
  o.deleteRows = "1";
  ASSERT_EQ(run(o), 0);
  EXPECT_TRUE(readHistory(data("users.ini")).empty());
}

TEST_F(LoginHistoryCommandTest, ACommandWithoutSessionLogsInFromTheLastInputs) {
  context_.session.currentSession.reset();
  ASSERT_TRUE(loginFromSavedInputs(context_, prompt_));
  EXPECT_TRUE(prompts_.empty());
  EXPECT_EQ(database_.opened.back(), "Driver={PostgreSQL};Server=db1;Port=5432;Database=shop;Uid=carol;Pwd=carol-pw;");

  // With no saved password the terminal is asked.
  LoginSettings s = readLoginSettings(data("orv.ini"), PasswordStore(context_.session.userDataFolder));
  s.password.clear();
  writeLoginSettings(data("orv.ini"), s, PasswordStore(context_.session.userDataFolder));
  context_.session.currentSession.reset();
  typed_ = "asked";
  ASSERT_TRUE(loginFromSavedInputs(context_, prompt_));
  EXPECT_EQ(prompts_.size(), 1u);
  EXPECT_EQ(database_.opened.back(), "Driver={PostgreSQL};Server=db1;Port=5432;Database=shop;Uid=carol;Pwd=asked;");
}

}  // namespace
}  // namespace tabrix
