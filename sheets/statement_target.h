#pragma once

// Where the statements of a write-back go: the session's connection, or, for a dry run, the
// user's results, which show them and send nothing.

#include <string>

namespace tabrix {

class DbSession;
class UserInterface;

class StatementTarget {
 public:
  virtual ~StatementTarget() = default;
  virtual void beginTrans() = 0;
  virtual void commitTrans() = 0;
  virtual void rollbackTrans() = 0;
  // False when the database refused the statement; errorText() then names the cause.
  virtual bool execute(const std::string& sql) = 0;
  virtual std::string errorText() const = 0;
  virtual void clearError() = 0;
  // Whether a failing statement can still be answered by a commit or a rollback.
  virtual bool connected() const = 0;
  // True for a dry run: nothing reaches a database, so nothing is confirmed or coloured.
  virtual bool previewOnly() const { return false; }
  // The rows the last statement taken changed, as the database counted them; -1 when it did not
  // say (a dry run, a driver without the count).
  virtual long lastAffected() const { return -1; }
};

// The session: each statement logged and run with its count of changed rows, transactions on
// its connection.
class SessionTarget : public StatementTarget {
 public:
  explicit SessionTarget(DbSession& session) : session_(session) {}
  void beginTrans() override;
  void commitTrans() override;
  void rollbackTrans() override;
  bool execute(const std::string& sql) override;
  std::string errorText() const override;
  void clearError() override;
  bool connected() const override;
  long lastAffected() const override { return affected_; }

 private:
  DbSession& session_;
  long affected_ = -1;
};

// A dry run: every statement a result of its own, followed by an empty line. Write-backs,
// comment changes and the SQL window all preview through this one target.
class PrintingTarget : public StatementTarget {
 public:
  explicit PrintingTarget(UserInterface& ui) : ui_(ui) {}
  void beginTrans() override {}
  void commitTrans() override {}
  void rollbackTrans() override {}
  bool execute(const std::string& sql) override;
  std::string errorText() const override { return {}; }
  void clearError() override {}
  bool connected() const override { return true; }
  bool previewOnly() const override { return true; }

 private:
  UserInterface& ui_;
};

// Begins a transaction and rolls it back when left without commit() or rollback(): a failure
// of the host or the program in the middle of a write-back leaves the database untouched.
class TransactionScope {
 public:
  explicit TransactionScope(StatementTarget& target);
  ~TransactionScope();
  TransactionScope(const TransactionScope&) = delete;
  TransactionScope& operator=(const TransactionScope&) = delete;
  void commit();
  void rollback();

 private:
  StatementTarget& target_;
  bool open_ = true;
};

}  // namespace tabrix
