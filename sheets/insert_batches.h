#pragma once

// The rows of a write-back sent as multi-row INSERT statements. The texts are made on a second
// thread while the connection runs the statement before: the database's time (and, for a server,
// the wait for its answer) then hides the making of the next text. The connection is used by
// the calling thread alone, the statements go out in the rows' order, and a refused statement
// changes nothing, so its rows are sent again one by one, each as the row's own INSERT: the
// refusal is reported for its own row, and the log shows every statement as it ran.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tabrix {

class StatementTarget;

class InsertBatches {
 public:
  // Larger statements were measured to save nothing more on SQLite and to cost PostgreSQL's
  // planner more per row (the time goes to parsing the rows, not to the statements); the text
  // cap keeps a statement well within what every server takes in one packet.
  static constexpr size_t kMaxRows = 200;
  static constexpr size_t kMaxText = 1 << 20;

  // Appends the row's "(value,…)" to the text. Called on the second thread: it may only read
  // the sheet, which nothing changes while the rows are written.
  using AppendTuple = std::function<void(int32_t row, std::string& out)>;
  // Called on the calling thread before a row's statement goes out, once per row in order (the
  // progress line and ESC); what it throws ends the run with nothing more sent.
  using BeforeRow = std::function<void(size_t index, int32_t row)>;

  // `head`: "INSERT INTO t (a,b,…)".
  InsertBatches(StatementTarget& target, std::string head, AppendTuple appendTuple);

  // Sends the rows; the first refused row, or 0 when every row was taken.
  int32_t send(const std::vector<int32_t>& rows, const BeforeRow& beforeRow);

  // One statement's text and rows.
  struct Batch;

 private:
  int32_t sendBatch(const Batch& batch);

  StatementTarget& target_;
  std::string prefix_;  // the head and " VALUES "
  AppendTuple appendTuple_;
};

}  // namespace tabrix
