#pragma once

// The record-set seam on unixODBC: connections opened with a connection string through the
// driver manager, statements, transactions, the errors collection, and forward-only record
// sets fetched in blocks of rows.

#include <memory>
#include <string>
#include <vector>

#include "platform/odbc/odbc_drivers.h"
#include "platform/recordset.h"

namespace tabrix {

namespace odbc {
struct Link;
}

class OdbcConnection : public Connection {
 public:
  explicit OdbcConnection(std::shared_ptr<const OdbcDriverTable> drivers = nullptr);
  ~OdbcConnection() override;

  void open(const std::string& connectionString, int timeoutSeconds = 15) override;
  bool isOpen() const override;
  void close() override;
  std::unique_ptr<Recordset> execute(const std::string& sql, long* recordsAffected = nullptr) override;
  void beginTrans() override;
  void commitTrans() override;
  void rollbackTrans() override;
  const std::vector<DbError>& errors() const override;
  void clearErrors() override;

 private:
  void requireOpen() const;
  void endTransaction(bool commit);

  std::shared_ptr<const OdbcDriverTable> drivers_;
  std::shared_ptr<odbc::Link> link_;
  bool inTransaction_ = false;
};

// Connections for the program; reads the driver table once from the resource folder.
class OdbcConnectionFactory : public ConnectionFactory {
 public:
  explicit OdbcConnectionFactory(const std::string& resourceFolder);
  std::unique_ptr<Connection> create() override;
  std::vector<std::string> installedDrivers() const override { return installedOdbcDrivers(); }

 private:
  std::shared_ptr<const OdbcDriverTable> drivers_;
};

}  // namespace tabrix
