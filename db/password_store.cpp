/*
 * Stores login passwords encrypted with libsodium's secretbox under a secret key kept in
 * tabrix.key in the user data folder. protect creates the key on first use and writes "enc1:"
 * followed by base64 of the nonce, MAC and ciphertext; reveal opens that form and falls back to
 * unscramblePassword for legacy values, which are all other non-empty texts. keyState lets callers
 * tell a missing key from a damaged one, and loadOrCreateKey replaces a damaged key only when
 * replaceDamagedKey_ allows it.
 */
#include "db/password_store.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/host_error.h"
#include "platform/text_file.h"

namespace tabrix {

namespace {

constexpr std::string_view kPrefix = "enc1:";
constexpr const char* kKeyFileName = "tabrix.key";

// The characters that have a code, in table order.
constexpr std::string_view kScrambled =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 @!#$%^&*()_-=+[]{}:;',.<>/?\\|";
constexpr std::string_view kAlnum = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// A code is "~" and two letters or digits; no character of the table is left in the clear,
// so a "~" followed by a letter or digit is always the start of a code.
std::string codeOf(size_t index) {
  std::string code = "~";
  code += kAlnum[(index * 23 + 7) % kAlnum.size()];
  // Both characters are picked from kAlnum by index arithmetic, so the table is computed rather
  // than stored; for every index of kScrambled the second position stays inside kAlnum.
  code += kAlnum[(index / kAlnum.size()) * 29 + (index * 11) % 29];
  return code;
}

// Built once on first use and shared by both directions.
const std::array<std::string, kScrambled.size()>& codes() {
  static const auto table = [] {
    std::array<std::string, kScrambled.size()> t;
    for (size_t i = 0; i < t.size(); ++i) t[i] = codeOf(i);
    return t;
  }();
  return table;
}

void ensureSodium() {
  if (sodium_init() < 0) throw host_errors::applicationDefined("暗号ライブラリを初期化できません。", "PasswordStore");
}

std::string toBase64(const std::vector<unsigned char>& bytes) {
  // The length from sodium_base64_encoded_len includes the terminating NUL, which the resize at
  // the first NUL cuts off.
  std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.find('\0'));
  return out;
}

std::optional<std::vector<unsigned char>> fromBase64(std::string_view text) {
  // Empty input gives no bytes, so a bare prefix never decrypts.
  if (text.empty()) return std::nullopt;
  // Decoded data is never longer than its text, so the text size bounds the output.
  std::vector<unsigned char> out(text.size());
  size_t length = 0;
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0)
    return std::nullopt;
  out.resize(length);
  return out;
}

std::optional<std::string> readKeyFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  // One byte more than a key is read so an over-long file is noticed: only a read of exactly the
  // key size counts, and short, long or unopenable files give nothing.
  std::string key(crypto_secretbox_KEYBYTES + 1, '\0');
  ssize_t n = ::read(fd, key.data(), key.size());
  ::close(fd);
  if (n != static_cast<ssize_t>(crypto_secretbox_KEYBYTES)) return std::nullopt;
  key.resize(crypto_secretbox_KEYBYTES);
  return key;
}

}  // namespace

std::string scramblePassword(const std::string& password) {
  std::string out;
  for (char c : password) {
    // Characters outside the table, including each byte of multi-byte text, are copied as they
    // are.
    size_t i = kScrambled.find(c);
    if (i == std::string_view::npos)
      out += c;
    else
      out += codes()[i];
  }
  return out;
}

std::string unscramblePassword(const std::string& scrambled) {
  std::string out;
  size_t pos = 0;
  while (pos < scrambled.size()) {
    bool decoded = false;
    // A "~" with at least two characters after it is compared with every code; a "~" that starts
    // no code is copied literally.
    if (scrambled[pos] == '~' && pos + 3 <= scrambled.size()) {
      std::string_view group = std::string_view(scrambled).substr(pos, 3);
      for (size_t i = 0; i < codes().size(); ++i)
        if (codes()[i] == group) {
          out += kScrambled[i];
          pos += 3;
          decoded = true;
          break;
        }
    }
    if (!decoded) out += scrambled[pos++];
  }
  return out;
}

// Leaves only owner read and write; true when chmod succeeded.
bool makeOwnerOnly(const std::string& path) { return ::chmod(path.c_str(), S_IRUSR | S_IWUSR) == 0; }

PasswordStore::PasswordStore(std::string userDataFolder) : folder_(std::move(userDataFolder)) {}

std::string PasswordStore::keyFilePath() const { return folder_ + "/" + kKeyFileName; }

