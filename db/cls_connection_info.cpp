/*
 * Fills every field of a ClsConnectionInfo in one call: the two codes and the six flags are
 * assigned as given, and each string argument is moved into its field.
 */
#include "db/cls_connection_info.h"

namespace tabrix {

// The strings are taken by value and then moved, so a literal or temporary passed in is built
// once. A named string the caller passes is copied at the call and stays as it was.
void ClsConnectionInfo::Initiate(int16_t DatabaseType, int16_t ProviderType, std::string ProviderText,
                                 std::string DatabaseTypeDesc, std::string ProviderTypeDesc, std::string Server,
                                 std::string Port, std::string DatabaseString, std::string User, std::string Password,
                                 std::string ConnectionString, std::string SelfDefConnString, std::string ProviderLabel,
                                 std::string DatabaseStringLabel, bool IsSelfDefination, bool IsServerEnable,
                                 bool IsPortEnable, bool IsUserEnable, bool IsPasswordEnable,
                                 bool IsDatabaseStringEnable) {
  // The assignments follow the parameter order, not the order the fields are declared in. Each
  // field is written exactly once, so the order has no effect on the result.
  databaseType_ = DatabaseType;
  providerType_ = ProviderType;
  providerText_ = std::move(ProviderText);
  databaseTypeDesc_ = std::move(DatabaseTypeDesc);
  providerTypeDesc_ = std::move(ProviderTypeDesc);
  server_ = std::move(Server);
  port_ = std::move(Port);
  databaseString_ = std::move(DatabaseString);
  user_ = std::move(User);
  password_ = std::move(Password);
  connectionString_ = std::move(ConnectionString);
  selfDefConnString_ = std::move(SelfDefConnString);
  providerLabel_ = std::move(ProviderLabel);
  databaseStringLabel_ = std::move(DatabaseStringLabel);
  isSelfDefination_ = IsSelfDefination;
  isServerEnable_ = IsServerEnable;
  isPortEnable_ = IsPortEnable;
  isUserEnable_ = IsUserEnable;
  isPasswordEnable_ = IsPasswordEnable;
  isDatabaseStringEnable_ = IsDatabaseStringEnable;
}

}  // namespace tabrix
