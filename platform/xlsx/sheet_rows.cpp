/*
 * Rows are filled on the reading thread through next() and done(), and each full block of
 * kBlockRows is queued for a second thread, started with the first such block, which puts it into
 * the sheet. Both threads share ready_, spare_, busy_, failure_ and stopping_ under mutex_, and
 * changed_ is notified on every change. A failure on the second thread ends that thread and is
 * rethrown on the reading thread at its next hand-over or at finish().
 */
#include "platform/xlsx/sheet_rows.h"

#include <span>
#include <utility>

namespace tabrix::xlsx {

namespace {
// Blocks read ahead of the one being put in: the reading stays ahead without holding more.
constexpr size_t kAhead = 2;
}  // namespace

SheetRows::~SheetRows() { stop(); }

void SheetRows::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

SheetRow& SheetRows::next() {
  // A slot is added only when the block has none unused, so a reused block keeps its rows' cell
  // buffers.
  if (filling_.count == filling_.rows.size()) filling_.rows.emplace_back();
  SheetRow& row = filling_.rows[filling_.count];
  row.height.reset();
  row.look = LineLook{};
  row.style.reset();
  row.count = 0;
  return row;
}

void SheetRows::done() {
  if (++filling_.count == kBlockRows) handOver();
}

void SheetRows::handOver() {
  std::unique_lock lock(mutex_);
  if (failure_) std::rethrow_exception(failure_);
  if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
  // At most kAhead blocks wait in the queue, so the reader blocks here when putting falls behind.
  changed_.wait(lock, [this] { return ready_.size() < kAhead || failure_; });
  if (failure_) std::rethrow_exception(failure_);
  ready_.push_back(std::move(filling_));
  filling_ = Filling{};
  if (!spare_.empty()) {
    filling_.rows = std::move(spare_.back());
    spare_.pop_back();
  }
  changed_.notify_all();
}

void SheetRows::finish() {
  if (thread_.joinable()) {
    // The rest goes after the blocks before it, on the second thread's heels.
    std::unique_lock lock(mutex_);
    // Waiting on busy_ as well as on an empty queue matters: a block already taken off the queue
    // may still be going in, and putting the last rows now would reach the sheet out of order.
    changed_.wait(lock, [this] { return (ready_.empty() && !busy_) || failure_; });
    if (failure_) std::rethrow_exception(failure_);
  }
  // With fewer than kBlockRows rows no thread was started, and every row goes in here.
  put(filling_.rows, filling_.count);
  filling_.count = 0;
  stop();
}

void SheetRows::put(const Block& rows, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const SheetRow& row = rows[i];
    if (row.height) sheet_.setRowHeight(row.row, *row.height);
    if (!row.look.plain()) sheet_.setRowLook(row.row, row.look);
    if (row.style) sheet_.setRowStyle(row.row, *row.style);
    if (row.count > 0) sheet_.setRowCells(row.row, std::span<const ColumnCell>(row.cells.data(), row.count));
  }
}

void SheetRows::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return !ready_.empty() || stopping_; });
    if (stopping_) return;
    Filling block = std::move(ready_.front());
    ready_.pop_front();
    busy_ = true;
    changed_.notify_all();
    // The lock is released while putting, so the reader can queue its next block meanwhile.
    lock.unlock();
    std::exception_ptr failure;
    try {
      put(block.rows, block.count);
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    busy_ = false;
    spare_.push_back(std::move(block.rows));
    if (failure) failure_ = failure;
    changed_.notify_all();
    if (failure) return;
  }
}

}  // namespace tabrix::xlsx
