#pragma once

// The open database session as every layer sees it. The database layer implements it (ORVAdo);
// the layers below it (host, dialects) and above it hold the session through this interface.
// Statement failures are recorded in ErrorCode, NativeError and ErrorText rather than raised
// (except by ExecuteAllSql).

#include <cstdint>
#include <memory>
#include <string>

#include "host/db_conn_type.h"
#include "platform/recordset.h"

namespace tabrix {

class DbSession {
 public:
  virtual ~DbSession() = default;

  virtual int32_t ErrorCode() const = 0;
  virtual int32_t NativeError() const = 0;
  virtual const std::string& ErrorText() const = 0;
  virtual udDbConnType DbType() const = 0;
  virtual const std::string& Userid() const = 0;
  // The open connection, or null (callers run transactions on it).
  virtual Connection* DBConnection() const = 0;

  virtual void InitError() = 0;
  // The password is already part of the connection string; `provider` is not used.
  virtual bool Initialize(const std::string& ConnectionString, const std::string& Userid, const std::string& Password,
                          udDbConnType connType, const std::string& provider = {}) = 0;
  // Null on failure (recorded), and for a statement that returns no rows.
  virtual std::unique_ptr<Recordset> GetRecordset(const std::string& SQL, const std::string& logNotOutFlag = {}) = 0;
  // 0 on success, -1 on failure (recorded). The statement is logged first.
  virtual int16_t ExecuteSql(const std::string& SQL, const std::string& logNotOutFlag = {}) = 0;
  // Always logged; on failure the error is recorded and the DbFailure raised to the caller.
  virtual std::unique_ptr<Recordset> ExecuteAllSql(const std::string& SQL, long* RecordsAffected = nullptr) = 0;
  virtual void closeDb() = 0;
  // Appends the statement to the hourly log of the login day, unless the flag is "0".
  virtual void WriteLog(const std::string& SQL, const std::string& logNotOutFlag = {}) = 0;
};

}  // namespace tabrix
