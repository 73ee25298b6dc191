/*
 * Plays a database's side of a connection for tests: each ScriptedConnection reads the rules of
 * the ScriptedDatabase it shares and writes back what reached it. A statement is logged first,
 * then checked against the refusals, then filed as pending or committed, then answered. A refusal
 * replaces the connection's error collection and throws. Transactions move pending statements into
 * committed on commit and drop them on rollback or on closing.
 */
#include "tests/support/scripted_database.h"

namespace tabrix::testing {

namespace {

// Scans in the order the rules were added and returns the outcome of the first rule whose text
// occurs in `text`, so an empty rule text matches anything. The pointer stays valid only while
// that rule vector is unchanged.
template <typename Outcome>
const Outcome* firstMatch(const std::vector<ScriptedDatabase::Rule<Outcome>>& rules, const std::string& text) {
  for (const auto& rule : rules)
    if (text.find(rule.text) != std::string::npos) return &rule.outcome;
  return nullptr;
}

}  // namespace

DbError missingTable() {
  return DbError{-2147217865, 942, "[42S02] 表またはビューが存在しません。", "Fake", "42S02"};
}

DbError constraintViolation() { return DbError{-2147467259, 19, "[23000] 制約違反です。", "Fake", "23000"}; }

DbError linkFailure() { return DbError{-2147467259, 0, "[08S01] 通信リンクの障害です。", "Fake", "08S01"}; }

DbError accessDenied() { return DbError{-2147467259, 1045, "[28000] access denied", "Fake", "28000"}; }

std::vector<FieldInfo> textFields(std::initializer_list<const char*> names, int type) {
  std::vector<FieldInfo> fields;
  for (const char* name : names) fields.push_back(FieldInfo{name, type, 50});
  return fields;
}

ScriptedResult nameRows(const std::vector<std::string>& names) {
  ScriptedResult result{textFields({"NAME"}), {}};
  for (const std::string& name : names) result.rows.push_back({DbValue(name)});
  return result;
}

void ScriptedConnection::open(const std::string& connectionString, int) {
  database_.opened.push_back(connectionString);
  // The string is logged before the check, so refused ones appear in opened, and a refused open
  // leaves open_ false.
  if (const Refusal* refusal = firstMatch(database_.openRefusals, connectionString)) fail(*refusal);
  open_ = true;
}

void ScriptedConnection::close() {
  if (database_.inTransaction) rollbackTrans();
  open_ = false;
}

std::unique_ptr<Recordset> ScriptedConnection::execute(const std::string& sql, long* recordsAffected) {
  database_.executed.push_back(sql);
  database_.calls.push_back(sql);
  // Logging comes before the refusal, so a refused statement is in executed and calls but never in
  // pending or committed. Checking refusals before answers is what makes a refusal win.
  if (const Refusal* refusal = firstMatch(database_.refusals, sql)) fail(*refusal);
  (database_.inTransaction ? database_.pending : database_.committed).push_back(sql);
  if (recordsAffected) {
    const long* rows = firstMatch(database_.affectedCounts, sql);
    *recordsAffected = rows ? *rows : database_.recordsAffected;
  }
  if (const ScriptedResult* result = firstMatch(database_.answers, sql)) return std::make_unique<ScriptedRecordset>(*result);
  if (database_.otherAnswer) return std::make_unique<ScriptedRecordset>(*database_.otherAnswer);
  return nullptr;
}

void ScriptedConnection::beginTrans() {
  database_.calls.push_back("BEGIN");
  database_.inTransaction = true;
}

void ScriptedConnection::commitTrans() {
  database_.calls.push_back("COMMIT");
  // COMMIT is logged even when refused, and the throw comes before pending is moved, leaving the
  // work pending and the transaction still open.
  if (database_.commitRefusal) fail(*database_.commitRefusal);
  database_.committed.insert(database_.committed.end(), database_.pending.begin(), database_.pending.end());
  database_.pending.clear();
  database_.inTransaction = false;
}

void ScriptedConnection::rollbackTrans() {
  database_.calls.push_back("ROLLBACK");
  database_.pending.clear();
  database_.inTransaction = false;
}

void ScriptedConnection::fail(const Refusal& refusal) {
  // A driver's collection holds the errors of the last failed operation.
  errors_ = refusal.collected;
  throw DbFailure(refusal.raised);
}

}  // namespace tabrix::testing
