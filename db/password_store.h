#pragma once

#include <optional>
#include <string>

namespace tabrix {

// Saved passwords of orv.ini and users.ini. A password is stored encrypted (secret-key box)
// with a random key kept in an owner-only file of the user data folder; the stored text is
// "enc1:" followed by the nonce and the box in base64. Files from older versions hold
// scrambled passwords: they are still read, and written back encrypted.
class PasswordStore {
 public:
  explicit PasswordStore(std::string userDataFolder);

  // The stored form; an empty password stays empty. The key is made when there is none, and
  // replaces a damaged one only once that is allowed (else HostError, nothing written).
  std::string protect(const std::string& password) const;
  // The password of a stored form: decrypted, or unscrambled when it is a legacy value.
  // Empty when it cannot be decrypted (another machine's key, a damaged value).
  std::string reveal(const std::string& stored) const;
  // True for a stored form that should be rewritten: a legacy scrambled or clear value.
  static bool isLegacy(const std::string& stored);

  std::string keyFilePath() const;

  // The key file as found now: a key of the right length, none, or a file of any other length
  // (empty after a crash, cut, or not a key at all).
  enum class KeyState { Good, Missing, Damaged };
  KeyState keyState() const;
  // True when `stored` gives back the password it was made from: empty, legacy, or encrypted
  // with the key there now.
  bool canReveal(const std::string& stored) const;

  // A damaged key file is never replaced unless the user has agreed to it here: until then
  // protect() refuses to encrypt with a new key, so that file stays as it is.
  void allowReplacingDamagedKey() { replaceDamagedKey_ = true; }
  // True when protect() can encrypt without replacing a key nobody agreed to replace.
  bool canProtect() const { return replaceDamagedKey_ || keyState() != KeyState::Damaged; }

 private:
  std::string loadOrCreateKey() const;
  std::optional<std::string> decrypt(const std::string& stored) const;
  std::string folder_;
  bool replaceDamagedKey_ = false;
};

// The legacy character substitution: every character of the table becomes its three-character
// code, every other character passes unchanged.
std::string scramblePassword(const std::string& password);
std::string unscramblePassword(const std::string& scrambled);

// Restricts a file to its owner (read and write); false when that fails or it is missing.
bool makeOwnerOnly(const std::string& path);

}  // namespace tabrix
