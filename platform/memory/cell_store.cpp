/*
 * Keeps each row's cells in a vector sorted by column, so lookups are binary searches by column
 * and every insertion keeps that order. Values enter through setValue, setText and setLongText and
 * leave through release, which together keep the per-column value counts and the long text pool's
 * holder counts right. A new cell starts Empty and only counts once it gets a value. Erasing,
 * deleting rows and update drop trailing empty rows, while obtain and the fill helpers may leave
 * them for the caller.
 */
#include "platform/memory/cell_store.h"

#include <algorithm>
#include <cstring>

namespace tabrix {

namespace {
// Comparator for lower_bound over a row: it finds the first cell at or past a column.
auto columnLess = [](const StoredCell& cell, int32_t column) { return cell.column < column; };
}  // namespace

std::pair<size_t, size_t> CellStore::span(int32_t r, int32_t firstColumn, int32_t lastColumn) const {
  const CellRow& cells = row(r);
  // Unlike find, this does no range check, so r must lie in 1..rowCount(). The second search
  // starts at first, and lastColumn + 1 makes end the first cell past the range: columns 2, 5, 9
  // with range 3..9 give [1, 3).
  auto first = std::lower_bound(cells.begin(), cells.end(), firstColumn, columnLess);
  auto end = std::lower_bound(first, cells.end(), lastColumn + 1, columnLess);
  return {static_cast<size_t>(first - cells.begin()), static_cast<size_t>(end - cells.begin())};
}

const StoredCell* CellStore::find(int32_t r, int32_t column) const {
  // Rows outside 1..rowCount() hold no cell, so they return null instead of indexing rows_.
  if (r < 1 || r > rowCount()) return nullptr;
  const CellRow& cells = row(r);
  auto it = std::lower_bound(cells.begin(), cells.end(), column, columnLess);
  return it != cells.end() && it->column == column ? &*it : nullptr;
}

StoredCell* CellStore::find(int32_t r, int32_t column) {
  // This overload is reached only through a non-const store, so casting away const gives back
  // access the caller already has.
  return const_cast<StoredCell*>(static_cast<const CellStore*>(this)->find(r, column));
}

StoredCell& CellStore::obtain(int32_t r, int32_t column, uint32_t style, size_t rowCells) {
  // Makes every missing row up to r, each one empty.
  if (r > rowCount()) rows_.resize(static_cast<size_t>(r));
  CellRow& cells = row(r);
  // Only a row with no storage yet takes rowCells; the floor of 1 makes the reserve actually
  // allocate.
  if (cells.capacity() == 0) cells.reserve(std::max<size_t>(rowCells, 1));
  // Rows are mostly filled left to right: appending is the common case.
  auto it = cells.empty() || cells.back().column < column
                ? cells.end()
                : std::lower_bound(cells.begin(), cells.end(), column, columnLess);
  // An existing cell is returned as it is: its style and value stay unchanged.
  if (it != cells.end() && it->column == column) return *it;
  if (cells.size() == cells.capacity()) {
    // Grow rows gently: a row of ten cells should not keep room for sixteen.
    size_t index = static_cast<size_t>(it - cells.begin());
    cells.reserve(cells.size() + std::max<size_t>(4, cells.size() / 2));
    it = cells.begin() + static_cast<std::ptrdiff_t>(index);
  }
  // The new cell starts Empty, so the column counts do not change until a value is set.
  StoredCell cell;
  cell.column = static_cast<uint16_t>(column);
  cell.style = style;
  return *cells.insert(it, cell);
}

void CellStore::erase(int32_t r, int32_t column) {
  if (r < 1 || r > rowCount()) return;
  CellRow& cells = row(r);
  auto it = std::lower_bound(cells.begin(), cells.end(), column, columnLess);
  if (it == cells.end() || it->column != column) return;
  // Releasing first lowers the column count and any long text's holder count before the cell goes.
  release(*it);
  cells.erase(it);
  // Only erasing from the last row can leave empty rows at the end.
  if (r == rowCount()) dropTrailingEmptyRows();
}

CellValue CellStore::value(const StoredCell& cell) const {
  switch (cell.kind) {
    case CellKind::Empty: return std::monostate{};
    case CellKind::Number: return cell.number;
    case CellKind::Boolean: return cell.boolean;
    case CellKind::ShortText:
    // Both text kinds are copied into an owned string.
    case CellKind::LongText: return std::string(text(cell));
  }
  // Reached only for a kind outside the enumerators.
  return std::monostate{};
}

void CellStore::valueInto(const StoredCell& cell, CellValue& value) const {
  if (cell.kind != CellKind::ShortText && cell.kind != CellKind::LongText) {
    value = this->value(cell);
  } else if (auto* text = std::get_if<std::string>(&value)) {
    text->assign(this->text(cell));
  } else {
    value = std::string(this->text(cell));
  }
}

std::string_view CellStore::text(const StoredCell& cell) const {
  // Short text lives in the cell's own bytes, and shortLength gives its length.
  if (cell.kind == CellKind::ShortText) return {cell.shortText, cell.shortLength};
  if (cell.kind == CellKind::LongText) return longTexts_.text(cell.longText);
  return {};
}

void CellStore::becameValue(const StoredCell& cell) {
  // The counts grow to reach the column: a first value in column 7 sizes the vector to 8.
  if (cell.column >= valuesInColumn_.size()) valuesInColumn_.resize(cell.column + size_t{1}, 0);
  ++valuesInColumn_[cell.column];
}

bool CellStore::anyValueIn(int32_t firstColumn, int32_t lastColumn) const {
  // Both ends are clamped: negative columns start at 0, and columns past the last counted one hold
  // no value. Columns 3..100, with counts kept up to column 9, visit 3..9.
  const auto end = std::min(static_cast<size_t>(std::max(lastColumn, 0)) + 1, valuesInColumn_.size());
  for (size_t c = static_cast<size_t>(std::max(firstColumn, 0)); c < end; ++c)
    if (valuesInColumn_[c] != 0) return true;
  return false;
}

void CellStore::release(StoredCell& cell) {
  // An Empty cell was never counted, so it must not lower a count; this lets release be called on
  // any cell.
  if (cell.kind == CellKind::Empty) return;
  if (cell.kind == CellKind::LongText) longTexts_.release(cell.longText);
  --valuesInColumn_[cell.column];
  cell.kind = CellKind::Empty;
  cell.number = 0;
}

void CellStore::setValue(StoredCell& cell, const CellValue& value) {
  // Text takes its own path, which picks short or long storage; a monostate value only releases,
  // leaving the cell Empty.
  if (const auto* text = std::get_if<std::string>(&value)) return setText(cell, *text);
  release(cell);
  if (const auto* number = std::get_if<double>(&value)) {
    cell.kind = CellKind::Number;
    cell.number = *number;
    becameValue(cell);
  } else if (const auto* boolean = std::get_if<bool>(&value)) {
    cell.kind = CellKind::Boolean;
    cell.boolean = *boolean;
    becameValue(cell);
  }
}

void CellStore::setText(StoredCell& cell, std::string_view text) {
  // Up to 16 bytes fit in the cell; a 17-byte text goes to the pool.
  if (text.size() <= StoredCell::kShortTextBytes) {
    release(cell);
    cell.kind = CellKind::ShortText;
    cell.shortLength = static_cast<uint8_t>(text.size());
    std::memcpy(cell.shortText, text.data(), text.size());
    becameValue(cell);
  } else {
    setLongText(cell, text, LongTextPool::hashOf(text));
  }
}

void CellStore::setLongText(StoredCell& cell, std::string_view text, uint32_t hash) {
  // Kept before the old text goes: a cell given its own text again keeps it where it is, and a
  // text read from this store is copied before any release can move the pool's bytes.
  const uint32_t kept = longTexts_.keep(text, hash);
  release(cell);
  cell.kind = CellKind::LongText;
  cell.longText = kept;
  becameValue(cell);
}

void CellStore::releaseRow(CellRow& cells) {
  for (StoredCell& cell : cells) release(cell);
}

void CellStore::insertRows(int32_t r, int32_t count) {
  // Rows at or past the end are empty, so there is nothing to shift.
  if (r > rowCount()) return;
  rows_.insert(rows_.begin() + (r - 1), static_cast<size_t>(count), CellRow{});
}

void CellStore::deleteRows(int32_t r, int32_t count) {
  if (r > rowCount()) return;
  // end is capped one past the last row: deleting 5 rows from row 8 of 10 clears rows 8..10.
  int32_t end = std::min(rowCount() + 1, r + count);
  // Cells are released before their rows are erased, so the column counts and long text holder
  // counts fall.
  for (int32_t i = r; i < end; ++i) releaseRow(row(i));
  rows_.erase(rows_.begin() + (r - 1), rows_.begin() + (end - 1));
  // Rows left at the end may be empty after the shift.
  dropTrailingEmptyRows();
}

bool CellStore::anyCellFrom(int32_t r) const {
  // A start below 1 is treated as row 1.
  for (int32_t i = std::max(r, 1); i <= rowCount(); ++i)
    if (!row(i).empty()) return true;
  return false;
}

void CellStore::dropTrailingEmptyRows() {
  while (!rows_.empty() && rows_.back().empty()) rows_.pop_back();
}

size_t CellStore::cellCount() const {
  size_t n = 0;
  // Walks every row, so the cost grows with rowCount() as well as with the cells.
  for (const CellRow& cells : rows_) n += cells.size();
  return n;
}

}  // namespace tabrix
