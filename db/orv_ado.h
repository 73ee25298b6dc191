#pragma once

// The database session: the one object through which every statement reaches the database.
// Connection failures are shown at once by Initialize.

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "host/db_session.h"

namespace tabrix {

struct Context;

class ORVAdo : public DbSession {
 public:
  using Clock = std::function<std::tm()>;

  explicit ORVAdo(Context& context);
  ~ORVAdo() override;
  ORVAdo(const ORVAdo&) = delete;
  ORVAdo& operator=(const ORVAdo&) = delete;

  int32_t ErrorCode() const override { return errorCode_; }
  int32_t NativeError() const override { return nativeError_; }
  const std::string& ErrorText() const override { return errorText_; }
  udDbConnType DbType() const override { return dbType_; }
  const std::string& Userid() const override { return userid_; }
  Connection* DBConnection() const override { return connection_.get(); }

  void InitError() override;
  bool Initialize(const std::string& ConnectionString, const std::string& Userid, const std::string& Password,
                  udDbConnType connType, const std::string& provider = {}) override;
  std::unique_ptr<Recordset> GetRecordset(const std::string& SQL, const std::string& logNotOutFlag = {}) override;
  int16_t ExecuteSql(const std::string& SQL, const std::string& logNotOutFlag = {}) override;
  std::unique_ptr<Recordset> ExecuteAllSql(const std::string& SQL, long* RecordsAffected = nullptr) override;
  void closeDb() override;
  void WriteLog(const std::string& SQL, const std::string& logNotOutFlag = {}) override;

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
