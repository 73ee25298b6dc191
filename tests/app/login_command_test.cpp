/*
 * Checks runLoginCommand and loginFromSavedInputs against a scripted database and user interface.
 * The fixture wires a Context to them, puts the user data folder in a temporary folder, and
 * replaces the terminal prompt with a lambda that records each prompt text and returns typed_.
 * Results are read mostly from the connection strings the scripted database was asked to open and
 * from orv.ini, users.ini and tabrix.key under the data folder. LoginHistoryCommandTest first
 * saves three logins; KeyFileStateTest saves two and then removes or damages the key file.
 */
#include "app/login_command.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "db/login_files.h"
#include "db/orv_ado.h"
#include "db/password_store.h"
#include "host/context.h"
#include "platform/ini_file.h"
#include "platform/text_file.h"
#include "platform/user_interface.h"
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
    // Clearing the session first means any session seen afterwards was made by this run, and a
    // refused run leaves none.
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
  // The lambda reads typed_ when it is called, so a test can change the answer between runs;
  // nullopt stands for no answer.
  PasswordPrompt prompt_ = [this](const std::string& text) {
    prompts_.push_back(text);
    return typed_;
  };
  std::ostringstream out_, err_;
};

TEST_F(LoginCommandTest, OptionsFillTheDialogAndThePasswordIsAsked) {
  ASSERT_EQ(run(postgres("scott")), 0) << err_.str();
  ASSERT_TRUE(context_.session.currentSession);
  // The prompt names the user it asks for.
  EXPECT_EQ(prompts_, (std::vector<std::string>{"パスワード（scott）："}));
  EXPECT_EQ(database_.opened.back(),
            "Driver={PostgreSQL};Server=db1;Port=5432;Database=shop;Uid=scott;Pwd=typed-pw;");
  LoginSettings saved = readLoginSettings(data("orv.ini"), PasswordStore(context_.session.userDataFolder));
  // The stored type 4 is the one the history listing shows as "4:PostgreSQL".
  EXPECT_EQ(saved.dbType, 4);
  EXPECT_EQ(saved.password, "typed-pw");
}

TEST_F(LoginCommandTest, ThePasswordComesFromTheEnvironmentWhenSet) {
  ::setenv(kPasswordVariable, "from-env", 1);
  LoginOptions o = postgres("scott");
  o.method = "4-0";
  // The given port replaces the 5432 seen in the other PostgreSQL strings.
  o.port = "6543";
  ASSERT_EQ(run(o), 0) << err_.str();
  EXPECT_TRUE(prompts_.empty());
  EXPECT_EQ(database_.opened.back(), "Driver={PostgreSQL};Server=db1;Port=6543;Database=shop;Uid=scott;Pwd=from-env;");
}

TEST_F(LoginCommandTest, AMethodWithoutPasswordAsksNothing) {
  LoginOptions o;
  o.dbType = "sqlite";
  o.database = folder_.file("x.db");
  // The database file is made first; the expected string asks the driver not to create one
  // (NoCreat=1).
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
  // {myUsername} becomes root and {myPassword} the typed password. The password "a;b" holds a
  // semicolon, so it comes out braced as Pwd={a;b}.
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
  // A refused connection fails with 1, which tells it apart from wrong usage (2).
  EXPECT_EQ(run(postgres("scott")), 1);
  EXPECT_FALSE(context_.session.currentSession);
}

