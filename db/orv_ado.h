#pragma once

// The database session: the one object through which every statement reaches the database.
// Statement failures are recorded in ErrorCode, NativeError and ErrorText rather than raised
// (except by ExecuteAllSql); connection failures are shown at once by Initialize.

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "db/db_conn_type.h"
#include "platform/recordset.h"

namespace tabrix {

struct Context;

class ORVAdo {
 public:
  using Clock = std::function<std::tm()>;

  explicit ORVAdo(Context& context);
  ~ORVAdo();
  ORVAdo(const ORVAdo&) = delete;
  ORVAdo& operator=(const ORVAdo&) = delete;

  int32_t ErrorCode() const { return errorCode_; }
  int32_t NativeError() const { return nativeError_; }
  const std::string& ErrorText() const { return errorText_; }
  udDbConnType DbType() const { return dbType_; }
  const std::string& Userid() const { return userid_; }
  // The open connection, or null (callers run transactions on it).
  Connection* DBConnection() const { return connection_.get(); }

  void InitError();
  // The password is already part of the connection string; `provider` is not used.
  bool Initialize(const std::string& ConnectionString, const std::string& Userid, const std::string& Password,
                  udDbConnType connType, const std::string& provider = {});
  // Null on failure (recorded), and for a statement that returns no rows.
  std::unique_ptr<Recordset> GetRecordset(const std::string& SQL, const std::string& logNotOutFlag = {});
  // 0 on success, -1 on failure (recorded). The statement is logged first.
  int16_t ExecuteSql(const std::string& SQL, const std::string& logNotOutFlag = {});
  // Always logged; on failure the error is recorded and the DbFailure raised to the caller.
  std::unique_ptr<Recordset> ExecuteAllSql(const std::string& SQL, long* RecordsAffected = nullptr);
  void closeDb();
  // Appends the statement to the hourly log of the login day, unless the flag is "0".
  void WriteLog(const std::string& SQL, const std::string& logNotOutFlag = {});

  // The time WriteLog takes the hour from; local time unless a test sets its own.
  void setClock(Clock clock) { clock_ = std::move(clock); }

 private:
  void recordError(long number, const std::string& description);
  void showError(const std::string& text);

  Context& context_;
  std::unique_ptr<Connection> connection_;
  udDbConnType dbType_ = dct_none;
  std::string userid_;
  int32_t errorCode_ = 0;
  int32_t nativeError_ = 0;
  std::string errorText_;
  Clock clock_;
};

// "SYSユーザは…" and the summary lines; exposed for the dialogs that show them.
inline constexpr const char* kSysUserRefused =
    "SYSユーザは直接使ってはいけません。DBA権限を利用する場合は、他のユーザにDBA権限を付与して使ってください。";

// "\r\nDB接続文字列  :  <string with passwords masked>\r\nUSER  :  <user>\r\n"
std::string makeConnectionSummary(const std::string& connectionString, const std::string& userid);

}  // namespace tabrix
