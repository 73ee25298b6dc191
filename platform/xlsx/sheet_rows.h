#pragma once

// The rows of a worksheet part on their way into the sheet. Putting a row into the model (its
// cells' storage, their styles) costs about as much as reading its XML, so a long sheet's rows go
// in on a second thread, in blocks, while the XML after them is read: the two halves of an open
// run side by side on two cores. A short sheet's rows go in on the reading thread, as a block at
// the end. Either way each row's calls reach the sheet in the file's order, and nothing else
// touches the sheet until finish() has returned.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/spreadsheet.h"

namespace tabrix::xlsx {

// One <row>: what the sheet is told of it, and its cells (the first `count` of `cells`, whose
// buffers a later row reuses).
struct SheetRow {
  int32_t row = 0;
  std::optional<double> height;
  LineLook look;
  std::optional<CellStyle> style;
  std::vector<ColumnCell> cells;
  // Beside each cell buffer, which of the file's cell formats its style was set from, so a later
  // row's cell in the same format is not given the style again (the reader's own bookkeeping).
  std::vector<int64_t> cellXf;
  size_t count = 0;
};

class SheetRows {
 public:
  // Rows handed over together: enough to make the hand-over cheap, few enough to keep the
  // memory of the rows in flight small.
  static constexpr size_t kBlockRows = 256;

  explicit SheetRows(Worksheet& sheet) : sheet_(sheet) {}
  // Stops the second thread; the rows not yet in the sheet are dropped (the open failed).
  ~SheetRows();
  SheetRows(const SheetRows&) = delete;
  SheetRows& operator=(const SheetRows&) = delete;

  // The row to fill next, emptied of an earlier row's values (its buffers kept).
  SheetRow& next();
  // The row filled last is complete.
  void done();
  // Puts every row handed over into the sheet and waits for that; raises what putting a row
  // failed with.
  void finish();

 private:
  using Block = std::vector<SheetRow>;
  struct Filling {
    Block rows;
    size_t count = 0;
  };
  void handOver();
  void put(const Block& rows, size_t count);
  void run();
  void stop();

  Worksheet& sheet_;
  Filling filling_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Filling> ready_;
  std::vector<Block> spare_;
  std::exception_ptr failure_;  // of the second thread
  bool busy_ = false;           // the second thread is putting a block
  bool stopping_ = false;
  std::thread thread_;          // started with the first full block
};

}  // namespace tabrix::xlsx
