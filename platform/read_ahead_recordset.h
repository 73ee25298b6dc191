#pragma once

// Reading a record set ahead on a second thread. While the caller works on one row (writes it
// into a sheet), the thread fetches and decodes the next rows into a few blocks; the caller then
// steps through the blocks as through the record set itself.
//
// The source record set (and with it its statement and connection) belongs to the reading thread
// from construction until the read-ahead is destroyed or closed; the caller must not touch the
// source, nor run anything else on its connection, in between. A failure of the source in the
// middle is raised by moveNext() after the rows read before it, as the source itself raises it.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/recordset.h"

namespace tabrix {

class ReadAheadRecordset : public Recordset {
 public:
  struct Options {
    size_t blockRows = 1024;         // most rows in one block
    size_t blockBytes = 4u << 20;    // a block ends once its values take this much (one row at least)
    size_t blocks = 4;               // blocks in flight: the one read, the ones waiting, the one filled
  };

  // Starts reading `source` ahead unless it is closed or already at its end, or no thread can be
  // started (then every call goes straight to `source`).
  explicit ReadAheadRecordset(Recordset& source) : ReadAheadRecordset(source, Options{}) {}
  ReadAheadRecordset(Recordset& source, Options options);
  // Stops the reading (after the fetch under way, if any) and waits for the thread.
  ~ReadAheadRecordset() override;
  ReadAheadRecordset(const ReadAheadRecordset&) = delete;
  ReadAheadRecordset& operator=(const ReadAheadRecordset&) = delete;

  bool eof() const override;
  void moveNext() override;
  int state() const override;
  // Stops the reading and closes the source.
  void close() override;
  int fieldCount() const override;
  const FieldInfo& field(int index) const override;
  const DbValue& value(int index) const override;
  // As the source counted them up to the current row, not up to the rows read ahead.
  size_t repairedTexts() const override;
  int64_t rowCount() const override { return rowCount_; }

 private:
  struct Block {
    std::vector<DbValue> values;  // row by row
    std::vector<size_t> repaired;  // the source's count of repaired texts once each row was read
    size_t rows = 0;
    size_t bytes = 0;
  };

  // Reading ahead and not closed: the calls are answered from the blocks.
  bool ahead() const { return ahead_ && !closed_; }
  void readAhead();
  void copyRow(Block& block);
  // Gives the current block back and waits for the next. At the end (or the source's failure,
  // which it raises) the thread is joined and the source is the caller's again.
  void takeBlock();
  void stop() noexcept;

  Recordset& source_;
  const Options options_;
  const int64_t rowCount_;
  std::vector<FieldInfo> fields_;

  // The caller's side.
  bool ahead_ = false;
  std::unique_ptr<Block> current_;
  size_t row_ = 0;
  bool eof_ = false;
  bool closed_ = false;
  std::exception_ptr failure_;

  // Shared with the reading thread, under mutex_.
  std::mutex mutex_;
  std::condition_variable blockReady_;
  std::condition_variable blockFree_;
  std::deque<std::unique_ptr<Block>> ready_;
  std::vector<std::unique_ptr<Block>> free_;
  bool finished_ = false;
  std::exception_ptr error_;
  std::atomic<bool> stopping_{false};

  std::thread reader_;
};

}  // namespace tabrix
