/*
 * Packs the rows into multi-row INSERT texts built in one reused Batch. Each row's tuple keeps its
 * offsets in the text, so a refused batch can be resent row by row from slices of that same text,
 * without calling appendTuple again.
 */
#include "sheets/insert_batches.h"

#include <utility>

#include "sheets/statement_target.h"

namespace tabrix {

struct InsertBatches::Batch {
  struct Row {
    int32_t row;
    size_t begin, end;  // the row's "(…)" in text
  };
  std::string text;  // the whole statement, ";" included
  std::vector<Row> rows;
};

InsertBatches::InsertBatches(StatementTarget& target, std::string head, AppendTuple appendTuple)
    : target_(target), prefix_(std::move(head) + " VALUES "), appendTuple_(std::move(appendTuple)) {}

int32_t InsertBatches::send(const std::vector<int32_t>& rows, const BeforeRow& beforeRow) {
  Batch batch;
  for (size_t i = 0; i < rows.size();) {
    batch.text.clear();
    batch.rows.clear();
    // The caps are checked before a tuple is appended, so the last tuple may carry the text past
    // kMaxText.
    for (; i < rows.size() && batch.rows.size() < kMaxRows && batch.text.size() < kMaxText; ++i) {
      beforeRow(i, rows[i]);
      batch.text += batch.rows.empty() ? std::string_view(prefix_) : std::string_view(",");
      const size_t begin = batch.text.size();
      appendTuple_(rows[i], batch.text);
      batch.rows.push_back({rows[i], begin, batch.text.size()});
    }
    batch.text += ';';
    if (int32_t refused = sendBatch(batch)) return refused;
  }
  return 0;
}

int32_t InsertBatches::sendBatch(const Batch& batch) {
  if (target_.execute(batch.text)) return 0;
  // A one-row batch is already that row's own statement, so its row is reported without a resend.
  if (batch.rows.size() == 1) return batch.rows[0].row;
  target_.clearError();
  for (const Batch::Row& row : batch.rows) {
    std::string statement = prefix_;
    // For example, "INSERT INTO t (a) VALUES " followed by "(1)" and ";".
    statement.append(batch.text, row.begin, row.end - row.begin);
    statement += ';';
    if (!target_.execute(statement)) return row.row;
  }
  return 0;
}

}  // namespace tabrix
