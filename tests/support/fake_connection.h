#pragma once

// A connection without a database, for tests of code that only needs a session to exist,
// fail a statement, or be closed.

#include <memory>
#include <string>
#include <vector>

#include "platform/recordset.h"

namespace tabrix::testing {

class FakeConnection : public Connection {
 public:
  std::vector<std::string>* executed = nullptr;  // where statements are recorded, if wanted

  void open(const std::string& connectionString, int) override {
    if (connectionString.find("FAIL") != std::string::npos) {
      DbError e{-2147467259, 0, "[HY000] 接続できません", "Fake", "HY000"};
      errors_.push_back(e);
      throw DbFailure(e);
    }
    open_ = true;
  }
  bool isOpen() const override { return open_; }
  void close() override { open_ = false; }
  std::unique_ptr<Recordset> execute(const std::string& sql, long* recordsAffected) override {
    if (executed) executed->push_back(sql);
    if (sql.find("bad") != std::string::npos) {
      DbError e{-2147217865, 942, "[42S02] 表またはビューが存在しません。", "Fake", "42S02"};
      errors_.push_back(e);
      throw DbFailure(e);
    }
    if (recordsAffected) *recordsAffected = 1;
    return nullptr;
  }
  void beginTrans() override {}
  void commitTrans() override {}
  void rollbackTrans() override {}
  const std::vector<DbError>& errors() const override { return errors_; }
  void clearErrors() override { errors_.clear(); }

 private:
  bool open_ = false;
  std::vector<DbError> errors_;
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
