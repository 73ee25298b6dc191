/*
 * Exercises PasswordStore, which turns a password into an "enc1:"-prefixed value using a key file
 * kept in a given folder, and reads back both those values and older scrambled ones. Each test
 * builds stores over folders inside a TempFolder and checks the results from outside: that a fresh
 * nonce is used each time, that the key outlives the store object, that the key file is
 * owner-only, how missing and damaged keys are handled, and what makeOwnerOnly does. The free
 * functions scramblePassword and unscramblePassword are tested on their own.
 */
#include "db/password_store.h"
#include "tests/support/temp_folder.h"


#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

namespace tabrix {
namespace {

class PasswordStoreTest : public ::testing::Test {
 protected:
  testing::TempFolder folder_{"pw"};
  // The fixture does not create this folder, so the tests also show that the store creates it on
  // first need.
  std::filesystem::path dir_ = folder_.path() / "data";  // made by the store when needed
};

TEST_F(PasswordStoreTest, EncryptsWithAnOwnerOnlyKeyAndReadsBack) {
  PasswordStore store(dir_.string());
  // The cases cover a short password, one with non-ASCII and quote characters, and one of 200
  // bytes.
  for (const std::string& password : std::vector<std::string>{"tiger", "パス;word~\"`", std::string(200, 'x')}) {
    SCOPED_TRACE(password);
    std::string stored = store.protect(password);
    EXPECT_EQ(stored.rfind("enc1:", 0), 0u);
    EXPECT_EQ(stored.find(password), std::string::npos);
    // Two protects of the same password must differ. A second protect also shows that the key file
    // created by the first one is reused.
    EXPECT_NE(stored, store.protect(password)) << "a fresh nonce every time";
    EXPECT_FALSE(PasswordStore::isLegacy(stored));
    EXPECT_EQ(store.reveal(stored), password);
    // A second PasswordStore over the same folder has to read the key from disk, which shows the
    // key was written to the file.
    EXPECT_EQ(PasswordStore(dir_.string()).reveal(stored), password) << "the key outlives the object";
  }
  struct stat st {};
  ASSERT_EQ(::stat(store.keyFilePath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Empty maps to empty in both directions, so a blank password never needs a key.
  EXPECT_EQ(store.protect(""), "");
  EXPECT_EQ(store.reveal(""), "");
}

TEST_F(PasswordStoreTest, AValueFromAnotherKeyOrDamagedGivesNoPassword) {
  PasswordStore store(dir_.string());
  std::string stored = store.protect("tiger");
  // Deleting the key file makes earlier values unreadable. reveal answers with an empty string
  // rather than an error.
  std::filesystem::remove(store.keyFilePath());
  EXPECT_EQ(store.reveal(stored), "");
  // protect creates a new key here, and values made under the old key still reveal as empty.
  store.protect("other");  // a new key
  EXPECT_EQ(store.reveal(stored), "");
  // A malformed payload and an empty payload after the prefix both give an empty string and do not
  // throw.
  EXPECT_EQ(store.reveal("enc1:not base64!"), "");
  EXPECT_EQ(store.reveal("enc1:"), "");
}

// A key file of the wrong length is kept as it is until replacing it is allowed; a missing one
// is made. Either way the key appears whole, owner-only, with nothing left beside it.
TEST_F(PasswordStoreTest, ADamagedKeyIsReplacedOnlyWhenAllowedAndAKeyAppearsWhole) {
  struct Case {
    const char* name;
    std::optional<std::string> content;  // nullopt: no key file
    PasswordStore::KeyState state;
  };
  // Only a file of exactly 32 bytes counts as Good. Lengths 0, 31 and 33 all count as Damaged.
  const std::vector<Case> cases = {
      {"missing", std::nullopt, PasswordStore::KeyState::Missing},
      {"empty", "", PasswordStore::KeyState::Damaged},
      {"short", std::string(31, 'k'), PasswordStore::KeyState::Damaged},
      {"long", std::string(33, 'k'), PasswordStore::KeyState::Damaged},
      {"good", std::string(32, 'k'), PasswordStore::KeyState::Good},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::path dir = folder_.path() / c.name;
    std::filesystem::create_directories(dir);
    PasswordStore store(dir.string());
    if (c.content) std::ofstream(store.keyFilePath(), std::ios::binary) << *c.content;
    EXPECT_EQ(store.keyState(), c.state);
    auto keyBytes = [&] {
      std::ifstream in(store.keyFilePath(), std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // A damaged key blocks protect (it throws) and the file stays byte for byte as found until
    // allowReplacingDamagedKey is called. After that call, the protect below replaces the key.
    if (c.state == PasswordStore::KeyState::Damaged) {
      EXPECT_FALSE(store.canProtect());
      EXPECT_THROW(store.protect("tiger"), std::exception);
      EXPECT_EQ(keyBytes(), *c.content);
      store.allowReplacingDamagedKey();
    }
    const std::string stored = store.protect("tiger");
    EXPECT_EQ(PasswordStore(dir.string()).reveal(stored), "tiger");
    EXPECT_TRUE(store.canReveal(stored));
    EXPECT_EQ(store.keyState(), PasswordStore::KeyState::Good);
    // A good key is reused as it is, not rewritten.
    if (c.state == PasswordStore::KeyState::Good) {
      EXPECT_EQ(keyBytes(), *c.content);
    }
    struct stat st {};
    ASSERT_EQ(::stat(store.keyFilePath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // After the key is written, the folder holds only tabrix.key, so no temporary file is left
    // beside it.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"tabrix.key"});
  }
}

TEST(PasswordScrambleTest, LegacyValuesAreReadBack) {
  const std::string all = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 @!#$%^&*()_-=+[]{}:;',.<>/?\\|";
  std::string scrambled = scramblePassword(all);
  // Every character of the table becomes three characters, so the scrambled text is exactly three
  // times as long.
  EXPECT_EQ(scrambled.size(), all.size() * 3);
  // Every character gets its own code.
  for (size_t i = 0; i < all.size(); ++i)
    for (size_t j = i + 1; j < all.size(); ++j) ASSERT_NE(scrambled.substr(i * 3, 3), scrambled.substr(j * 3, 3));
  EXPECT_EQ(unscramblePassword(scrambled), all);
  EXPECT_TRUE(PasswordStore::isLegacy(scrambled));
  // A store over a folder that does not exist still reveals legacy values, because unscrambling
  // needs no key.
  EXPECT_EQ(PasswordStore("/nonexistent").reveal(scrambled), all);

  // Characters without a code pass through, and still read back next to codes.
  for (std::string password : {"a~b", "~~1", "x\"`~", "日本~", "~"}) {
    SCOPED_TRACE(password);
    std::string s = scramblePassword(password);
    EXPECT_NE(s.find('~'), std::string::npos);
    EXPECT_EQ(unscramblePassword(s), password);
  }
  // Text with no codes comes back unchanged from unscramblePassword.
  EXPECT_EQ(unscramblePassword("plain"), "plain");
}

TEST_F(PasswordStoreTest, MakeOwnerOnlyRestrictsAFile) {
  std::string path = folder_.file("f");
  FILE* f = std::fopen(path.c_str(), "w");
  std::fclose(f);
  ::chmod(path.c_str(), 0644);
  EXPECT_TRUE(makeOwnerOnly(path));
  struct stat st {};
  ::stat(path.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // A path that does not exist gives false instead of creating a file.
  EXPECT_FALSE(makeOwnerOnly(folder_.file("missing")));
}

}  // namespace
}  // namespace tabrix
