/*
 * Serves scripted database answers to the code under test. FakeDatabase holds an ordered list of
 * key-to-rows scripts, a list of failure keys and a log of every statement. FakeDbFactory hands
 * out FakeDbConnection objects that all share one FakeDatabase by reference, so the database must
 * outlive them. A connection's execute logs the SQL, checks the failure keys, then wraps the first
 * matching script in a FakeRecordset that walks its rows forward from the first.
 */
#pragma once

// Record sets and a connection made of vectors, for the loader and the commands: each
// statement is answered by the rows scripted for the first key it contains.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/recordset.h"
#include "tests/support/fake_connection.h"

namespace tabrix::testing {

struct FakeResult {
  std::vector<FieldInfo> fields;
  std::vector<std::vector<DbValue>> rows;
};

class FakeRecordset : public Recordset {
 public:
  explicit FakeRecordset(FakeResult result) : result_(std::move(result)) {}
  // The cursor starts at row 0, so a result with no rows is at eof at once.
  bool eof() const override { return row_ >= result_.rows.size(); }
  void moveNext() override { ++row_; }
  int state() const override { return open_ ? 1 : 0; }
  void close() override { open_ = false; }
  int fieldCount() const override { return static_cast<int>(result_.fields.size()); }
  const FieldInfo& field(int index) const override { return result_.fields.at(static_cast<size_t>(index)); }
  // The current row is read through at(), so reading after eof throws std::out_of_range instead of
  // returning stale data.
  const DbValue& value(int index) const override { return result_.rows.at(row_).at(static_cast<size_t>(index)); }

 private:
  FakeResult result_;
  size_t row_ = 0;
  bool open_ = true;
};

// Fields of one type each, named as given.
inline std::vector<FieldInfo> textFields(std::initializer_list<const char*> names, int type = ado_type::kVarChar) {
  std::vector<FieldInfo> fields;
  // Every field gets size 50.
  for (const char* name : names) fields.push_back(FieldInfo{name, type, 50});
  return fields;
}

class FakeDatabase {
 public:
  std::vector<std::string> executed;
  // A statement containing `key` gives these rows; one containing a failure key fails.
  std::vector<std::pair<std::string, FakeResult>> results;
  std::vector<std::string> failures;

  // Scripts are searched in the order they were added, so an earlier, shorter key such as FROM
  // shadows a later, longer one.
  void answer(std::string key, FakeResult result) { results.emplace_back(std::move(key), std::move(result)); }
};

class FakeDbConnection : public ConnectionStub {
 public:
  explicit FakeDbConnection(FakeDatabase& database) : database_(database) {}
  void open(const std::string&, int) override { open_ = true; }
  std::unique_ptr<Recordset> execute(const std::string& sql, long* recordsAffected) override {
    database_.executed.push_back(sql);
    // Failure keys are checked before any script, so a statement that matches both goes to fail
    // first.
    for (const std::string& key : database_.failures) {
      if (sql.find(key) == std::string::npos) continue;
      fail(DbError{-2147217865, 942, "[42S02] 表またはビューが存在しません。", "Fake", "42S02"});
    }
    // A non-null count pointer is always set to zero.
    if (recordsAffected) *recordsAffected = 0;
    for (const auto& [key, result] : database_.results)
      if (sql.find(key) != std::string::npos) return std::make_unique<FakeRecordset>(result);
    // A statement that matches no key yields a null recordset.
    return nullptr;
  }

 private:
  FakeDatabase& database_;
};

class FakeDbFactory : public ConnectionFactory {
 public:
  explicit FakeDbFactory(FakeDatabase& database) : database_(database) {}
  std::unique_ptr<Connection> create() override { return std::make_unique<FakeDbConnection>(database_); }

 private:
  FakeDatabase& database_;
};

}  // namespace tabrix::testing
