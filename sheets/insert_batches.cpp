#include "sheets/insert_batches.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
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
  // Making the text failed at the row after the last of `rows`: raised when that row's turn
  // comes, as it would have been had the text been made just before it was sent.
  std::exception_ptr failure;
};

namespace {

// Makes the batches on its own thread, a few ahead of the one being sent; stops when dropped.
class BatchMaker {
 public:
  using Batch = InsertBatches::Batch;
  // Two ready batches keep the connection busy; more would only hold memory.
  static constexpr size_t kAhead = 2;

  BatchMaker(const std::string& prefix, const InsertBatches::AppendTuple& appendTuple, const std::vector<int32_t>& rows)
      : prefix_(prefix), appendTuple_(appendTuple), rows_(rows), thread_([this] { run(); }) {}

  ~BatchMaker() {
    {
      std::lock_guard lock(mutex_);
      dropped_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }

  BatchMaker(const BatchMaker&) = delete;
  BatchMaker& operator=(const BatchMaker&) = delete;

  // The next batch in the rows' order; false when every row has been handed out.
  bool next(Batch& batch) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !ready_.empty() || finished_; });
    if (ready_.empty()) return false;
    batch = std::move(ready_.front());
    ready_.pop_front();
    changed_.notify_all();
    return true;
  }

  // A sent batch's buffers, for a later batch to fill.
  void recycle(Batch&& batch) {
    std::lock_guard lock(mutex_);
    spare_.push_back(std::move(batch));
  }

 private:
  void run() {
    size_t i = 0;
    while (i < rows_.size()) {
      Batch batch = takeSpare();
      try {
        for (; i < rows_.size() && batch.rows.size() < InsertBatches::kMaxRows &&
               batch.text.size() < InsertBatches::kMaxText;
             ++i) {
          batch.text += batch.rows.empty() ? std::string_view(prefix_) : std::string_view(",");
          const size_t begin = batch.text.size();
          appendTuple_(rows_[i], batch.text);
          batch.rows.push_back({rows_[i], begin, batch.text.size()});
        }
        batch.text += ';';
      } catch (...) {
        batch.failure = std::current_exception();
        i = rows_.size();
      }
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return ready_.size() < kAhead || dropped_; });
      if (dropped_) return;
      ready_.push_back(std::move(batch));
      changed_.notify_all();
    }
    std::lock_guard lock(mutex_);
    finished_ = true;
    changed_.notify_all();
  }

  Batch takeSpare() {
    std::lock_guard lock(mutex_);
    Batch batch;
    if (!spare_.empty()) {
      batch = std::move(spare_.back());
      spare_.pop_back();
      batch.text.clear();
      batch.rows.clear();
      batch.failure = nullptr;
    }
    return batch;
  }

  const std::string& prefix_;
  const InsertBatches::AppendTuple& appendTuple_;
  const std::vector<int32_t>& rows_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Batch> ready_;
  std::vector<Batch> spare_;
  bool finished_ = false;  // every row is in a batch handed over
  bool dropped_ = false;   // the sender stopped: make no more
  std::thread thread_;     // last: it starts once the members it uses are made
};

}  // namespace

InsertBatches::InsertBatches(StatementTarget& target, std::string head, AppendTuple appendTuple)
    : target_(target), prefix_(std::move(head) + " VALUES "), appendTuple_(std::move(appendTuple)) {}

int32_t InsertBatches::send(const std::vector<int32_t>& rows, const BeforeRow& beforeRow) {
  if (rows.empty()) return 0;
  BatchMaker maker(prefix_, appendTuple_, rows);
  size_t index = 0;
  Batch batch;
  while (maker.next(batch)) {
    for (const Batch::Row& row : batch.rows) beforeRow(index++, row.row);
    if (batch.failure) {
      if (index < rows.size()) beforeRow(index, rows[index]);
      std::rethrow_exception(batch.failure);
    }
    if (int32_t refused = sendBatch(batch)) return refused;
    maker.recycle(std::move(batch));
  }
  return 0;
}

int32_t InsertBatches::sendBatch(const Batch& batch) {
  if (target_.execute(batch.text)) return 0;
  if (batch.rows.size() == 1) return batch.rows[0].row;
  target_.clearError();
  for (const Batch::Row& row : batch.rows) {
    std::string statement = prefix_;
    statement.append(batch.text, row.begin, row.end - row.begin);
    statement += ';';
    if (!target_.execute(statement)) return row.row;
  }
  return 0;
}

}  // namespace tabrix
