/*
 * Implements the database session on a Connection made by the context's connection factory.
 * Initialize opens it, setting Oracle date formats, stores a summary of the connection in the
 * session state and, on failure, shows the error and drops the connection. The statement methods
 * then run SQL through it and turn each failure into the error fields read by ErrorCode,
 * NativeError and ErrorText, which InitError resets. ExecuteSql and ExecuteAllSql append the
 * statement to the SQL log before running it.
 */
#include "db/orv_ado.h"

#include "db/sql_log.h"
#include "host/context.h"
#include "platform/connection_string.h"
#include "platform/ado_errors.h"
#include "platform/text_encoding.h"
#include "platform/user_interface.h"

namespace tabrix {

namespace {
constexpr int kOpenTimeoutSeconds = 15;
}  // namespace

// Passwords in the string are masked before it goes into the summary.
std::string makeConnectionSummary(const std::string& connectionString, const std::string& userid) {
  return std::string(kCrLf) + "DB接続文字列  :  " + maskConnectionPasswords(connectionString) + kCrLf +
         "USER  :  " + userid + kCrLf;
}

ORVAdo::ORVAdo(Context& context) : context_(context), clock_(localTimeNow) {}

ORVAdo::~ORVAdo() {
  try {
    closeDb();
  } catch (...) {
    // Closing at the end of the session has nobody left to report to.
  }
}

void ORVAdo::InitError() {
  errorCode_ = 0;
  nativeError_ = 0;
  errorText_.clear();
}

void ORVAdo::showError(const std::string& text) {
  if (!context_.ui) return;
  context_.ui->showMessage(Message{text, MessageButtons::Ok, MessageIcon::Error, "Tabrix"});
}

// The connection's own error list wins over the given number and text when it has entries: its
// first entry fills the fields and the list is emptied so a later failure does not read it again;
// otherwise the native error is 0.
void ORVAdo::recordError(long number, const std::string& description) {
  if (!connection_ || connection_->errors().empty()) {
    nativeError_ = 0;
    errorCode_ = static_cast<int32_t>(number);
    errorText_ = description;
    return;
  }
  const DbError& first = connection_->errors().front();
  nativeError_ = static_cast<int32_t>(first.nativeError);
  errorCode_ = static_cast<int32_t>(first.number);
  errorText_ = first.description;
  connection_->clearErrors();
}

bool ORVAdo::Initialize(const std::string& ConnectionString, const std::string& Userid, const std::string&,
                        udDbConnType connType, const std::string&) {
  // Any earlier connection is closed and dropped first, so a failed Initialize leaves no session
  // open.
  InitError();
  if (connection_) connection_->close();
  connection_.reset();
  try {
    if (!context_.connections) throw DbFailure(DbError{ado_error::kProviderNotFound, 0, "接続を作成できません。", "Tabrix", ""});
    connection_ = context_.connections->create();
    if (connType == dct_oracle) {
      // For Oracle, SYS is refused before anything is opened; the user is told and false is
      // returned with the error fields left as InitError cleared them.
      if (toUpperAscii(Userid) == "SYS") {
        showError(kSysUserRefused);
        connection_.reset();
        dbType_ = dct_none;
        return false;
      }
      connection_->open(ConnectionString, kOpenTimeoutSeconds);
      // Dates and timestamps are read and written as text in these forms.
      connection_->execute("ALTER SESSION SET NLS_TIMESTAMP_FORMAT='yyyy-mm-dd hh24:mi:ss.ff'");
      connection_->execute("ALTER SESSION SET NLS_DATE_FORMAT='yyyy-mm-dd hh24:mi:ss'");
    } else {
      connection_->open(ConnectionString, kOpenTimeoutSeconds);
    }
    // Type and user are set only after opening succeeds; every failure path resets the type to
    // dct_none.
    dbType_ = connType;
    userid_ = Userid;
    context_.session.connectionSummary = makeConnectionSummary(ConnectionString, Userid);
    return true;
  } catch (const std::exception& e) {
    long number = ado_error::kProviderFailure;
    std::string description = e.what();
    // A DbFailure carries its own number and text; any other exception counts as a provider
    // failure with its what() text.
    if (auto* db = dynamic_cast<const DbFailure*>(&e)) {
      number = db->error().number;
      description = db->error().description;
    }
    std::string message = description + kCrLf;
    // The shown message adds the last error the connection collected, while recordError then takes
    // the first.
    if (connection_ && !connection_->errors().empty()) {
      const DbError& last = connection_->errors().back();
      message += std::to_string(last.number) + kCrLf + last.source + kCrLf + last.description;
    }
    showError(message);
    recordError(number, description);
    if (connection_) connection_->close();
    connection_.reset();
    dbType_ = dct_none;
    return false;
  }
}

namespace {
// The number and description of a failure of any kind.
std::pair<long, std::string> failureOf(const std::exception& e) {
  if (auto* db = dynamic_cast<const DbFailure*>(&e)) return {db->error().number, db->error().description};
  return {ado_error::kProviderFailure, e.what()};
}

DbFailure closedConnection() {
  return DbFailure(DbError{ado_error::kInvalidConnection, 0, ado_error::kInvalidConnectionText, "ADODB.Connection", ""});
}
}  // namespace

// Failures return null with the error fields set; nothing is logged or shown.
std::unique_ptr<Recordset> ORVAdo::GetRecordset(const std::string& SQL, const std::string&) {
  try {
    if (!connection_) throw closedConnection();
    return connection_->execute(SQL);
  } catch (const std::exception& e) {
    auto [number, description] = failureOf(e);
    recordError(number, description);
    return nullptr;
  }
}

// Returns 0 on success and -1 on failure, after the error fields are set.
int16_t ORVAdo::ExecuteSql(const std::string& SQL, const std::string& logNotOutFlag) {
  WriteLog(SQL, logNotOutFlag);
  try {
    if (!connection_) throw closedConnection();
    connection_->execute(SQL);
    return 0;
  } catch (const std::exception& e) {
    auto [number, description] = failureOf(e);
    recordError(number, description);
    return -1;
  }
}

std::unique_ptr<Recordset> ORVAdo::ExecuteAllSql(const std::string& SQL, long* RecordsAffected) {
  WriteLog(SQL, "");
  try {
    if (!connection_) throw closedConnection();
    return connection_->execute(SQL, RecordsAffected);
  } catch (const std::exception& e) {
    auto [number, description] = failureOf(e);
    recordError(number, description);
    // Unlike the other statement methods, a failure is thrown again as a DbFailure carrying the
    // recorded native error, after the error fields are set.
    throw DbFailure(DbError{number, nativeError_, description, "ADODB.Connection", ""});
  }
}

void ORVAdo::closeDb() {
  if (connection_) connection_->close();
  connection_.reset();
}

void ORVAdo::WriteLog(const std::string& SQL, const std::string& logNotOutFlag) {
  // A flag of "0" skips logging; any other flag, the empty default included, writes the record
  // with the clock's time.
  if (logNotOutFlag == "0") return;
  try {
    appendSqlLogRecord(context_.session.sqlLogFolder, clock_ ? clock_() : localTimeNow(), SQL);
  } catch (...) {
    // Logging never stops a statement.
  }
}

}  // namespace tabrix
