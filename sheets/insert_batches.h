#pragma once

// The rows of a write-back sent as multi-row INSERT statements. A refused statement changes
// nothing, so its rows are sent again one by one, each as the row's own INSERT: the refusal is
// reported for its own row, and the log shows every statement as it ran.
//
// The texts are made on the calling thread, just before they are sent. Making the next text on a
// second thread while the connection runs the one before was measured: it saved little on SQLite
// and made PostgreSQL slower on a busy machine (the thread woken at every statement competes
// with the server's process for the two cores), so it is not done.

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

  // Appends the row's "(value,…)" to the text.
  using AppendTuple = std::function<void(int32_t row, std::string& out)>;
  // Called once per row in order, before the row's text is made (the progress line and ESC);
  // what it throws ends the run with nothing more sent.
  using BeforeRow = std::function<void(size_t index, int32_t row)>;

  // `head`: "INSERT INTO t (a,b,…)".
  InsertBatches(StatementTarget& target, std::string head, AppendTuple appendTuple);

  // Sends the rows; the first refused row, or 0 when every row was taken.
  int32_t send(const std::vector<int32_t>& rows, const BeforeRow& beforeRow);

 private:
  struct Batch;  // one statement's text and rows
  int32_t sendBatch(const Batch& batch);

  StatementTarget& target_;
  std::string prefix_;  // the head and " VALUES "
  AppendTuple appendTuple_;
};

}  // namespace tabrix
