/*
 * Holds one connection method as twenty plain fields: two int16_t codes, twelve strings and six
 * flags. They are set together by Initiate or one at a time by the write accessors, with no check
 * between them. The dictionary builds each entry with Initiate from its table. It leaves user,
 * password, database string and self-defined string empty and the self-definition flag false.
 * Callers then read the flags to decide which inputs to enable, and read the connection string to
 * fill in.
 */
#pragma once

#include <cstdint>
#include <string>

namespace tabrix {

// One connection method: a provider or driver, its connection-string template and the
// inputs the login dialog lets the user type for it. Each property has a read accessor
// (no argument) and a write accessor (one argument) of the same name.
class ClsConnectionInfo {
 public:
  // Sets every field in one call, in parameter order. Nothing is validated, so any code pair or
  // flag combination is stored exactly as given.
  void Initiate(int16_t DatabaseType, int16_t ProviderType, std::string ProviderText, std::string DatabaseTypeDesc,
                std::string ProviderTypeDesc, std::string Server, std::string Port, std::string DatabaseString,
                std::string User, std::string Password, std::string ConnectionString, std::string SelfDefConnString,
                std::string ProviderLabel, std::string DatabaseStringLabel, bool IsSelfDefination, bool IsServerEnable,
                bool IsPortEnable, bool IsUserEnable, bool IsPasswordEnable, bool IsDatabaseStringEnable);

  // Each Is…Enable flag says whether the input of that name may be typed. The dictionary sets each
  // one from a single bit of its row's inputs mask.
  bool IsDatabaseStringEnable() const { return isDatabaseStringEnable_; }
  void IsDatabaseStringEnable(bool v) { isDatabaseStringEnable_ = v; }
  bool IsPasswordEnable() const { return isPasswordEnable_; }
  void IsPasswordEnable(bool v) { isPasswordEnable_ = v; }
  bool IsUserEnable() const { return isUserEnable_; }
  void IsUserEnable(bool v) { isUserEnable_ = v; }
  bool IsPortEnable() const { return isPortEnable_; }
  void IsPortEnable(bool v) { isPortEnable_ = v; }
  bool IsServerEnable() const { return isServerEnable_; }
  void IsServerEnable(bool v) { isServerEnable_ = v; }
  bool IsSelfDefination() const { return isSelfDefination_; }
  void IsSelfDefination(bool v) { isSelfDefination_ = v; }
  const std::string& DatabaseStringLabel() const { return databaseStringLabel_; }
  void DatabaseStringLabel(std::string v) { databaseStringLabel_ = std::move(v); }
  const std::string& ProviderLabel() const { return providerLabel_; }
  void ProviderLabel(std::string v) { providerLabel_ = std::move(v); }
  const std::string& SelfDefConnString() const { return selfDefConnString_; }
  void SelfDefConnString(std::string v) { selfDefConnString_ = std::move(v); }
  // Holds the template as the dictionary stores it, with its {my…} placeholders still in place;
  // buildConnectionString fills them in.
  const std::string& ConnectionString() const { return connectionString_; }
  void ConnectionString(std::string v) { connectionString_ = std::move(v); }
  const std::string& Password() const { return password_; }
  void Password(std::string v) { password_ = std::move(v); }
  const std::string& User() const { return user_; }
  void User(std::string v) { user_ = std::move(v); }
  const std::string& Port() const { return port_; }
  void Port(std::string v) { port_ = std::move(v); }
  const std::string& DatabaseString() const { return databaseString_; }
  void DatabaseString(std::string v) { databaseString_ = std::move(v); }
  const std::string& Server() const { return server_; }
  void Server(std::string v) { server_ = std::move(v); }
  // These two codes are what connectionInfoKey joins into the dictionary key. The dictionary
  // stores that key beside the entry, so changing a code here does not move the entry under a new
  // key.
  int16_t ProviderType() const { return providerType_; }
  void ProviderType(int16_t v) { providerType_ = v; }
  int16_t DatabaseType() const { return databaseType_; }
  void DatabaseType(int16_t v) { databaseType_ = v; }
  const std::string& ProviderText() const { return providerText_; }
  void ProviderText(std::string v) { providerText_ = std::move(v); }
  const std::string& ProviderTypeDesc() const { return providerTypeDesc_; }
  void ProviderTypeDesc(std::string v) { providerTypeDesc_ = std::move(v); }
  const std::string& DatabaseTypeDesc() const { return databaseTypeDesc_; }
  void DatabaseTypeDesc(std::string v) { databaseTypeDesc_ = std::move(v); }

 private:
  // Every field starts zeroed, empty or false, so a default-constructed entry has codes 0 and 0
  // and no input enabled.
  int16_t databaseType_ = 0;
  int16_t providerType_ = 0;
  std::string providerText_;
  std::string databaseTypeDesc_;
  std::string providerTypeDesc_;
  std::string server_;
  std::string port_;
  std::string databaseString_;
  std::string user_;
  std::string password_;
  std::string connectionString_;
  std::string selfDefConnString_;
  std::string providerLabel_;
  std::string databaseStringLabel_;
  bool isSelfDefination_ = false;
  bool isServerEnable_ = false;
  bool isPortEnable_ = false;
  bool isUserEnable_ = false;
  bool isPasswordEnable_ = false;
  bool isDatabaseStringEnable_ = false;
};

}  // namespace tabrix
