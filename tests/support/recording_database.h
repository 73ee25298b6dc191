#pragma once

// A database without a server for tests of code that writes: it keeps the statements of
// committed transactions apart from those rolled back, refuses a chosen statement, and can
// refuse a commit, so a test can look at what the database holds afterwards.

#include <memory>
#include <string>
#include <vector>

#include "platform/recordset.h"

namespace tabrix::testing {

struct RecordingDatabase {
  std::vector<std::string> committed;  // what the database holds: statements of committed work
  std::vector<std::string> pending;    // statements of the open transaction
  std::vector<std::string> calls;      // everything in order: "BEGIN", statements, "COMMIT", "ROLLBACK"
  std::string refuse;                  // a statement containing this text is refused
  bool refuseCommit = false;
  bool inTransaction = false;
};

class RecordingConnection : public Connection {
 public:
  explicit RecordingConnection(std::shared_ptr<RecordingDatabase> db) : db_(std::move(db)) {}

  void open(const std::string&, int) override { open_ = true; }
  bool isOpen() const override { return open_; }
  void close() override {
    if (db_->inTransaction) rollbackTrans();
    open_ = false;
  }
  std::unique_ptr<Recordset> execute(const std::string& sql, long* recordsAffected) override {
    db_->calls.push_back(sql);
    if (!db_->refuse.empty() && sql.find(db_->refuse) != std::string::npos) fail("[23000] 制約違反です。", 19);
    (db_->inTransaction ? db_->pending : db_->committed).push_back(sql);
    if (recordsAffected) *recordsAffected = 1;
    return nullptr;
  }
  void beginTrans() override {
    db_->calls.push_back("BEGIN");
    db_->inTransaction = true;
  }
  void commitTrans() override {
    db_->calls.push_back("COMMIT");
    if (db_->refuseCommit) fail("[08S01] 通信リンクの障害です。", 0);
    db_->committed.insert(db_->committed.end(), db_->pending.begin(), db_->pending.end());
    db_->pending.clear();
    db_->inTransaction = false;
  }
  void rollbackTrans() override {
    db_->calls.push_back("ROLLBACK");
    db_->pending.clear();
    db_->inTransaction = false;
  }
  const std::vector<DbError>& errors() const override { return errors_; }
  void clearErrors() override { errors_.clear(); }

 private:
  [[noreturn]] void fail(const std::string& text, long native) {
    DbError e{-2147467259, native, text, "Recording", text.substr(1, 5)};
    errors_.push_back(e);
    throw DbFailure(e);
  }

  std::shared_ptr<RecordingDatabase> db_;
  bool open_ = false;
  std::vector<DbError> errors_;
};

class RecordingConnectionFactory : public ConnectionFactory {
 public:
  std::shared_ptr<RecordingDatabase> db = std::make_shared<RecordingDatabase>();
  std::unique_ptr<Connection> create() override { return std::make_unique<RecordingConnection>(db); }
};

}  // namespace tabrix::testing
