#include "sheets/statement_target.h"

#include "db/orv_ado.h"
#include "platform/host_error.h"
#include "platform/recordset.h"
#include "platform/ado_errors.h"
#include "platform/user_interface.h"

namespace tabrix {

namespace {
Connection& connectionOf(DbSession& session) {
  Connection* connection = session.DBConnection();
  if (!connection) throw HostError(ado_error::kInvalidConnection, ado_error::kInvalidConnectionText, "ADODB.Connection");
  return *connection;
}
}  // namespace

void SessionTarget::beginTrans() { connectionOf(session_).beginTrans(); }
void SessionTarget::commitTrans() { connectionOf(session_).commitTrans(); }
void SessionTarget::rollbackTrans() { connectionOf(session_).rollbackTrans(); }
bool SessionTarget::execute(const std::string& sql) {
  affected_ = -1;
  try {
    // Logged, and a failure recorded for errorText(), as every statement of the session.
    session_.ExecuteAllSql(sql, &affected_);
    return true;
  } catch (const DbFailure&) {
    affected_ = -1;
    return false;
  }
}
std::string SessionTarget::errorText() const { return session_.ErrorText(); }
void SessionTarget::clearError() { session_.InitError(); }
bool SessionTarget::connected() const { return session_.DBConnection() != nullptr; }

bool PrintingTarget::execute(const std::string& sql) {
  ui_.printResult(sql + "\n");
  return true;
}

TransactionScope::TransactionScope(StatementTarget& target) : target_(target) { target_.beginTrans(); }

TransactionScope::~TransactionScope() {
  if (!open_) return;
  try {
    target_.rollbackTrans();
  } catch (...) {
    // The failure that brought us here is the one to report.
  }
}

void TransactionScope::commit() {
  target_.commitTrans();  // a refused commit leaves the scope open, to be rolled back
  open_ = false;
  target_.clearError();
}

void TransactionScope::rollback() {
  open_ = false;
  target_.rollbackTrans();
  target_.clearError();
}

}  // namespace tabrix
