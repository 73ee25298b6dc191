#pragma once

#include <string>

namespace tabrix {

// Saved passwords of orv.ini and users.ini. A password is stored encrypted (secret-key box)
// with a random key kept in an owner-only file of the user data folder; the stored text is
// "enc1:" followed by the nonce and the box in base64. Files from older versions hold
// scrambled passwords: they are still read, and written back encrypted.
class PasswordStore {
 public:
  explicit PasswordStore(std::string userDataFolder);

  // The stored form; an empty password stays empty.
  std::string protect(const std::string& password) const;
  // The password of a stored form: decrypted, or unscrambled when it is a legacy value.
  // Empty when it cannot be decrypted (another machine's key, a damaged value).
  std::string reveal(const std::string& stored) const;
  // True for a stored form that should be rewritten: a legacy scrambled or clear value.
  static bool isLegacy(const std::string& stored);

  std::string keyFilePath() const;

 private:
  std::string loadOrCreateKey() const;
  std::string folder_;
};

// The legacy character substitution: every character of the table becomes its three-character
// code, every other character passes unchanged.
std::string scramblePassword(const std::string& password);
std::string unscramblePassword(const std::string& scrambled);

// Restricts a file to its owner (read and write); false when that fails or it is missing.
bool makeOwnerOnly(const std::string& path);

}  // namespace tabrix
