/*
 * Tests the files behind the login: the settings ini with its protected password and the
 * tab-separated login history. It also tests the upgrade of scrambled legacy passwords, template
 * copying, password masking in connection strings and keyword lists. Every test works in a
 * temporary folder with its own PasswordStore, which writes and reads the protected passwords.
 * Files that hold passwords are checked to be written with mode 0600.
 */
#include "db/login_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "db/password_store.h"
#include "platform/ini_file.h"
#include "platform/text_file.h"
#include "tests/support/temp_folder.h"

namespace tabrix {
namespace {

class LoginFilesTest : public ::testing::Test {
 protected:
  std::string path(const char* name) const { return folder_.file(name); }
  // Written in binary mode so CR LF and tabs reach the file exactly as given.
  void write(const char* name, const std::string& text) const { std::ofstream(path(name), std::ios::binary) << text; }
  // Keeps only the permission bits. The stat result is not checked, and st starts zeroed, so a
  // missing file reads as mode 0.
  static mode_t modeOf(const std::string& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 0777;
  }
  testing::TempFolder folder_{"lf"};
  std::filesystem::path dir_ = folder_.path();
  PasswordStore store_{folder_.path().string()};
};

TEST_F(LoginFilesTest, SettingsRoundTripWithTheirPasswordEncrypted) {
  LoginSettings s{"scott", "tiger", "orcl", "db1", "1521", 5, 12, "SQL Native Client"};
  // After writing, the file must be owner-only, hold no plain "tiger", list the DB keys in this
  // order and store ODB as "odb". Reading it back must give every field again.
  writeLoginSettings(path("orv.ini"), s, store_);
  EXPECT_EQ(modeOf(path("orv.ini")), 0600u);
  std::string text = readTextFile(path("orv.ini")).value();
  EXPECT_EQ(text.find("tiger"), std::string::npos);
  IniFile ini = IniFile::load(path("orv.ini"));
  EXPECT_EQ(ini.keys("DB"), (std::vector<std::string>{"userId", "password", "DatabaseString", "Server", "Port", "dbType",
                                                     "provider", "ProviderText", "ODB"}));
  EXPECT_EQ(ini.get("DB", "ODB"), "odb");
  LoginSettings back = readLoginSettings(path("orv.ini"), store_);
  EXPECT_EQ(back.userId, "scott");
  EXPECT_EQ(back.password, "tiger");
  EXPECT_EQ(back.databaseString, "orcl");
  EXPECT_EQ(back.server, "db1");
  EXPECT_EQ(back.port, "1521");
  EXPECT_EQ(back.dbType, 5);
  EXPECT_EQ(back.provider, 12);
  EXPECT_EQ(back.providerText, "SQL Native Client");
}

TEST_F(LoginFilesTest, IndexesAreCutAtTheColonAndDefaultToZero) {
  struct Case {
    const char* text;
    int expected;
  };
  // The result is the number before the first colon, with spaces trimmed. Anything there that is
  // not wholly digits, such as "2x", gives 0, and so does empty text.
  for (Case c : {Case{"4", 4}, {"5:SQL Server", 5}, {" 3 :x", 3}, {"abc", 0}, {"", 0}, {"2x", 0}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(leadingIndex(c.text), c.expected);
  }
  // The section is in lower case and the keys in upper case, yet both still read. PROVIDER=x has
  // no leading number and becomes 0.
  write("orv.ini", "[db]\nDBTYPE=2:MySQL\nPROVIDER=x\n");
  LoginSettings s = readLoginSettings(path("orv.ini"), store_);
  EXPECT_EQ(s.dbType, 2);
  EXPECT_EQ(s.provider, 0);
  // A missing file gives default settings instead of failing.
  LoginSettings none = readLoginSettings(path("missing.ini"), store_);
  EXPECT_EQ(none.dbType, 0);
  EXPECT_EQ(none.userId, "");
}

TEST_F(LoginFilesTest, HistoryReadsUpToTheFirstEmptyOrShortLine) {
  // A row needs at least five tab-separated fields. The third line has only four, so reading stops
  // there and the fourth line is never reached.
  write("users.ini",
        "u1\tdb1\t0:Oracle\t0:m\ts1\t1521\t\tOraOLEDB.Oracle\t\r\n"
        "u2\tdb2\t4:PostgreSQL\t0:m\ts2\t\r\n"  // five fields, the rest empty
        "u3\tdb3\t6:SQLite\t0:m\r\n"              // four fields: the end
        "u4\tdb4\t6:SQLite\t0:m\ts\t\t\t\t\r\n");
  auto rows = readHistory(path("users.ini"));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].fields[HistoryRow::kProviderText], "OraOLEDB.Oracle");
  EXPECT_EQ(rows[1].fields[HistoryRow::kServer], "s2");
  EXPECT_EQ(rows[1].fields[HistoryRow::kPort], "");
  EXPECT_EQ(rows[1].fields[HistoryRow::kProviderText], "");

