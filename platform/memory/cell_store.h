#pragma once

// Compact sparse storage of one sheet's cells. Each row keeps a vector of the cells it holds,
// sorted by column; a cell takes 24 bytes, short texts live inside the cell and longer ones in a
// pool of the store, so ten million short text cells stay well under a gigabyte. A longer text
// held by many cells (a repeated description, a text a file names from every cell) is kept once.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cell_types.h"
#include "platform/memory/long_text_pool.h"
#include "platform/memory/row_arena.h"

namespace tabrix {

enum class CellKind : uint8_t { Empty, Number, Boolean, ShortText, LongText };

struct StoredCell {
  static constexpr size_t kShortTextBytes = 16;

  uint16_t column = 0;
  CellKind kind = CellKind::Empty;
  uint8_t shortLength = 0;
  uint32_t style : 24 = 0;
  uint32_t hasFormula : 1 = 0;
  union {
    double number;
    bool boolean;
    uint32_t longText;
    char shortText[kShortTextBytes];
  };

  StoredCell() : number(0) {}
  bool holdsValue() const { return kind != CellKind::Empty; }
};
static_assert(sizeof(StoredCell) == 24, "a cell should stay at 24 bytes");

// A row's cells live in the room of its store's arena.
using CellRow = std::pmr::vector<StoredCell>;

class CellStore {
 public:
  CellStore() = default;
  // The rows point to the arena, which moves along; assigning would free the arena rows of the
  // store assigned to were made in.
  CellStore(CellStore&&) = default;
  CellStore& operator=(CellStore&&) = delete;

  const StoredCell* find(int32_t row, int32_t column) const;
  StoredCell* find(int32_t row, int32_t column);
  // The cell at the place, created with the given style when absent; a row that holds no cell
  // yet gets room for `rowCells` of them (a block write knows how many its rows take).
  StoredCell& obtain(int32_t row, int32_t column, uint32_t style, size_t rowCells = 4);
  void erase(int32_t row, int32_t column);

  CellValue value(const StoredCell& cell) const;
  // The same into a value that is reused cell after cell: a text goes into the room of the text
  // it held, with no allocation once that room is large enough.
  void valueInto(const StoredCell& cell, CellValue& value) const;
  void setValue(StoredCell& cell, const CellValue& value);
  void setText(StoredCell& cell, std::string_view text);
  // The same for a text longer than a cell holds, whose LongTextPool::hashOf() is known: a
  // block write hashes its texts ahead and has their index slots loaded (see prefetchLongText).
  void setLongText(StoredCell& cell, std::string_view text, uint32_t hash);
  // The hash of a text longer than a cell holds, its slot of the pool's index being loaded.
  uint32_t prefetchLongText(std::string_view text) const {
    const uint32_t hash = LongTextPool::hashOf(text);
    longTexts_.prefetch(hash);
    return hash;
  }
  std::string_view text(const StoredCell& cell) const;

  // Rows 1..rowCount() may hold cells; rows past it hold none.
  int32_t rowCount() const { return static_cast<int32_t>(rows_.size()); }
  const CellRow& row(int32_t row) const { return rows_[static_cast<size_t>(row - 1)]; }
  CellRow& row(int32_t row) { return rows_[static_cast<size_t>(row - 1)]; }
  // The row, made when the store ends before it; the caller fills it in column order and calls
  // dropTrailingEmptyRows() should it leave it empty.
  // Makes rows up to `row` at once, for a block about to be written (the caller drops those it
  // leaves empty at the end with dropTrailingEmptyRows()).
  void reserveRows(int32_t row) {
    if (row > rowCount()) rows_.resize(static_cast<size_t>(row));
  }
  CellRow& rowForFill(int32_t row) {
    if (row > rowCount()) rows_.resize(static_cast<size_t>(row));
    return this->row(row);
  }
  // Indexes [first, last) of the cells of a row within the columns.
  std::pair<size_t, size_t> span(int32_t row, int32_t firstColumn, int32_t lastColumn) const;

  // Visits the cells of the rectangle; `keep(row, cell)` may change a cell and returns whether it stays.
  template <class Keep>
  void update(const CellRect& rect, Keep keep);

  // Shifts rows from `row` down by `count`; the caller has made sure nothing falls off.
  void insertRows(int32_t row, int32_t count);
  void deleteRows(int32_t row, int32_t count);
  // Whether any cell lies at or below the row.
  bool anyCellFrom(int32_t row) const;
  void dropTrailingEmptyRows();

  size_t cellCount() const;
  // Whether any cell of the columns holds a value: a block read over columns that hold none
  // (a column about to be filled, cells that only carry a format) need not visit their rows.
  bool anyValueIn(int32_t firstColumn, int32_t lastColumn) const;
  // Bytes of the longer texts the store holds, each counted once however many cells hold it.
  size_t longTextBytes() const { return longTexts_.bytes(); }
  const LongTextPool& longTexts() const { return longTexts_; }

 private:
  void release(StoredCell& cell);
  void releaseRow(CellRow& row);

  // Every change of a cell's kind goes through release() and this, which keep the counts below.
  void becameValue(const StoredCell& cell);

  std::unique_ptr<RowArena> arena_ = std::make_unique<RowArena>();  // before the rows, which go first
  std::pmr::vector<CellRow> rows_{arena_.get()};
  LongTextPool longTexts_;
  std::vector<uint32_t> valuesInColumn_;  // by column; as far as the last column that held one
};

template <class Keep>
void CellStore::update(const CellRect& rect, Keep keep) {
  int32_t last = std::min(rect.lastRow(), rowCount());
  for (int32_t r = rect.firstRow; r <= last; ++r) {
    CellRow& cells = row(r);
    if (cells.empty()) continue;
    auto [first, end] = span(r, rect.firstColumn, rect.lastColumn());
    size_t out = first;
    for (size_t i = first; i < end; ++i) {
      if (keep(r, cells[i])) {
        if (out != i) cells[out] = cells[i];
        ++out;
      } else {
        release(cells[i]);
      }
    }
    if (out != end) cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(out),
                                cells.begin() + static_cast<std::ptrdiff_t>(end));
  }
  dropTrailingEmptyRows();
}

}  // namespace tabrix