class LoginHistoryCommandTest : public LoginCommandTest {
 protected:
  void SetUp() override {
    // The three logins are saved in order, so rows 1 to 3 are alice, bob and carol. carol's, saved
    // last, is also the one in orv.ini.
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
  // No password may show, neither as typed (each one ends in "pw") nor in its stored "enc1:" form.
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
  // A reversed range still works: "3-2" removes rows 2 and 3 and leaves only alice, and "1" then
  // removes her.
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
  // The last inputs are carol's, with her saved password, so no prompt is needed.
  ASSERT_TRUE(loginFromSavedInputs(context_, prompt_));
  EXPECT_TRUE(prompts_.empty());
  EXPECT_EQ(database_.opened.back(), "Driver={PostgreSQL};Server=db1;Port=5432;Database=shop;Uid=carol;Pwd=carol-pw;");

  // With no saved password the terminal is asked.
  LoginSettings s = readLoginSettings(data("orv.ini"), PasswordStore(context_.session.userDataFolder));
  // Writing the settings back without a password forces loginFromSavedInputs to ask.
  s.password.clear();
  writeLoginSettings(data("orv.ini"), s, PasswordStore(context_.session.userDataFolder));
  context_.session.currentSession.reset();
  typed_ = "asked";
  ASSERT_TRUE(loginFromSavedInputs(context_, prompt_));
  EXPECT_EQ(prompts_.size(), 1u);
  EXPECT_EQ(database_.opened.back(), "Driver={PostgreSQL};Server=db1;Port=5432;Database=shop;Uid=carol;Pwd=asked;");
}

// Saved logins behind a key file that is missing or damaged: alice's row holds an encrypted
// password, bob's none, and orv.ini holds bob's login. Nobody can type a password.
class KeyFileStateTest : public LoginCommandTest {
 protected:
  std::optional<std::string> keyBytes() const {
    std::ifstream in(data("tabrix.key"), std::ios::binary);
    // nullopt for a missing file keeps a missing key apart from an empty one in the before/after
    // comparison.
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void saveLogins(const std::string& folder) {
    // Each case gets its own data folder, so it starts with a fresh key and fresh history.
    context_.session.userDataFolder = folder;
    typed_ = "alice-pw";
    ASSERT_EQ(run(postgres("alice")), 0);
    // With an empty answer bob's row is saved without a password, as the messages checked later
    // assume.
    typed_ = "";
    ASSERT_EQ(run(postgres("bob")), 0);
    ASSERT_EQ(readHistory(data("users.ini")).size(), 2u);
    database_.opened.clear();
    ui_.messages.clear();
    prompts_.clear();
  }
  std::string keyMessages() const {
    // Only messages about the key file are gathered, so other messages cannot match the checks.
    std::string all;
    for (const Message& m : ui_.messages)
      if (m.text.find("鍵ファイル") != std::string::npos) all += m.text + "\n";
    return all;
  }
  LoginOptions use(int row) const {
    LoginOptions o;
    o.use = row;
    return o;
  }
};

TEST_F(KeyFileStateTest, AnUnreadableSavedPasswordIsNamedAndNoLoginIsTriedWithoutIt) {
  struct Case {
    const char* name;
    std::optional<std::string> key;  // nullopt: the file removed; "good": left as made
    const char* trouble;             // part of the message; empty: no message
  };
  const std::vector<Case> cases = {
      {"good", "good", ""},
      {"missing", std::nullopt, "がありません"},
      {"empty", "", "が壊れています（0 バイト"},
      {"short", std::string(16, 'k'), "が壊れています（16 バイト"},
      {"long", std::string(33, 'k'), "が壊れています（33 バイト"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    saveLogins(folder_.file(std::string("key-") + c.name));
    if (!c.key) std::filesystem::remove(data("tabrix.key"));
    else if (*c.key != "good") std::ofstream(data("tabrix.key"), std::ios::binary | std::ios::trunc) << *c.key;
    const auto before = keyBytes();
    // With no answer, the runs that ask anything end in QuestionUnanswered, as the damaged cases
    // and the bob row expect.
    typed_ = std::nullopt;

    // The row with a saved password.
    if (std::string(c.trouble).empty()) {
      ASSERT_EQ(run(use(1)), 0);
      EXPECT_EQ(database_.opened.back(), "Driver={PostgreSQL};Server=db1;Port=5432;Database=shop;Uid=alice;Pwd=alice-pw;");
      EXPECT_EQ(keyMessages(), "");
    } else {
      // alice's saved password cannot be revealed, so the run must stop before trying a login with
      // an empty password. The message names the key trouble and alice's history row, and asks for
      // the password again; bob is not named because he saved none.
      EXPECT_THROW(run(use(1)), QuestionUnanswered);
      EXPECT_TRUE(database_.opened.empty()) << "a login with an empty password was tried";
      const std::string said = keyMessages();
      EXPECT_NE(said.find(c.trouble), std::string::npos) << said;
      EXPECT_NE(said.find("ログイン履歴 1：alice@db1:5432/shop"), std::string::npos) << said;
      EXPECT_EQ(said.find("bob"), std::string::npos) << "bob saved no password: " << said;
      EXPECT_NE(said.find("入力し直してください"), std::string::npos) << said;
    }
    // The row without one: asked, and with no answer not tried either.
    database_.opened.clear();
    // bob's row has nothing to reveal, so he is prompted; with no answer, nothing is opened.
    EXPECT_THROW(run(use(2)), QuestionUnanswered);
    EXPECT_TRUE(database_.opened.empty());
    EXPECT_EQ(prompts_.back(), "パスワード（bob）：");
    // Even the failed runs must leave the key file untouched.
    EXPECT_EQ(keyBytes(), before) << "the key file was changed";
  }
}

// Saving a typed password behind a damaged key: only a yes replaces the key file.
TEST_F(KeyFileStateTest, ADamagedKeyIsReplacedOnlyWhenTheUserAgrees) {
  // Each answer gets its own folder, so the Yes case starts from the same damaged key, not from
  // the one the No case left.
  for (Answer answer : {Answer::No, Answer::Yes}) {
    const bool agreed = answer == Answer::Yes;
    SCOPED_TRACE(agreed ? "yes" : "no");
    saveLogins(folder_.file(agreed ? "agreed" : "declined"));
    std::ofstream(data("tabrix.key"), std::ios::binary | std::ios::trunc) << std::string(5, 'k');
    ui_.answers = {answer};
    typed_ = "new-pw";
    ASSERT_EQ(run(postgres("alice")), 0) << err_.str();
    // An emptied answer list shows the question was asked and answered.
    EXPECT_TRUE(ui_.answers.empty()) << "no question was asked";
    EXPECT_EQ(database_.opened.back(), "Driver={PostgreSQL};Server=db1;Port=5432;Database=shop;Uid=alice;Pwd=new-pw;");

    PasswordStore store(context_.session.userDataFolder);
    const std::string savedAlice = readHistory(data("users.ini"))[0].fields[HistoryRow::kPassword];
    if (agreed) {
      // The key made after a yes is 32 bytes with mode 0600, and it reveals the new password from
      // both users.ini and orv.ini.
      EXPECT_EQ(keyBytes()->size(), 32u);
      struct stat st {};
      ASSERT_EQ(::stat(data("tabrix.key").c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0600u);
      EXPECT_EQ(store.reveal(savedAlice), "new-pw");
      EXPECT_EQ(readLoginSettings(data("orv.ini"), store).password, "new-pw");
    } else {
      // After a no the login still succeeded, but the damaged key stays and the password is saved
      // nowhere.
      EXPECT_EQ(keyBytes(), std::string(5, 'k'));
      EXPECT_EQ(savedAlice, "");
      EXPECT_EQ(readIniKey(data("orv.ini"), "DB", "password").value_or("?"), "");
    }
    // Nothing of the key's making is left beside it.
    for (const auto& entry : std::filesystem::directory_iterator(context_.session.userDataFolder))
      EXPECT_EQ(entry.path().filename().string().rfind("tabrix.key.", 0), std::string::npos) << entry.path();
  }
}

}  // namespace
}  // namespace tabrix
