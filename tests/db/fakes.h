/*
 * Test doubles for the user interface and the database connection, so dialogs run without a
 * terminal or server. RecordingUi keeps every message, status text, clipboard text and opened
 * path, and answers each message with one preset answer. ScriptedDatabase is both the script and
 * the log: each ScriptedConnection made by ScriptedConnectionFactory records what it was asked
 * into the factory's ScriptedDatabase and answers from it. ListRecordset serves the scripted rows
 * as a one-column result.
 */
#pragma once

// Stand-ins for the user and the database so dialogs can be driven without a terminal or server.

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/recordset.h"
#include "platform/user_interface.h"
#include "tests/support/fake_connection.h"

namespace tabrix::testing {

class RecordingUi : public UserInterface {
 public:
  Answer showMessage(const Message& message) override {
    messages.push_back(message);
    // Every message gets the same answer; set answer before the call to script a different reply.
    return answer;
  }
  void setStatusText(const std::string& text) override { status = text; }
  bool escapePressed() override { return false; }
  bool setClipboardText(const std::string& text) override {
    clipboard = text;
    return true;
  }
  std::optional<std::string> clipboardText() override { return clipboard; }
  bool openDocument(const std::string& target) override {
    opened.push_back(target);
    return true;
  }
  bool openInEditor(const std::string& path) override {
    opened.push_back(path);
    return true;
  }
  // No file is ever chosen.
  std::optional<std::string> chooseFile(const std::string&, const std::string&) override { return std::nullopt; }

  std::vector<Message> messages;
  std::vector<std::string> opened;
  std::string status;
  std::string clipboard;
  Answer answer = Answer::Ok;
};

// Rows of one text column.
class ListRecordset : public Recordset {
 public:
  // A single column named "NAME"; the field and value index arguments are ignored.
  explicit ListRecordset(std::vector<std::string> rows) : rows_(std::move(rows)) { field_.name = "NAME"; }
  bool eof() const override { return pos_ >= rows_.size(); }
  // Advances, then caches the next row only while one is left.
  void moveNext() override {
    ++pos_;
    if (!eof()) value_ = rows_[pos_];
  }
  int state() const override { return 1; }
  void close() override {}
  int fieldCount() const override { return 1; }
  const FieldInfo& field(int) const override { return field_; }
  // Re-reads the current row on each call; value_ is mutable so this const accessor can fill it.
  const DbValue& value(int) const override {
    value_ = rows_[pos_];
    return value_;
  }

 private:
  std::vector<std::string> rows_;
  size_t pos_ = 0;
  FieldInfo field_;
  mutable DbValue value_;
};

// What the fake connections were asked and how they answer.
struct ScriptedDatabase {
  std::vector<std::string> opened;    // connection strings
  std::vector<std::string> executed;  // statements
  // When set, open still logs the connection string, then fails.
  bool refuseOpen = false;
  // Every query returns these same rows, whatever the SQL.
  std::vector<std::string> queryRows;  // the rows every query returns
  bool failQueries = false;
};

class ScriptedConnection : public ConnectionStub {
 public:
  explicit ScriptedConnection(ScriptedDatabase& db) : db_(db) {}
  void open(const std::string& connectionString, int) override {
    // Logged before the refusal check, so refused attempts also appear in opened.
    db_.opened.push_back(connectionString);
    if (db_.refuseOpen) {
      fail(DbError{-2147467259, 1045, "[FAKE] access denied", "FAKE", "28000"});
    }
    open_ = true;
  }
  std::unique_ptr<Recordset> execute(const std::string& sql, long* recordsAffected) override {
    // Recorded before the failure check, so failing statements are logged too.
    db_.executed.push_back(sql);
    if (db_.failQueries) {
      fail(DbError{-2147217865, 942, "[FAKE] no such table", "FAKE", "42S02"});
    }
    // Reports zero affected rows when the caller asks.
    if (recordsAffected) *recordsAffected = 0;
    return std::make_unique<ListRecordset>(db_.queryRows);
  }

 private:
  ScriptedDatabase& db_;
};

class ScriptedConnectionFactory : public ConnectionFactory {
 public:
  // Each connection shares this factory's db, so all connections log to one place.
  std::unique_ptr<Connection> create() override { return std::make_unique<ScriptedConnection>(db); }
  ScriptedDatabase db;
};

}  // namespace tabrix::testing