PasswordStore::KeyState PasswordStore::keyState() const {
  struct stat info {};
  // Only a file that does not exist counts as Missing; any other stat failure, or a file of the
  // wrong size, counts as Damaged.
  if (::stat(keyFilePath().c_str(), &info) != 0) return errno == ENOENT ? KeyState::Missing : KeyState::Damaged;
  return readKeyFile(keyFilePath()) ? KeyState::Good : KeyState::Damaged;
}

std::string PasswordStore::loadOrCreateKey() const {
  ensureSodium();
  std::string path = keyFilePath();
  if (auto key = readKeyFile(path)) {
    makeOwnerOnly(path);  // a key file copied in with a wider mode
    return *key;
  }
  // A damaged key is never replaced without leave: unless replaceDamagedKey_ is set, the call
  // throws before anything is written.
  const bool damaged = keyState() == KeyState::Damaged;
  if (damaged && !replaceDamagedKey_)
    throw host_errors::applicationDefined("パスワードの鍵ファイル「" + path +
                                              "」が壊れているため、パスワードを保存できません（確認なしには置き換えません）。",
                                          "PasswordStore");
  makeFolders(folder_, 0700);
  std::string key(crypto_secretbox_KEYBYTES, '\0');
  randombytes_buf(key.data(), key.size());
  // The key is written whole beside its place and only then put there, so a crash never leaves
  // an empty or cut key file behind.
  std::string temporary = path + ".XXXXXX";
  int fd = ::mkstemp(temporary.data());  // owner-only
  if (fd >= 0) {
    bool written = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
    ::close(fd);
    bool placed = false;
    // A damaged key is overwritten by rename; a missing one is placed by link, which fails when a
    // file appeared there meanwhile.
    if (written && damaged) {
      placed = ::rename(temporary.c_str(), path.c_str()) == 0;
    } else if (written) {
      // When another process made the key meanwhile, its key wins.
      placed = ::link(temporary.c_str(), path.c_str()) == 0;
      ::unlink(temporary.c_str());
      if (!placed)
        if (auto existing = readKeyFile(path)) return *existing;
    }
    if (!placed) ::unlink(temporary.c_str());
    if (placed) {
      // Syncing the folder makes the new name durable along with the key's content.
      if (int folder = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder >= 0) {
        ::fsync(folder);
        ::close(folder);
      }
      return key;
    }
  }
  throw host_errors::applicationDefined("パスワードの鍵ファイル「" + path + "」を作成できません。",
                                        "PasswordStore");
}

std::string PasswordStore::protect(const std::string& password) const {
  // An empty password stays empty and needs no key.
  if (password.empty()) return {};
  std::string key = loadOrCreateKey();
  // The box holds the nonce, then the MAC and ciphertext as crypto_secretbox_easy writes them, so
  // decrypt can split it at the nonce size.
  std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + password.size());
  randombytes_buf(box.data(), crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(password.data()),
                        password.size(), box.data(), reinterpret_cast<const unsigned char*>(key.data()));
  sodium_memzero(key.data(), key.size());
  return std::string(kPrefix) + toBase64(box);
}

std::optional<std::string> PasswordStore::decrypt(const std::string& stored) const {
  ensureSodium();
  auto key = readKeyFile(keyFilePath());
  auto box = fromBase64(std::string_view(stored).substr(kPrefix.size()));
  // A missing or wrong-sized key, bad base64 or a box too short for nonce and MAC give no
  // password.
  if (!key || !box || box->size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) return std::nullopt;
  std::string password(box->size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
  int failed = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(password.data()),
                                          box->data() + crypto_secretbox_NONCEBYTES,
                                          box->size() - crypto_secretbox_NONCEBYTES, box->data(),
                                          reinterpret_cast<const unsigned char*>(key->data()));
  sodium_memzero(key->data(), key->size());
  // A failed MAC check, as with a different key, gives no password.
  if (failed) return std::nullopt;
  return password;
}

std::string PasswordStore::reveal(const std::string& stored) const {
  if (stored.empty()) return {};
  if (isLegacy(stored)) return unscramblePassword(stored);
  // An encrypted value that cannot be opened reveals as empty; canReveal tells that case apart
  // from an empty password.
  return decrypt(stored).value_or(std::string());
}

bool PasswordStore::canReveal(const std::string& stored) const {
  return stored.empty() || isLegacy(stored) || decrypt(stored).has_value();
}

bool PasswordStore::isLegacy(const std::string& stored) {
  // Any non-empty text without the "enc1:" prefix is legacy, so text saved by hand is read through
  // unscramblePassword.
  return !stored.empty() && stored.compare(0, kPrefix.size(), kPrefix) != 0;
}

}  // namespace tabrix
