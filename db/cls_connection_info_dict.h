#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "db/cls_connection_info.h"

namespace tabrix {

// The 48 connection methods of the login dialog, keyed "DatabaseType-ProviderType" and kept
// in insertion order (the order the dialog lists them).
class ClsConnectionInfoDict {
 public:
  using Entry = std::pair<std::string, ClsConnectionInfo>;

  // Fills the dictionary; the look-ups need it first.
  void Contruct();
  const std::vector<Entry>& ConnectionInfoList() const { return list_; }

  // The method under (type, method); throws HostError when the pair does not exist.
  const ClsConnectionInfo& GetConnectionInfoByProvider(int16_t DbType, int16_t ProviderType) const;
  // Every method of the type in order, followed by one empty slot (nullptr).
  void GetConnectionInfoByDbType(int16_t DbType, std::vector<const ClsConnectionInfo*>& connInfos) const;

 private:
  std::vector<Entry> list_;
};

// The key of a method: "0-0", "5-12".
std::string connectionInfoKey(int16_t DbType, int16_t ProviderType);

// The texts of the dialog's inputs that a template refers to.
struct ConnectionInputs {
  std::string dataSource;  // {myDataSource} and {myDatabase}
  std::string user;        // {myUsername}
  std::string password;    // {myPassword}
  std::string server;      // {myServer}
  std::string port;        // {myPort}
  std::string providerText;  // {myProviderText}
};

// Replaces the placeholders of a template by the inputs. Substituted text is never scanned
// again, so an input that happens to contain "{myPassword}" stays as typed; a value that
// makes up a whole "key=value" item and holds ";", "{" or "}" is enclosed in braces, the
// driver manager's quoting, so it cannot end the item early.
std::string buildConnectionString(const std::string& templateText, const ConnectionInputs& inputs);

}  // namespace tabrix
