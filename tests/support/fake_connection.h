#pragma once

// A connection without a database, for tests of code that only needs a session to exist,
// fail a statement, or be closed.

#include <memory>
#include <string>
#include <vector>

#include "platform/recordset.h"

namespace tabrix::testing {

// What every test connection shares: the open flag, transactions that do nothing and the
// errors collection.
class ConnectionStub : public Connection {
 public:
  bool isOpen() const override { return open_; }
  void close() override { open_ = false; }
  void beginTrans() override {}
  void commitTrans() override {}
  void rollbackTrans() override {}
  const std::vector<DbError>& errors() const override { return errors_; }
  void clearErrors() override { errors_.clear(); }

 protected:
  // Records the failure in the errors collection, as a driver does, and raises it.
  [[noreturn]] void fail(const DbError& error) {
    errors_.push_back(error);
    throw DbFailure(error);
  }

  bool open_ = false;
  std::vector<DbError> errors_;
};

class FakeConnection : public ConnectionStub {
 public:
  std::vector<std::string>* executed = nullptr;  // where statements are recorded, if wanted

  void open(const std::string& connectionString, int) override {
    if (connectionString.find("FAIL") != std::string::npos) {
      fail(DbError{-2147467259, 0, "[HY000] 接続できません", "Fake", "HY000"});
    }
    open_ = true;
  }
  std::unique_ptr<Recordset> execute(const std::string& sql, long* recordsAffected) override {
    if (executed) executed->push_back(sql);
    if (sql.find("bad") != std::string::npos) {
      fail(DbError{-2147217865, 942, "[42S02] 表またはビューが存在しません。", "Fake", "42S02"});
    }
    if (recordsAffected) *recordsAffected = 1;
    return nullptr;
  }
};

class FakeConnectionFactory : public ConnectionFactory {
 public:
  std::vector<std::string> executed;
  std::unique_ptr<Connection> create() override {
    auto c = std::make_unique<FakeConnection>();
    c->executed = &executed;
    return c;
  }
};

}  // namespace tabrix::testing