  // An empty line also ends the history, so u2 after it is dropped. Bare LF line ends are
  // accepted.
  write("users.ini", "u1\tdb1\t0:Oracle\t0:m\ts1\t\t\t\t\n\nu2\tdb2\t0:Oracle\t0:m\ts1\t\t\t\t\n");
  EXPECT_EQ(readHistory(path("users.ini")).size(), 1u);
  EXPECT_TRUE(readHistory(path("none.ini")).empty());
}

TEST_F(LoginFilesTest, HistoryIsWrittenWithTabsAndCrLfAndLegacyPasswordsEncrypted) {
  // Eight fields in HistoryRow order: a holds a password protected by the store, and b holds one
  // in the legacy scrambled form.
  HistoryRow a{{"u1", "db1", "5:SQL Server", "12:SQL Native Client 9.0 ODBC Driver (2005)", "s", "", store_.protect("p1"), "d"}};
  HistoryRow b{{"u2", "", "6:SQLite", "0:SQLite3 ODBC Driver", "", "", scramblePassword("old~pw"), ""}};
  writeHistory(path("users.ini"), {a, b}, store_);
  EXPECT_EQ(modeOf(path("users.ini")), 0600u);
  std::string text = readTextFile(path("users.ini")).value();
  // Each field, the last one included, is followed by a tab, and each row ends in CR LF, which is
  // why a tab comes right before the CR.
  EXPECT_EQ(text.substr(0, text.find('\r')),
            "u1\tdb1\t5:SQL Server\t12:SQL Native Client 9.0 ODBC Driver (2005)\ts\t\t" + a.fields[6] + "\td\t");
  EXPECT_EQ(text.substr(text.size() - 3), "\t\r\n");
  auto rows = readHistory(path("users.ini"));
  ASSERT_EQ(rows.size(), 2u);
  // Writing re-protects b's legacy password, so it reads back in the store's form and reveals the
  // original text.
  EXPECT_FALSE(PasswordStore::isLegacy(rows[1].fields[HistoryRow::kPassword]));
  EXPECT_EQ(store_.reveal(rows[1].fields[HistoryRow::kPassword]), "old~pw");
}

TEST_F(LoginFilesTest, LegacyFilesAreUpgradedAndMadeOwnerOnly) {
  // The settings file holds a scrambled password and has mode 0644, and the history row holds the
  // same scrambled password.
  write("orv.ini", "[DB]\nuserId=scott\npassword=" + scramblePassword("tiger") + "\ndbType=0\n");
  ::chmod(path("orv.ini").c_str(), 0644);
  write("users.ini", "scott\t\t0:Oracle\t0:x\t\t\t" + scramblePassword("tiger") + "\t\t\n");
  // Upgrades both files in the folder. Passwords are re-protected, other keys such as userId are
  // kept, and the settings file is made 0600.
  upgradeLegacyPasswords(dir_.string(), store_);
  EXPECT_EQ(modeOf(path("orv.ini")), 0600u);
  std::string stored = readIniKey(path("orv.ini"), "DB", "password").value();
  EXPECT_FALSE(PasswordStore::isLegacy(stored));
  EXPECT_EQ(store_.reveal(stored), "tiger");
  EXPECT_EQ(readIniKey(path("orv.ini"), "DB", "userId"), "scott");
  auto rows = readHistory(path("users.ini"));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(store_.reveal(rows[0].fields[HistoryRow::kPassword]), "tiger");
  EXPECT_FALSE(PasswordStore::isLegacy(rows[0].fields[HistoryRow::kPassword]));
}

TEST_F(LoginFilesTest, TemplatesAreCopiedOnlyWhenMissing) {
  auto res = dir_ / "res";
  auto data = dir_ / "data";
  std::filesystem::create_directories(res);
  std::filesystem::create_directories(data);
  std::ofstream(res / "orv.ini") << "[DB]\n";
  // The first call copies the template with mode 0600. The second call keeps the user's content
  // but still tightens its mode. True means the file exists afterwards; a missing template gives
  // false.
  EXPECT_TRUE(copyTemplateIfMissing(res.string(), data.string(), "orv.ini", 0600));
  EXPECT_EQ(modeOf((data / "orv.ini").string()), 0600u);
  std::ofstream(data / "orv.ini") << "mine";
  ::chmod((data / "orv.ini").c_str(), 0644);
  EXPECT_TRUE(copyTemplateIfMissing(res.string(), data.string(), "orv.ini", 0600));
  EXPECT_EQ(readTextFile((data / "orv.ini").string()), "mine");
  EXPECT_EQ(modeOf((data / "orv.ini").string()), 0600u);  // a copy left readable by others is made private
  EXPECT_FALSE(copyTemplateIfMissing(res.string(), data.string(), "users.ini"));
}

TEST_F(LoginFilesTest, AConnectionTemplateHidesEveryPasswordValue) {
  struct Case {
    const char* text;
    const char* expected;
    const char* password;
  };
  // Values of Pwd and Password keys, in any letter case, become {myPassword}. A braced value may
  // hold semicolons, with "}}" standing for one brace. Only the first value found is handed back,
  // so "one", not "two".
  const Case cases[] = {
      {"Driver=x;Uid=u;Pwd=p1;", "Driver=x;Uid=u;Pwd={myPassword};", "p1"},
      {"Driver=x;PASSWORD={a;b}}c};Port=1", "Driver=x;PASSWORD={myPassword};Port=1", "a;b}c"},
      {"pwd=one;Password=two", "pwd={myPassword};Password={myPassword}", "one"},
      {"Driver=x;Database=y", "Driver=x;Database=y", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string password;
    EXPECT_EQ(connectionTemplateOf(c.text, password), c.expected);
    EXPECT_EQ(password, c.password);
  }
}

TEST_F(LoginFilesTest, KeywordFilesGiveTrimmedUpperCaseWords) {
  // Lines are trimmed of spaces, tabs and CR, upper-cased, and blank ones are skipped.
  write("k.txt", "select\n  From \n\n\t\nOrder\r\n");
  EXPECT_EQ(readKeywordFile(path("k.txt")), (std::vector<std::string>{"SELECT", "FROM", "ORDER"}));
  // The file name comes from the dbType index; an index with no keyword file gives an empty name.
  EXPECT_EQ(keywordFileName(0), "oracle_keywords.txt");
  EXPECT_EQ(keywordFileName(4), "postgre_keywords.txt");
  EXPECT_EQ(keywordFileName(6), "sqlite_keywords.txt");
  EXPECT_EQ(keywordFileName(-1), "");
}

}  // namespace
}  // namespace tabrix
