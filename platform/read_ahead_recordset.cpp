#include "platform/read_ahead_recordset.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

namespace tabrix {

namespace {

// What a value takes beyond its slot in the block.
size_t payloadBytes(const DbValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return text->size();
  if (const auto* bytes = std::get_if<Bytes>(&value)) return bytes->size();
  return 0;
}

ReadAheadRecordset::Options checked(ReadAheadRecordset::Options options) {
  options.blockRows = std::max<size_t>(options.blockRows, 1);
  options.blocks = std::max<size_t>(options.blocks, 2);
  return options;
}

}  // namespace

ReadAheadRecordset::ReadAheadRecordset(Recordset& source, Options options)
    : source_(source), options_(checked(options)), rowCount_(source.rowCount()) {
  if (source_.state() == 0 || source_.eof()) return;
  fields_.reserve(static_cast<size_t>(source_.fieldCount()));
  for (int i = 0; i < source_.fieldCount(); ++i) fields_.push_back(source_.field(i));
  for (size_t i = 0; i < options_.blocks; ++i) free_.push_back(std::make_unique<Block>());
  try {
    reader_ = std::thread(&ReadAheadRecordset::readAhead, this);
  } catch (const std::system_error&) {
    return;  // no thread to be had: the rows are read on this one, as without reading ahead
  }
  ahead_ = true;
  try {
    takeBlock();
  } catch (...) {
    stop();
    throw;
  }
}

ReadAheadRecordset::~ReadAheadRecordset() { stop(); }

void ReadAheadRecordset::stop() noexcept {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  blockFree_.notify_all();
  if (reader_.joinable()) {
    try {
      reader_.join();
    } catch (...) {
      // Joining fails only for a thread that is not there any more.
    }
  }
}

void ReadAheadRecordset::readAhead() {
  const size_t rowBytes = fields_.size() * sizeof(DbValue);
  bool end = false;
  while (!end) {
    std::unique_ptr<Block> block;
    {
      std::unique_lock lock(mutex_);
      blockFree_.wait(lock, [this] { return stopping_.load() || !free_.empty(); });
      if (stopping_) return;
      block = std::move(free_.back());
      free_.pop_back();
    }
    block->rows = 0;
    block->bytes = 0;
    std::exception_ptr error;
    try {
      while (!end && block->rows < options_.blockRows && block->bytes < options_.blockBytes) {
        // A stop is seen between two rows, so the caller waits at most for one fetch.
        if (stopping_.load(std::memory_order_relaxed)) return;
        copyRow(*block);
        block->bytes += rowBytes;
        source_.moveNext();
        end = source_.eof();
      }
    } catch (...) {
      error = std::current_exception();
      end = true;
    }
    {
      std::lock_guard lock(mutex_);
      if (block->rows > 0) ready_.push_back(std::move(block));
      finished_ = end;
      error_ = error;
    }
    blockReady_.notify_one();
  }
}

void ReadAheadRecordset::copyRow(Block& block) {
  const size_t columns = fields_.size();
  const size_t first = block.rows * columns;
  if (block.values.size() < first + columns) block.values.resize(first + columns);
  for (size_t j = 0; j < columns; ++j) {
    // Assigning over the value a slot held before keeps its text's storage.
    DbValue& slot = block.values[first + j];
    slot = source_.value(static_cast<int>(j));
    block.bytes += payloadBytes(slot);
  }
  if (block.repaired.size() <= block.rows) block.repaired.resize(block.rows + 1);
  block.repaired[block.rows] = source_.repairedTexts();
  ++block.rows;
}

void ReadAheadRecordset::takeBlock() {
  std::unique_lock lock(mutex_);
  if (current_) {
    // A block that held a very long value does not keep its storage for the rest of the load.
    if (current_->bytes > 2 * options_.blockBytes) *current_ = Block{};
    free_.push_back(std::move(current_));
    blockFree_.notify_one();
  }
  blockReady_.wait(lock, [this] { return !ready_.empty() || finished_; });
  if (!ready_.empty()) {
    current_ = std::move(ready_.front());
    ready_.pop_front();
    row_ = 0;
    return;
  }
  lock.unlock();
  reader_.join();
  if (error_) {
    failure_ = error_;
    std::rethrow_exception(failure_);
  }
  eof_ = true;
}

bool ReadAheadRecordset::eof() const { return ahead() ? eof_ : source_.eof(); }

void ReadAheadRecordset::moveNext() {
  if (!ahead()) {
    source_.moveNext();
    return;
  }
  if (failure_) std::rethrow_exception(failure_);
  if (eof_) return;
  if (++row_ < current_->rows) return;
  takeBlock();
}

int ReadAheadRecordset::state() const { return ahead() ? 1 : source_.state(); }

void ReadAheadRecordset::close() {
  stop();
  current_.reset();
  closed_ = true;
  source_.close();
}

int ReadAheadRecordset::fieldCount() const {
  return ahead() ? static_cast<int>(fields_.size()) : source_.fieldCount();
}

const FieldInfo& ReadAheadRecordset::field(int index) const {
  if (!ahead()) return source_.field(index);
  if (index < 0 || index >= fieldCount()) throw std::out_of_range("field index");
  return fields_[static_cast<size_t>(index)];
}

const DbValue& ReadAheadRecordset::value(int index) const {
  // Past the end or after a failure the thread is gone and the source answers for itself.
  if (!ahead() || !current_) return source_.value(index);
  if (index < 0 || index >= fieldCount()) throw std::out_of_range("field index");
  return current_->values[row_ * fields_.size() + static_cast<size_t>(index)];
}

size_t ReadAheadRecordset::repairedTexts() const {
  if (!ahead() || !current_) return source_.repairedTexts();
  return current_->repaired[row_];
}

}  // namespace tabrix
