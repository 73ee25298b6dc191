#include "dummydata/column_pipeline.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "sheets/cell_text.h"

namespace tabrix {

void keepLeadingApostrophes(ValueBlock& block) {
  for (CellValue& value : block.values)
    if (auto* text = std::get_if<std::string>(&value); text && text->starts_with('\''))
      value = exactText(std::move(*text));
}

namespace {

struct Chunk {
  int32_t firstIndex = 0;
  ValueBlock block;
};

// What the column held before the fill, to put back when the fill stops or fails half-way. Only
// the cells that held something (a value or a formula) are kept: a fill mostly goes into empty
// rows, where keeping them costs nothing.
class PreviousCells {
 public:
  void note(const Worksheet& sheet, const ValueBlock& block, int32_t firstRow, int32_t column) {
    for (int32_t i = 0; i < block.rows; ++i) {
      const CellValue& value = block.at(i, 0);
      std::string formula = sheet.formula(firstRow + i, column);
      if (isEmpty(value) && formula.empty()) continue;
      cells_.push_back({firstRow + i, value, std::move(formula)});
    }
  }

  // Puts rows firstRow..firstRow + rows - 1 back as they were, a chunk of rows at a time.
  void restore(Worksheet& sheet, int32_t firstRow, int32_t rows, int32_t column, int32_t chunkRows) const {
    auto next = cells_.begin();
    for (int32_t done = 0; done < rows; done += chunkRows) {
      const int32_t first = firstRow + done;
      ValueBlock block(std::min(chunkRows, rows - done), 1);
      const auto from = next;
      for (; next != cells_.end() && next->row < first + block.rows; ++next) block.at(next->row - first, 0) = next->value;
      keepLeadingApostrophes(block);
      sheet.setValues(first, column, block);
      for (auto cell = from; cell != next; ++cell)
        if (!cell->formula.empty()) sheet.setFormula(cell->row, column, cell->formula);
    }
  }

 private:
  struct Cell {
    int32_t row;
    CellValue value;
    std::string formula;
  };
  std::vector<Cell> cells_;  // in row order, as the chunks are read
};

// The second thread: makes the chunks it is given, one after another in the order given.
class ChunkWorker {
 public:
  explicit ChunkWorker(const std::function<void(ValueBlock&, int32_t)>& generate) : generate_(generate) {}
  ChunkWorker(const ChunkWorker&) = delete;
  ChunkWorker& operator=(const ChunkWorker&) = delete;
  ~ChunkWorker() { stop(); }

  // std::system_error when the thread cannot be started.
  void start() { thread_ = std::thread([this] { run(); }); }

  void give(Chunk chunk) {
    {
      std::lock_guard lock(mutex_);
      waiting_.push_back(std::move(chunk));
    }
    changed_.notify_all();
  }

  // The next chunk made, once it is. Rethrows the generator's failure.
  Chunk take() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return failure_ || !made_.empty(); });
    if (failure_) std::rethrow_exception(failure_);
    Chunk chunk = std::move(made_.front());
    made_.pop_front();
    return chunk;
  }

  // A chunk that is in the sheet: its texts were allocated on the worker, and are freed there too,
  // off the calling thread, which has the sheet to write.
  void giveBack(Chunk chunk) {
    std::lock_guard lock(mutex_);
    spent_.push_back(std::move(chunk));
  }

  // Ends the thread after the chunk it is making; no chunk is made after this.
  void stop() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

 private:
  void run() {
    for (;;) {
      Chunk chunk;
      std::deque<Chunk> spent;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        if (stopping_) return;
        chunk = std::move(waiting_.front());
        waiting_.pop_front();
        spent.swap(spent_);
      }
      spent.clear();
      try {
        generate_(chunk.block, chunk.firstIndex);
      } catch (...) {
        {
          std::lock_guard lock(mutex_);
          failure_ = std::current_exception();
        }
        changed_.notify_all();
        return;
      }
      {
        std::lock_guard lock(mutex_);
        made_.push_back(std::move(chunk));
      }
      changed_.notify_all();
    }
  }

  const std::function<void(ValueBlock&, int32_t)>& generate_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Chunk> waiting_;  // read from the sheet, to be made
  std::deque<Chunk> made_;     // made, to be written
  std::deque<Chunk> spent_;    // written, to be freed
  std::exception_ptr failure_;
  bool stopping_ = false;
};

}  // namespace

std::optional<bool> fillColumnInChunks(Worksheet& sheet, int32_t rowStart, int32_t rowEnd, int32_t column,
                                       int32_t chunkRows, const std::function<void(ValueBlock&, int32_t)>& generate,
                                       const ColumnChunkCalls& calls) {
  const int32_t rows = rowEnd - rowStart + 1;
  if (rows <= 0) return true;
  chunkRows = std::max(chunkRows, 1);
  ChunkWorker worker(generate);
  try {
    worker.start();
  } catch (const std::system_error&) {
    return std::nullopt;
  }

  PreviousCells previous;
  int32_t readRows = 0;
  int32_t touchedRows = 0;  // rows from rowStart that a write has reached
  auto readNext = [&] {
    const int32_t count = std::min(chunkRows, rows - readRows);
    Chunk chunk{readRows, sheet.values({rowStart + readRows, column, count, 1})};
    previous.note(sheet, chunk.block, rowStart + readRows, column);
    readRows += count;
    return chunk;
  };
  auto undo = [&] {
    worker.stop();
    previous.restore(sheet, rowStart, touchedRows, column, chunkRows);
  };
  // Between two chunks, while the worker waits for the next: asking the user lets the host run
  // other work (another dialog's run), which may draw from the same random source.
  auto between = [&] {
    if (calls.rowsWritten) calls.rowsWritten(touchedRows);
    return calls.stopWhileFilling && calls.stopWhileFilling();
  };

  try {
    worker.give(readNext());
    std::optional<Chunk> ahead;
    if (readRows < rows) ahead = readNext();
    for (;;) {
      Chunk chunk = worker.take();
      if (touchedRows > 0 && between()) {
        undo();
        return false;
      }
      // The worker makes chunk i + 1 while this thread writes chunk i and reads chunk i + 2.
      if (ahead) worker.give(std::move(*ahead));
      ahead.reset();
      touchedRows = chunk.firstIndex + chunk.block.rows;
      sheet.setValues(rowStart + chunk.firstIndex, column, chunk.block);
      worker.giveBack(std::move(chunk));
      if (touchedRows == rows) break;
      if (readRows < rows) ahead = readNext();
    }
    worker.stop();
    if (between() || (calls.stopAtEnd && calls.stopAtEnd())) {
      undo();
      return false;
    }
  } catch (...) {
    // The failure said is the first one: one while putting the column back is not reported.
    try {
      undo();
    } catch (...) {
    }
    throw;
  }
  return true;
}

}  // namespace tabrix
