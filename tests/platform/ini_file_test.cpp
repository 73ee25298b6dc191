/*
 * Tests INI reading and writing: keys and sections match without case, unknown keys and files read
 * as nullopt, and writes change values in place. Writes also add new keys and sections while other
 * lines stay intact. Shift-JIS files are read and rewritten as UTF-8. writeFileAtomically never
 * leaves a file mode wider than the existing one or the one asked for.
 */
#include "platform/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/text_encoding.h"
#include "platform/text_file.h"
#include "tests/support/temp_folder.h"

namespace tabrix {
namespace {

class IniFileTest : public ::testing::Test {
 protected:
  std::string path(const char* name) { return dir_.file(name); }
  testing::TempFolder dir_;
};

TEST_F(IniFileTest, ReadsKeysIgnoringCaseAndKeepsUntouchedLines) {
  {
    std::ofstream out(path("a.ini"));
    // "USER = scott" checks that spaces around the equals sign are not part of the key or the
    // value; [Other] holds a second Server key that must stay untouched.
    out << "; comment\n[DB]\nServer=localhost\nUSER = scott\n[Other]\nServer=x\n";
  }
  EXPECT_EQ(readIniKey(path("a.ini"), "db", "server"), "localhost");
  EXPECT_EQ(readIniKey(path("a.ini"), "DB", "user"), "scott");
  EXPECT_EQ(readIniKey(path("a.ini"), "DB", "missing"), std::nullopt);
  EXPECT_EQ(readIniKey(path("none.ini"), "DB", "Server"), std::nullopt);

  // Replaces an existing value, adds a key to an existing section, then adds a new section.
  writeIniKey(path("a.ini"), "DB", "Server", "db1");
  writeIniKey(path("a.ini"), "DB", "Port", "5432");
  writeIniKey(path("a.ini"), "New", "K", "v");
  IniFile ini = IniFile::load(path("a.ini"));
  EXPECT_EQ(ini.get("DB", "Server"), "db1");
  EXPECT_EQ(ini.get("DB", "Port"), "5432");
  EXPECT_EQ(ini.get("Other", "Server"), "x");
  EXPECT_EQ(ini.get("New", "K"), "v");
  // The leading comment line survives the rewrites unchanged.
  EXPECT_EQ(ini.text().substr(0, 10), "; comment\n");
}

TEST_F(IniFileTest, ReadsShiftJisFilesAndWritesUtf8) {
  {
    std::ofstream out(path("sjis.ini"), std::ios::binary);
    // The file is written as CP932 bytes, so the read below must convert it.
    out << utf8ToCp932("[DB]\nName=日本語\n");
  }
  EXPECT_EQ(readIniKey(path("sjis.ini"), "DB", "Name"), "日本語");
  writeIniKey(path("sjis.ini"), "DB", "Name", "変更");
  auto text = readTextFile(path("sjis.ini"));
  ASSERT_TRUE(text);
  // After a write, the whole file is valid UTF-8, not just the changed line.
  EXPECT_TRUE(isValidUtf8(*text));
  EXPECT_NE(text->find("変更"), std::string::npos);
}

TEST_F(IniFileTest, NewSecretFileIsOwnerOnly) {
  // The last argument is the mode for a file that does not exist yet.
  writeIniKey(path("secret.ini"), "DB", "Password", "x", 0600);
  struct stat st {};
  ASSERT_EQ(::stat(path("secret.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A rewrite never leaves a file wider than the write asks for, and keeps a mode that is already
// narrower: a settings file left readable by others is private after its next save.
TEST_F(IniFileTest, ARewriteTakesAwayPermissionsTheWriteDoesNotGive) {
  struct Case {
    mode_t before;  // 0: no file yet
    mode_t asked;
    mode_t after;
  } cases[] = {{0, 0600, 0600}, {0644, 0600, 0600}, {0666, 0600, 0600}, {0640, 0644, 0640}, {0600, 0644, 0600}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::oct << c.before << " asked " << c.asked);
    std::string file = path("mode.ini");
    // Each case starts from no file, or from one created fresh with the case's mode.
    std::filesystem::remove(file);
    if (c.before) {
      std::ofstream(file) << "old\n";
      ASSERT_EQ(::chmod(file.c_str(), c.before), 0);
    }
    writeFileAtomically(file, "new\n", c.asked);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.after);
    // The content is replaced in full, whatever the mode.
    EXPECT_EQ(readTextFile(file), "new\n");
  }
}

}  // namespace
}  // namespace tabrix
