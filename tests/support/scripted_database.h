#pragma once

// A database without a server. A test scripts how it answers (a statement containing a rule's
// text gives that rule's rows, or is refused with a given error) and afterwards reads what
// reached it: the connection strings, every statement, and which work was committed.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/recordset.h"

namespace tabrix::testing {

// The fields and rows a query gives.
struct ScriptedResult {
  std::vector<FieldInfo> fields;
  std::vector<std::vector<DbValue>> rows;
};

// Fields of one type each, named as given.
std::vector<FieldInfo> textFields(std::initializer_list<const char*> names, int type = ado_type::kVarChar);

// Rows of one text column named NAME, as the catalogue lists (schemas, tables) come.
ScriptedResult nameRows(const std::vector<std::string>& names);

// Errors the tests' drivers report.
DbError missingTable();         // a statement on a table that is not there
DbError constraintViolation();  // a row the table's constraints refuse
DbError linkFailure();          // the connection lost, e.g. at a commit
DbError accessDenied();         // a login the server refuses

// A failure as a driver reports it: the error it raises and what it leaves in the connection's
// errors collection (usually the same error; some drivers leave several, some none).
struct Refusal {
  DbError raised;
  std::vector<DbError> collected;

  // The usual case: the raised error is the one collected.
  Refusal(DbError error) : raised(error), collected{std::move(error)} {}
  Refusal(DbError error, std::vector<DbError> collection) : raised(std::move(error)), collected(std::move(collection)) {}
};

class ScriptedRecordset : public Recordset {
 public:
  explicit ScriptedRecordset(ScriptedResult result) : result_(std::move(result)) {}
  bool eof() const override { return row_ >= result_.rows.size(); }
  void moveNext() override { ++row_; }
  int state() const override { return open_ ? 1 : 0; }
  void close() override { open_ = false; }
  int fieldCount() const override { return static_cast<int>(result_.fields.size()); }
  const FieldInfo& field(int index) const override { return result_.fields.at(static_cast<size_t>(index)); }
  const DbValue& value(int index) const override { return result_.rows.at(row_).at(static_cast<size_t>(index)); }

 private:
  ScriptedResult result_;
  size_t row_ = 0;
  bool open_ = true;
};

class ScriptedDatabase {
 public:
  // --- how it answers. A rule's text matches a statement (or connection string) containing
  // it; an empty text matches everything. A refusal wins over an answer; among answers the
  // first added wins.
  void answer(std::string text, ScriptedResult result) { answers.push_back({std::move(text), std::move(result)}); }
  // What a statement no answer matches gives; without it, no record set.
  void answerOthers(ScriptedResult result) { otherAnswer = std::move(result); }
  void refuse(std::string text, Refusal refusal) { refusals.push_back({std::move(text), std::move(refusal)}); }
  void refuseOpen(std::string text, Refusal refusal) { openRefusals.push_back({std::move(text), std::move(refusal)}); }
  void refuseCommit(Refusal refusal) { commitRefusal = std::move(refusal); }
  // The rows a statement containing `text` reports as changed, instead of recordsAffected.
  void reportAffected(std::string text, long rows) { affectedCounts.push_back({std::move(text), rows}); }

  template <typename Outcome>
  struct Rule {
    std::string text;
    Outcome outcome;
  };
  std::vector<Rule<ScriptedResult>> answers;
  std::optional<ScriptedResult> otherAnswer;
  std::vector<Rule<Refusal>> refusals;
  std::vector<Rule<Refusal>> openRefusals;
  std::optional<Refusal> commitRefusal;
  std::vector<Rule<long>> affectedCounts;
  long recordsAffected = 1;  // what every other statement reports: one row, as a row's INSERT or DELETE

  // --- what reached it.
  std::vector<std::string> opened;     // connection strings, refused ones included
  std::vector<std::string> executed;   // every statement, refused ones included
  std::vector<std::string> calls;      // in order: "BEGIN", statements, "COMMIT", "ROLLBACK"
  std::vector<std::string> committed;  // what the database holds: statements outside or of committed transactions
  std::vector<std::string> pending;    // statements of the open transaction
  bool inTransaction = false;
};

// One connection to a scripted database; every connection a factory creates shares it.
class ScriptedConnection : public Connection {
 public:
  explicit ScriptedConnection(ScriptedDatabase& database) : database_(database) {}

  void open(const std::string& connectionString, int timeoutSeconds) override;
  bool isOpen() const override { return open_; }
  void close() override;
  std::unique_ptr<Recordset> execute(const std::string& sql, long* recordsAffected) override;
  void beginTrans() override;
  void commitTrans() override;
  void rollbackTrans() override;
  const std::vector<DbError>& errors() const override { return errors_; }
  void clearErrors() override { errors_.clear(); }

 private:
  [[noreturn]] void fail(const Refusal& refusal);

  ScriptedDatabase& database_;
  bool open_ = false;
  std::vector<DbError> errors_;
};

class ScriptedConnectionFactory : public ConnectionFactory {
 public:
  explicit ScriptedConnectionFactory(ScriptedDatabase& database) : database_(database) {}
  std::unique_ptr<Connection> create() override { return std::make_unique<ScriptedConnection>(database_); }

 private:
  ScriptedDatabase& database_;
};

}  // namespace tabrix::testing
