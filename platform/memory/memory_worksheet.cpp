/*
 * Holds one sheet's content for the in-memory host. Cells live in a row-indexed cell store, styles
 * are interned in a pool and referred to by index, and formulas, comments, hyperlinks, sizes and
 * row or column formats sit in maps keyed by row or by (row, column). A place's format is its
 * cell's style if it has a cell, else its row's base style, else its column's, else the default. A
 * cell is stored only while it holds a value or formula or differs from that base. Changes to
 * content or layout end in changed(), which drops the cached used range and marks the workbook
 * unsaved; row inserts and deletes shift every row-keyed map together with the cell store and the
 * lines.
 */
#include "platform/memory/memory_worksheet.h"

#include <algorithm>
#include <climits>
#include <span>
#include <string_view>
#include <cmath>
#include <type_traits>
#include <unordered_map>

#include "platform/host_error.h"
#include "platform/memory/display_text.h"
#include "platform/memory/memory_workbook.h"

namespace tabrix {

namespace {

const char* const kApplicationError = "アプリケーション定義またはオブジェクト定義のエラーです。";

// The shared error for places out of range, bad sizes and other refused arguments throughout this
// file.
[[noreturn]] void failApplication() { throw HostError(host_errors::kApplicationDefined, kApplicationError); }

// Moves the row keys of a map for inserted (count > 0) or deleted (count < 0) rows at `row`;
// keys of deleted rows and keys pushed past the last row are dropped.
template <class Map>
void shiftRowKeys(Map& map, int32_t row, int32_t count, int32_t maxRows) {
  using Key = typename Map::key_type;
  // For pair keys, {row, INT32_MIN} sorts before every column of the row, so lower_bound finds the
  // row's first entry whatever its columns.
  Key start;
  if constexpr (std::is_same_v<Key, int32_t>) {
    start = row;
  } else {
    start = Key{row, INT32_MIN};
  }
  std::vector<typename Map::node_type> moved;
  // Every node from the row on is extracted before any is put back, so a shifted key never
  // collides with one that has not moved yet; inserting one row at 5 with keys 5 and 6 would
  // otherwise turn 5 into the existing 6.
  for (auto it = map.lower_bound(start); it != map.end();) moved.push_back(map.extract(it++));
  for (auto& node : moved) {
    int32_t* keyRow;
    if constexpr (std::is_same_v<Key, int32_t>) {
      keyRow = &node.key();
    } else {
      keyRow = &node.key().first;
    }
    // On deletion, keys inside the band are dropped: deleting 2 rows at 5 gives row - count = 7,
    // so keys 5 and 6 go and key 7 becomes 5.
    if (count < 0 && *keyRow < row - count) continue;
    *keyRow += count;
    // On insertion, a key pushed past maxRows is dropped: with 100 rows, inserting 3 at row 5
    // moves 5 to 8 and drops 99, which would become 102.
    if (*keyRow > maxRows) continue;
    map.insert(std::move(node));
  }
}

// Where a position falls among sizes that are mostly a default: the 1-based index of the item
// that contains `offset`, given custom sizes by index.
int32_t indexAtOffset(double offset, double defaultSize, const std::map<int32_t, double>& custom,
                      double (*toPoints)(double), int32_t maxIndex) {
  // A negative offset still lands in the first item.
  if (offset < 0) return 1;
  double position = 0;
  int32_t next = 1;
  // Walks the custom sizes in index order and adds the run of default items before each one. With
  // default 15, custom {3: 30} and offset 40, the run is 30, so position is 30; item 3 spans 30 to
  // 60, so 3 is returned.
  for (const auto& [index, size] : custom) {
    double run = (index - next) * defaultSize;
    if (offset < position + run) break;
    position += run;
    double points = toPoints(size);
    if (offset < position + points) return index;
    position += points;
    next = index + 1;
  }
  // Past the last custom item every item has the default size: with the example above and offset
  // 70, position 60 and next 4 give floor(10 / 15) = 0 steps, so the result is 4. A zero default
  // leaves it at next, and the result is capped at maxIndex.
  double steps = defaultSize > 0 ? std::floor((offset - position) / defaultSize) : 0;
  double index = next + steps;
  return index >= maxIndex ? maxIndex : static_cast<int32_t>(index);
}

double sumBefore(int32_t index, double defaultSize, const std::map<int32_t, double>& custom,
                 double (*toPoints)(double)) {
  // Starts as if every item before index had the default size, then corrects each custom one by
  // its difference; index 5, default 15 and custom {3: 30} give 60 + 15 = 75.
  double total = (index - 1) * defaultSize;
  for (auto it = custom.begin(); it != custom.end() && it->first < index; ++it)
    total += toPoints(it->second) - defaultSize;
  return total;
}

// Lets row heights, already in points, go through the same helpers as column widths.
double pointsAsIs(double points) { return points; }

// Whether typedValue changes the value: a text that is empty or begins with the apostrophe.
bool needsTyping(const CellValue& value) {
  // True for "" and for any text starting with an apostrophe; numbers, booleans and other texts
  // are written untouched.
  const auto* text = std::get_if<std::string>(&value);
  return text && (text->empty() || text->front() == '\'');
}

// What a cell keeps of a value written into it, as the host treats typed input: a leading
// apostrophe marks a text as typed and is not kept; an empty text leaves the cell empty.
CellValue typedValue(const CellValue& value) {
  // "'abc" keeps "abc"; "''x" keeps "'x", since only one mark is removed; "'" alone leaves the
  // cell empty; values that are not text pass through unchanged.
  const auto* text = std::get_if<std::string>(&value);
  if (!text) return value;
  std::string_view kept = *text;
  if (!kept.empty() && kept.front() == '\'') kept.remove_prefix(1);
  if (kept.empty()) return CellValue{};
  return std::string(kept);
}

}  // namespace

double columnWidthToPoints(double characters) {
  // Seven units per character plus 5, rounded to whole units and scaled by 0.75: 10 characters
  // give round(75) * 0.75 = 56.25 points. Zero and negative widths give 0.
  if (characters <= 0) return 0;
  return std::round(characters * 7 + 5) * 0.75;
}

MemoryWorksheet::MemoryWorksheet(MemoryWorkbook& workbook, std::string name)
    : workbook_(workbook), name_(std::move(name)) {}

Workbook& MemoryWorksheet::workbook() { return workbook_; }

int32_t MemoryWorksheet::maxRows() const { return workbook_.maxRows(); }
int32_t MemoryWorksheet::maxColumns() const { return workbook_.maxColumns(); }

void MemoryWorksheet::changed() {
  // usedRange caches its result, so any change to cells must come through here or that cache goes
  // stale.
  usedRange_.reset();
  workbook_.markChanged();
}

void MemoryWorksheet::checkCell(int32_t row, int32_t column) const {
  // Places are 1-based and bounded by the application's limits for its version.
  if (row < 1 || row > maxRows() || column < 1 || column > maxColumns()) failApplication();
}

void MemoryWorksheet::checkRect(const CellRect& rect) const {
  // Checking both corners covers the whole rectangle; an empty or negative size fails first.
  if (rect.rowCount < 1 || rect.columnCount < 1) failApplication();
  checkCell(rect.firstRow, rect.firstColumn);
  checkCell(rect.lastRow(), rect.lastColumn());
}

void MemoryWorksheet::setName(const std::string& name) {
  // The name rules are kept by the workbook, which sees the other sheets.
  workbook_.renameSheet(*this, name);
}

void MemoryWorksheet::setVisible(bool visible) { workbook_.setSheetVisible(*this, visible); }
void MemoryWorksheet::activate() { workbook_.activateSheet(*this); }
void MemoryWorksheet::select(bool replace) { workbook_.selectSheet(*this, replace); }

uint32_t MemoryWorksheet::baseStyleAt(int32_t row, int32_t column) const {
  // A row format wins over a column format where both exist; with neither, the pool's default
  // index is used.
  if (auto it = rowStyles_.find(row); it != rowStyles_.end()) return it->second;
  if (auto it = columnStyles_.find(column); it != columnStyles_.end()) return it->second;
  return StylePool::kDefault;
}

// ---- values

CellValue MemoryWorksheet::value(int32_t row, int32_t column) const {
  checkCell(row, column);
  // A place with no stored cell reads as an empty value.
  const StoredCell* cell = cells_.find(row, column);
  return cell ? cells_.value(*cell) : CellValue{};
}

void MemoryWorksheet::dropIfPlain(int32_t row, int32_t column) {
  const StoredCell* cell = cells_.find(row, column);
  // Removes the cell only when it no longer holds anything of its own, as isPlain decides.
  if (cell && isPlain(row, *cell)) cells_.erase(row, column);
}

void MemoryWorksheet::writeValue(int32_t row, int32_t column, const CellValue& value, size_t rowCells) {
  // An empty value creates no cell; an existing cell is emptied, loses its formula, and is removed
  // if only its base format is left.
  if (isEmpty(value)) {
    StoredCell* cell = cells_.find(row, column);
    if (!cell) return;
    cells_.setValue(*cell, value);
    if (cell->hasFormula) {
      cell->hasFormula = 0;
      formulas_.erase({row, column});
    }
    dropIfPlain(row, column);
    return;
  }
  // rowCells is passed on to obtain as the room a newly started row gets.
  StoredCell& cell = cells_.obtain(row, column, baseStyleAt(row, column), rowCells);
  cells_.setValue(cell, value);
  if (const auto* text = std::get_if<std::string>(&value)) {
    // A text goes through keepTextCell, which also drops a formula; a number or boolean drops it
    // here, so a written value replaces any formula.
    keepTextCell(row, column, cell, *text);
  } else if (cell.hasFormula) {
    cell.hasFormula = 0;
    formulas_.erase({row, column});
  }
}

void MemoryWorksheet::keepTextCell(int32_t row, int32_t column, StoredCell& cell, std::string_view text) {
  if (cell.hasFormula) {
    cell.hasFormula = 0;
    formulas_.erase({row, column});
  }
  // A text of several lines turns the cell's wrapping on, as the host does when such a text is
  // entered: its lines are then shown as lines, not as one run.
  if (text.find('\n') != std::string_view::npos) {
    // Pool entries are shared, so the wrapped copy is interned and the cell moves to that index
    // instead of the shared entry being changed.
    const CellStyle& style = styles_.at(cell.style);
    if (!style.wrapText) {
      CellStyle wrapped = style;
      wrapped.wrapText = true;
      cell.style = styles_.intern(wrapped);
    }
  }
}

void MemoryWorksheet::setValue(int32_t row, int32_t column, const CellValue& value) {
  checkCell(row, column);
  // Most values go in as they are; only a typed text is copied to lose its mark.
  if (needsTyping(value))
    writeValue(row, column, typedValue(value));
  else
    writeValue(row, column, value);
  // Marks the sheet changed even when the value was empty and no cell existed.
  changed();
}

ValueBlock MemoryWorksheet::values(const CellRect& rect) const {
  checkRect(rect);
  ValueBlock block(rect.rowCount, rect.columnCount);
  // A column about to be filled holds no value, though its rows may hold cells for a format:
  // its block is all empty without a visit to a row.
  if (!cells_.anyValueIn(rect.firstColumn, rect.lastColumn())) return block;
  // Rows past the store's last row hold nothing, so the walk stops there.
  int32_t last = std::min(rect.lastRow(), cells_.rowCount());
  for (int32_t r = rect.firstRow; r <= last; ++r) {
    // span gives the range of the row's cells between the two columns, as cells are kept in column
    // order; only cells with a value are copied, so format-only cells stay empty in the block.
    auto [first, end] = cells_.span(r, rect.firstColumn, rect.lastColumn());
    const CellRow& cells = cells_.row(r);
    for (size_t i = first; i < end; ++i)
      if (cells[i].holdsValue())
        block.at(r - rect.firstRow, cells[i].column - rect.firstColumn) = cells_.value(cells[i]);
  }
  return block;
}

void MemoryWorksheet::setValues(int32_t firstRow, int32_t firstColumn, const ValueBlock& block) {
  // An empty block is ignored without a range check.
  if (block.rows < 1 || block.columns < 1) return;
  checkRect({firstRow, firstColumn, block.rows, block.columns});
  // The block's rows are made at once, and a row it starts gets room for the block's columns:
  // filling a column of a million rows then costs one small allocation a row.
  cells_.reserveRows(firstRow + block.rows - 1);
  const auto rowCells = static_cast<size_t>(block.columns);
  // A place's format is its row's, else its column's: with no row formats, each column's once.
  std::vector<uint32_t> columnBase;
  // Only right without row formats, since then a place's base depends on its column alone.
  if (rowStyles_.empty())
    for (int32_t c = 0; c < block.columns; ++c) columnBase.push_back(baseStyleAt(firstRow, firstColumn + c));
  // A text is written from the block as it stands, with no copy: only a leading apostrophe (the
  // mark of typed text) is left out.
  auto keptText = [](const std::string& text) {
    std::string_view kept = text;
    if (!kept.empty() && kept.front() == '\'') kept.remove_prefix(1);
    return kept;
  };
  // The cells go in batches: first the index slots of a batch's longer texts are asked for (see
  // CellStore::prefetchLongText), then its cells are written while those slots arrive.
  constexpr size_t kBatch = 32;
  // A slot is written only for a long text and read only under the same size test, so the other
  // slots are never used.
  uint32_t hashes[kBatch];
  const size_t total = block.values.size();
  // r and c follow block.values in row-major order: in a block of 3 columns, value 4 is at r = 1,
  // c = 1.
  int32_t r = 0, c = 0;
  for (size_t begin = 0; begin < total; begin += kBatch) {
    const size_t end = std::min(total, begin + kBatch);
    for (size_t i = begin; i < end; ++i)
      if (const auto* text = std::get_if<std::string>(&block.values[i]);
          text && keptText(*text).size() > StoredCell::kShortTextBytes)
        hashes[i - begin] = cells_.prefetchLongText(keptText(*text));
    for (size_t i = begin; i < end; ++i) {
      const CellValue& value = block.values[i];
      const int32_t row = firstRow + r, column = firstColumn + c;
      const auto* text = std::get_if<std::string>(&value);
      const std::string_view kept = text ? keptText(*text) : std::string_view();
      // A value that is not text takes the general path; a text that is empty once its mark is
      // removed, such as "'", empties the place.
      if (!text) {
        writeValue(row, column, value, rowCells);
      } else if (kept.empty()) {
        writeValue(row, column, CellValue{}, rowCells);
      } else {
        // A text builds its cell directly, so the block's string is copied once into the store,
        // using the hash from the first pass when the text is long.
        const uint32_t base = columnBase.empty() ? baseStyleAt(row, column) : columnBase[static_cast<size_t>(c)];
        StoredCell& cell = cells_.obtain(row, column, base, rowCells);
        if (kept.size() > StoredCell::kShortTextBytes)
          cells_.setLongText(cell, kept, hashes[i - begin]);
        else
          cells_.setText(cell, kept);
        keepTextCell(row, column, cell, kept);
      }
      if (++c == block.columns) {
        c = 0;
        ++r;
      }
    }
  }
  // Rows reserved above but left without cells are trimmed from the end.
  cells_.dropTrailingEmptyRows();
  changed();
}

std::string MemoryWorksheet::formula(int32_t row, int32_t column) const {
  checkCell(row, column);
  auto it = formulas_.find({row, column});
  return it == formulas_.end() ? std::string() : it->second;
}

void MemoryWorksheet::setFormula(int32_t row, int32_t column, const std::string& formula) {
  checkCell(row, column);
  // A leading '=' is stripped and the rest is stored; "=" alone or "" removes the formula and, if
  // nothing else is left, the cell.
  std::string body = !formula.empty() && formula.front() == '=' ? formula.substr(1) : formula;
  if (body.empty()) {
    if (StoredCell* cell = cells_.find(row, column)) cell->hasFormula = 0;
    formulas_.erase({row, column});
    dropIfPlain(row, column);
  } else {
    // Formulas are kept, not calculated: the cell's value stays empty until a loader sets one.
    StoredCell& cell = cells_.obtain(row, column, baseStyleAt(row, column));
    // Setting a formula also clears the cell's earlier value.
    cells_.setValue(cell, CellValue{});
    cell.hasFormula = 1;
    formulas_[{row, column}] = std::move(body);
  }
  changed();
}

std::string MemoryWorksheet::text(int32_t row, int32_t column) const {
  checkCell(row, column);
  const StoredCell* cell = cells_.find(row, column);
  return cell ? shownText(*cell) : std::string();
}

std::string MemoryWorksheet::shownText(const StoredCell& cell) const {
  // The shown text is the value rendered with the number format of the cell's style.
  return displayText(cells_.value(cell), styles_.at(cell.style).numberFormat);
}

// ---- formats

CellStyle MemoryWorksheet::style(int32_t row, int32_t column) const {
  checkCell(row, column);
  const StoredCell* cell = cells_.find(row, column);
  // A place without a cell reports its row or column base format.
  return styles_.at(cell ? cell->style : baseStyleAt(row, column));
}

void MemoryWorksheet::applyFormat(const CellRect& rect, const std::function<void(CellStyle&)>& change) {
  checkRect(rect);
  // Maps an old style index to its changed one, so each distinct style is copied, changed and
  // interned once however many places share it.
  std::unordered_map<uint32_t, uint32_t> memo;
  // A format every place already has changes nothing, and leaves the workbook unchanged (so a
  // write-back that clears the fill of rows without one does not make the workbook be saved).
  bool altered = false;
  auto changedStyle = [&](uint32_t index) {
    auto [it, fresh] = memo.try_emplace(index, 0);
    if (fresh) {
      CellStyle style = styles_.at(index);
      change(style);
      it->second = styles_.intern(style);
    }
    return it->second;
  };
  // Sets a row or column base format; one that becomes the default is erased, so the maps hold
  // only non-default entries.
  auto assign = [&](std::map<int32_t, uint32_t>& map, int32_t key) {
    auto it = map.find(key);
    const uint32_t current = it == map.end() ? StylePool::kDefault : it->second;
    uint32_t next = changedStyle(current);
    altered = altered || next != current;
    if (next == StylePool::kDefault) {
      if (it != map.end()) map.erase(it);
    } else {
      map[key] = next;
    }
  };
  // If the rect spans every row, the change is kept as column formats; if it spans every column,
  // as row formats; a smaller rect changes only cells.
  bool allRows = coversAllRows(rect);
  bool allColumns = coversAllColumns(rect);
  // Where a row format meets a column format the place needs a cell of its own, so that the
  // change reaches it whichever of the two formats it shows: such places get a cell first.
  auto materialise = [&](int32_t r, int32_t c) {
    // The cell is made at the place's current base before assign changes the base maps, so the
    // update below turns that base into the changed style.
    if (!cells_.find(r, c)) cells_.obtain(r, c, baseStyleAt(r, c));
  };
  // Rows with a row format hide the column format, so their places in the target columns need
  // their own cells before the column entries change.
  if (allRows) {
    for (const auto& [r, index] : rowStyles_)
      for (int32_t c = rect.firstColumn; c <= rect.lastColumn(); ++c) materialise(r, c);
    for (int32_t c = rect.firstColumn; c <= rect.lastColumn(); ++c) assign(columnStyles_, c);
  } else if (allColumns) {
    for (int32_t r = rect.firstRow; r <= rect.lastRow(); ++r)
      for (const auto& [c, index] : columnStyles_) materialise(r, c);
    for (int32_t r = rect.firstRow; r <= rect.lastRow(); ++r) assign(rowStyles_, r);
  }
  // Every existing cell in the rect gets its changed style; the callback's result decides whether
  // the cell is kept, so one left with only its base format is removed.
  cells_.update(rect, [&](int32_t row, StoredCell& cell) {
    const uint32_t next = changedStyle(cell.style);
    altered = altered || next != cell.style;
    cell.style = next;
    return !isPlain(row, cell);
  });
  // For whole rows or columns the base maps now carry the format, so no more cells are needed.
  if (allRows || allColumns) {
    if (altered) changed();
    return;
  }
  // A partial block: places without a cell get one when their format now differs. A row that
  // holds no cell yet is made with room for the block's columns, so that formatting the columns
  // of a table costs one allocation a row, of the size the row then takes.
  const auto rowCells = static_cast<size_t>(rect.columnCount);
  // The format of each column's places that neither a cell nor a row format of their own
  // decides: a block over rows that hold nothing yet (the rows of a table about to be filled) is
  // then laid out row by row, without a search or a look-up a place.
  std::vector<uint32_t> columnBase;
  columnBase.reserve(rowCells);
  for (int32_t c = rect.firstColumn; c <= rect.lastColumn(); ++c) {
    auto it = columnStyles_.find(c);
    columnBase.push_back(it == columnStyles_.end() ? StylePool::kDefault : it->second);
  }
  constexpr uint32_t kNotYet = UINT32_MAX;  // what the column's places become, found at the first
  std::vector<uint32_t> columnNext(rowCells, kNotYet);
  bool rowsReserved = false;
  for (int32_t r = rect.firstRow; r <= rect.lastRow(); ++r) {
    // A row with no cells and no row format shows only column formats, so each place's new style
    // comes from columnNext and cells can be appended in column order without a search; bold on
    // rows 1 to 3 and columns 2 to 4 of an empty sheet gives three cells in each row.
    if ((r > cells_.rowCount() || cells_.row(r).empty()) && !rowStyles_.contains(r)) {
      CellRow* cells = nullptr;
      for (int32_t c = rect.firstColumn; c <= rect.lastColumn(); ++c) {
        const auto i = static_cast<size_t>(c - rect.firstColumn);
        const uint32_t base = columnBase[i];
        if (columnNext[i] == kNotYet) columnNext[i] = changedStyle(base);
        const uint32_t next = columnNext[i];
        // A place whose format does not change gets no cell.
        if (next == base) continue;
        if (!rowsReserved) {
          // The rows of the block are made at once; those left empty go at the end.
          cells_.reserveRows(rect.lastRow());
          rowsReserved = true;
        }
        if (!cells) {
          cells = &cells_.row(r);
          cells->reserve(rowCells);
        }
        StoredCell& added = cells->emplace_back();
        added.column = static_cast<uint16_t>(c);
        added.style = next;
        altered = true;
      }
      continue;
    }
    // Other rows go place by place: update has already handled existing cells, and a missing one
    // is made only when its format changes.
    for (int32_t c = rect.firstColumn; c <= rect.lastColumn(); ++c) {
      if (cells_.find(r, c)) continue;
      uint32_t base = baseStyleAt(r, c);
      uint32_t next = changedStyle(base);
      if (next != base) {
        cells_.obtain(r, c, next, rowCells);
        altered = true;
      }
    }
  }
  // Drops rows reserved for the block that ended up empty.
  cells_.dropTrailingEmptyRows();
  if (altered) changed();
}

void MemoryWorksheet::setNumberFormat(const CellRect& rect, const std::string& format) {
  applyFormat(rect, [&](CellStyle& s) { s.numberFormat = format; });
}
void MemoryWorksheet::setBold(const CellRect& rect, bool bold) {
  applyFormat(rect, [&](CellStyle& s) { s.bold = bold; });
}
void MemoryWorksheet::setFontColorIndex(const CellRect& rect, int index) {
  applyFormat(rect, [&](CellStyle& s) { s.fontColorIndex = index; });
}
void MemoryWorksheet::setInteriorColorIndex(const CellRect& rect, int index) {
  applyFormat(rect, [&](CellStyle& s) {
    s.interiorColorIndex = index;
    // A palette index and an RGB fill exclude each other, so setting one resets the other.
    s.interiorRgb.reset();
  });
}
void MemoryWorksheet::setInteriorRgb(const CellRect& rect, uint32_t rgb) {
  applyFormat(rect, [&](CellStyle& s) {
    // Only the low 24 bits are kept.
    s.interiorRgb = rgb & 0xFFFFFFu;
    s.interiorColorIndex = colour_index::kNone;
  });
}
void MemoryWorksheet::setBorderLineStyle(const CellRect& rect, int lineStyle) {
  applyFormat(rect, [&](CellStyle& s) { s.borderLineStyle = lineStyle; });
}
void MemoryWorksheet::setVerticalAlignment(const CellRect& rect, VerticalAlignment alignment) {
  applyFormat(rect, [&](CellStyle& s) { s.verticalAlignment = alignment; });
}
void MemoryWorksheet::setColumnNumberFormat(int32_t column, const std::string& format) {
  // The rect spans every row of the column.
  setNumberFormat({1, column, maxRows(), 1}, format);
}

std::vector<std::pair<int32_t, CellStyle>> MemoryWorksheet::listStyles(const std::map<int32_t, uint32_t>& styles) const {
  std::vector<std::pair<int32_t, CellStyle>> list;
  // Resolves each stored index to its full style, in key order.
  for (const auto& [key, index] : styles) list.emplace_back(key, styles_.at(index));
  return list;
}

std::vector<std::pair<int32_t, CellStyle>> MemoryWorksheet::columnStyles() const { return listStyles(columnStyles_); }
std::vector<std::pair<int32_t, CellStyle>> MemoryWorksheet::rowStyles() const { return listStyles(rowStyles_); }

void MemoryWorksheet::setBaseStyle(std::map<int32_t, uint32_t>& styles, int32_t key, const CellStyle& style) {
  uint32_t index = styles_.intern(style);
  // The default style is never stored as a base; it is expressed by the key being absent.
  if (index == StylePool::kDefault) {
    styles.erase(key);
  } else {
    styles[key] = index;
  }
  changed();
}

void MemoryWorksheet::setColumnStyle(int32_t column, const CellStyle& style) {
  checkCell(1, column);
  setBaseStyle(columnStyles_, column, style);
  // Cells in the column that now match their base and hold nothing else are removed.
  dropPlainCells({1, column, maxRows(), 1});
}

void MemoryWorksheet::setRowStyle(int32_t row, const CellStyle& style) {
  checkCell(row, 1);
  setBaseStyle(rowStyles_, row, style);
  dropPlainCells({row, 1, 1, maxColumns()});
}

std::vector<std::pair<int32_t, LineLook>> MemoryWorksheet::columnLooks() const {
  return {columnLooks_.begin(), columnLooks_.end()};
}

std::vector<std::pair<int32_t, LineLook>> MemoryWorksheet::rowLooks() const { return {rowLooks_.begin(), rowLooks_.end()}; }

void MemoryWorksheet::setColumnLook(int32_t column, const LineLook& look) {
  checkCell(1, column);
  // A plain look is stored as no entry at all.
  if (look.plain()) columnLooks_.erase(column);
  else columnLooks_[column] = look;
  changed();
}

void MemoryWorksheet::setRowLook(int32_t row, const LineLook& look) {
  checkCell(row, 1);
  if (look.plain()) rowLooks_.erase(row);
  else rowLooks_[row] = look;
  changed();
}

void MemoryWorksheet::dropPlainCells(const CellRect& rect) {
  // update keeps only cells that still differ from their base or hold a value or formula.
  cells_.update(rect, [&](int32_t row, StoredCell& cell) { return !isPlain(row, cell); });
}

bool MemoryWorksheet::isPlain(int32_t row, const StoredCell& cell) const {
  // A plain cell can be dropped with no visible change, since its place would show the same base
  // format and no content.
  return !cell.holdsValue() && !cell.hasFormula && cell.style == baseStyleAt(row, cell.column);
}

// ---- clearing

template <class Map>
void MemoryWorksheet::eraseIn(Map& map, const CellRect& rect) {
  // Keys are (row, column) pairs: the scan starts at the first row's first key, stops past the
  // last row, and skips keys outside the columns.
  for (auto it = map.lower_bound({rect.firstRow, INT32_MIN}); it != map.end() && it->first.first <= rect.lastRow();) {
    if (it->first.second >= rect.firstColumn && it->first.second <= rect.lastColumn()) {
      it = map.erase(it);
    } else {
      ++it;
    }
  }
}

namespace {
void eraseKeys(std::map<int32_t, uint32_t>& map, int32_t first, int32_t last) {
  // Removes the keys from first to last, both included.
  map.erase(map.lower_bound(first), map.upper_bound(last));
}
}  // namespace

void MemoryWorksheet::clear(const CellRect& rect) {
  checkRect(rect);
  // Base formats are erased only when whole columns or rows are cleared; a partial clear leaves
  // them, so cleared places still show row or column formats.
  if (coversAllRows(rect)) eraseKeys(columnStyles_, rect.firstColumn, rect.lastColumn());
  if (coversAllColumns(rect)) eraseKeys(rowStyles_, rect.firstRow, rect.lastRow());
  // Returning false drops every cell in the rect.
  cells_.update(rect, [](int32_t, StoredCell&) { return false; });
  eraseIn(formulas_, rect);
  eraseIn(comments_, rect);
  eraseIn(hyperlinks_, rect);
  changed();
}

void MemoryWorksheet::clearContents(const CellRect& rect) {
  checkRect(rect);
  cells_.update(rect, [&](int32_t row, StoredCell& cell) {
    cells_.setValue(cell, CellValue{});
    cell.hasFormula = 0;
    // A cell stays only if it keeps a format of its own.
    return cell.style != baseStyleAt(row, cell.column);
  });
  eraseIn(formulas_, rect);
  changed();
}

void MemoryWorksheet::clearFormats(const CellRect& rect) {
  checkRect(rect);
  if (coversAllRows(rect)) eraseKeys(columnStyles_, rect.firstColumn, rect.lastColumn());
  if (coversAllColumns(rect)) eraseKeys(rowStyles_, rect.firstRow, rect.lastRow());
  cells_.update(rect, [&](int32_t row, StoredCell& cell) {
    // Each cell goes back to its base format, and cells with content are kept.
    cell.style = baseStyleAt(row, cell.column);
    return cell.holdsValue() || cell.hasFormula;
  });
  changed();
}

// ---- columns and rows

double MemoryWorksheet::columnWidth(int32_t column) const {
  checkCell(1, column);
  auto it = columnWidths_.find(column);
  return it == columnWidths_.end() ? kDefaultColumnWidth : it->second;
}

void MemoryWorksheet::setColumnWidth(int32_t column, double width) {
  checkCell(1, column);
  // Written as a negated range test so that NaN also fails.
  if (!(width >= 0 && width <= kMaxColumnWidth)) failApplication();
  columnWidths_[column] = width;
  changed();
}

void MemoryWorksheet::autoFitColumn(int32_t column) {
  checkCell(1, column);
  int widest = 0;
  // Checks every stored row and takes the widest shown text in display units, capped at
  // kMaxColumnWidth; a column with no values goes back to the default width.
  for (int32_t r = 1; r <= cells_.rowCount(); ++r) {
    const StoredCell* cell = cells_.find(r, column);
    if (cell && cell->holdsValue()) widest = std::max(widest, displayWidth(shownText(*cell)));
  }
  if (widest == 0) {
    columnWidths_.erase(column);
  } else {
    columnWidths_[column] = std::min<double>(widest, kMaxColumnWidth);
  }
  changed();
}

double MemoryWorksheet::rowHeight(int32_t row) const {
  checkCell(row, 1);
  auto it = rowHeights_.find(row);
  return it == rowHeights_.end() ? kDefaultRowHeight : it->second;
}

void MemoryWorksheet::setRowHeight(int32_t row, double height) {
  checkCell(row, 1);
  if (!(height >= 0 && height <= kMaxRowHeight)) failApplication();
  rowHeights_[row] = height;
  changed();
}

void MemoryWorksheet::autoFitRow(int32_t row) {
  checkCell(row, 1);
  int lines = 1;
  // A row past the store's end has no cells and fits to one line.
  if (row <= cells_.rowCount()) {
    for (const StoredCell& cell : cells_.row(row))
      if (cell.holdsValue()) lines = std::max(lines, lineCount(shownText(cell)));
  }
  if (lines == 1) {
    rowHeights_.erase(row);
  } else {
    // Height grows by whole default rows: three shown lines give 3 * kDefaultRowHeight, capped at
    // kMaxRowHeight; one line returns the row to the default.
    rowHeights_[row] = std::min(lines * kDefaultRowHeight, kMaxRowHeight);
  }
  changed();
}

void MemoryWorksheet::insertRows(int32_t row, int32_t count) {
  checkCell(row, 1);
  if (count < 1 || count > maxRows()) failApplication();
  // Rows pushed off the end of the sheet must be empty: the host refuses to lose content.
  int32_t firstLost = maxRows() - count + 1;
  // With 100 rows and 3 inserted, rows 98 to 100 would be pushed past the end; anything stored
  // there stops the insert before any change.
  auto anyKeyFrom = [&](const auto& map) { return map.lower_bound({firstLost, INT32_MIN}) != map.end(); };
  if (cells_.anyCellFrom(firstLost) || anyKeyFrom(formulas_) || anyKeyFrom(comments_) || anyKeyFrom(hyperlinks_))
    throw HostError(host_errors::kApplicationDefined, "空白でないセルをワークシートの外に移動することはできません。");
  // Taken before the shift, because rowTop afterwards sees the moved heights.
  const double top = rowTop(row);
  cells_.insertRows(row, count);
  shiftRowKeys(formulas_, row, count, maxRows());
  shiftRowKeys(comments_, row, count, maxRows());
  shiftRowKeys(hyperlinks_, row, count, maxRows());
  shiftRowKeys(rowHeights_, row, count, maxRows());
  shiftRowKeys(rowStyles_, row, count, maxRows());
  // Lines at or below the insertion point move down by the height of the new rows; bottom equals
  // top, so no point is pulled into a band.
  moveLines(top, top, rowTop(std::min(row + count, maxRows())) - top);
  if (auto extras = fileExtras()) extras->rowsShifted(row, count);
  shiftRowKeys(rowLooks_, row, count, maxRows());
  // The new rows take the formats of the row above, as the host fills them.
  if (row > 1) {
    // Each new row copies the row format of the row above, and that row's cells whose format
    // differs from the new row's base are copied as format-only cells.
    if (auto above = rowStyles_.find(row - 1); above != rowStyles_.end())
      for (int32_t r = row; r < row + count; ++r) rowStyles_[r] = above->second;
    if (row - 1 <= cells_.rowCount()) {
      std::vector<std::pair<int32_t, uint32_t>> formats;
      for (const StoredCell& cell : cells_.row(row - 1))
        if (cell.style != baseStyleAt(row, cell.column)) formats.emplace_back(cell.column, cell.style);
      for (int32_t r = row; r < row + count && !formats.empty(); ++r)
        for (const auto& [column, style] : formats) cells_.obtain(r, column, style);
    }
  }
  changed();
}

void MemoryWorksheet::deleteRows(int32_t row, int32_t count) {
  checkCell(row, 1);
  if (count < 1) failApplication();
  // A count that runs past the sheet is cut to the rows that exist.
  count = std::min(count, maxRows() - row + 1);
  // bottom is the top of the first row kept after the band; when the band reaches the last row it
  // equals top, so lines do not move.
  const double top = rowTop(row), bottom = top + (row + count <= maxRows() ? rowTop(row + count) - top : 0.0);
  // Done before the rows leave, while rowTop still measures the old heights.
  moveLines(top, bottom, top - bottom);
  cells_.deleteRows(row, count);
  shiftRowKeys(formulas_, row, -count, maxRows());
  shiftRowKeys(comments_, row, -count, maxRows());
  shiftRowKeys(hyperlinks_, row, -count, maxRows());
  shiftRowKeys(rowHeights_, row, -count, maxRows());
  shiftRowKeys(rowStyles_, row, -count, maxRows());
  if (auto extras = fileExtras()) extras->rowsShifted(row, -count);
  shiftRowKeys(rowLooks_, row, -count, maxRows());
  changed();
}

// Lines move and size with their cells, as the host's shapes do: a point at or below `bottom`
// moves by `by`; one in the deleted band from `top` to `bottom` goes to its top.
void MemoryWorksheet::moveLines(double top, double bottom, double by) {
  auto move = [&](double& y) {
    // With top 30, bottom 60 and by -30, y = 75 becomes 45, y = 40 inside the band becomes 30, and
    // y = 20 stays.
    if (y >= bottom) y += by;
    else if (y > top) y = top;
  };
  for (auto& line : shapes_) {
    move(line->beginY);
    move(line->endY);
  }
}

// ---- geometry

double MemoryWorksheet::columnLeft(int32_t column) const {
  checkCell(1, column);
  // Sum in points of all columns before it, with custom widths converted from characters.
  return sumBefore(column, columnWidthToPoints(kDefaultColumnWidth), columnWidths_, columnWidthToPoints);
}

double MemoryWorksheet::rowTop(int32_t row) const {
  checkCell(row, 1);
  return sumBefore(row, kDefaultRowHeight, rowHeights_, pointsAsIs);
}

std::pair<int32_t, int32_t> MemoryWorksheet::cellAtPoint(double x, double y) const {
  // A shape's point maps to the row and column that contain it, capped at the last row and column.
  int32_t row = indexAtOffset(y, kDefaultRowHeight, rowHeights_, pointsAsIs, maxRows());
  int32_t column =
      indexAtOffset(x, columnWidthToPoints(kDefaultColumnWidth), columnWidths_, columnWidthToPoints, maxColumns());
  return {row, column};
}

CellRect MemoryWorksheet::usedRange() const {
  // Kept until changed() resets it.
  if (!usedRange_) usedRange_ = findUsedRange();
  return *usedRange_;
}

CellRect MemoryWorksheet::findUsedRange() const {
  int32_t firstRow = 0, lastRow = 0, firstColumn = INT32_MAX, lastColumn = 0;
  // Each row's cells are in column order, so its first and last cells bound its columns; rows with
  // no cells are skipped, and a sheet with no cells gives an empty CellRect.
  for (int32_t r = 1; r <= cells_.rowCount(); ++r) {
    const CellRow& cells = cells_.row(r);
    if (cells.empty()) continue;
    if (firstRow == 0) firstRow = r;
    lastRow = r;
    firstColumn = std::min<int32_t>(firstColumn, cells.front().column);
    lastColumn = std::max<int32_t>(lastColumn, cells.back().column);
  }
  if (firstRow == 0) return CellRect{};
  return CellRect{firstRow, firstColumn, lastRow - firstRow + 1, lastColumn - firstColumn + 1};
}

// ---- notes and hyperlinks

std::optional<CellComment> MemoryWorksheet::comment(int32_t row, int32_t column) const {
  checkCell(row, column);
  auto it = comments_.find({row, column});
  if (it == comments_.end()) return std::nullopt;
  return it->second;
}

void MemoryWorksheet::setComment(int32_t row, int32_t column, const CellComment& comment) {
  checkCell(row, column);
  // Replaces any note already at the place.
  comments_[{row, column}] = comment;
  changed();
}

void MemoryWorksheet::deleteComment(int32_t row, int32_t column) {
  checkCell(row, column);
  // Removing a note that is not there changes nothing and leaves the book saved.
  if (comments_.erase({row, column})) changed();
}

std::optional<Hyperlink> MemoryWorksheet::hyperlink(int32_t row, int32_t column) const {
  checkCell(row, column);
  auto it = hyperlinks_.find({row, column});
  if (it == hyperlinks_.end()) return std::nullopt;
  return it->second;
}

void MemoryWorksheet::addHyperlink(int32_t row, int32_t column, const Hyperlink& link) {
  checkCell(row, column);
  hyperlinks_[{row, column}] = link;
  // The anchor cell shows the link's text, as the host writes it there.
  if (!link.text.empty()) writeValue(row, column, link.text);
  changed();
}

// ---- copy

void MemoryWorksheet::copyTo(const CellRect& source, Worksheet& destination, int32_t row, int32_t column) {
  checkRect(source);
  CellRect target{row, column, source.rowCount, source.columnCount};
  // Only the destination's corners are checked here, against this sheet's limits.
  if (target.firstRow < 1 || target.firstColumn < 1 || target.lastRow() > maxRows() ||
      target.lastColumn() > maxColumns())
    failApplication();
  // Taken first, so that a copy onto an overlapping place reads the original cells.
  struct Taken {
    int32_t row, column;
    CellData data;
  };
  std::vector<Taken> taken;
  int32_t last = std::min(source.lastRow(), cells_.rowCount());
  for (int32_t r = source.firstRow; r <= last; ++r) {
    auto [first, end] = cells_.span(r, source.firstColumn, source.lastColumn());
    const CellRow& cells = cells_.row(r);
    for (size_t i = first; i < end; ++i) {
      const StoredCell& cell = cells[i];
      CellData data{cells_.value(cell), styles_.at(cell.style), {}};
      // The formula is stored apart from the cell and joined back into CellData here.
      if (cell.hasFormula) data.formula = formulas_.at({r, cell.column});
      taken.push_back({r - source.firstRow, cell.column - source.firstColumn, std::move(data)});
    }
  }
  // Collects the entries of a (row, column) map inside source, with places made relative to its
  // top-left corner.
  auto within = [&](const auto& map) {
    std::vector<std::pair<CellKey, typename std::decay_t<decltype(map)>::mapped_type>> items;
    for (auto it = map.lower_bound({source.firstRow, INT32_MIN}); it != map.end() && it->first.first <= source.lastRow();
         ++it)
      if (source.contains(it->first.first, it->first.second))
        items.push_back({{it->first.first - source.firstRow, it->first.second - source.firstColumn}, it->second});
    return items;
  };
  auto notes = within(comments_);
  auto links = within(hyperlinks_);

  // The target is emptied first; links go in before cells so that copied cell data replaces any
  // link text written into anchor cells, and notes come last.
  destination.clear(target);
  for (const auto& [place, link] : links) destination.addHyperlink(row + place.first, column + place.second, link);
  for (const auto& item : taken) destination.setCell(row + item.row, column + item.column, item.data);
  for (const auto& [place, note] : notes) destination.setComment(row + place.first, column + place.second, note);
}

// ---- shapes

std::vector<LineShape> MemoryWorksheet::shapes() const {
  std::vector<LineShape> all;
  all.reserve(shapes_.size());
  for (const auto& s : shapes_) all.push_back(*s);
  return all;
}

LineShape& MemoryWorksheet::addLine(double beginX, double beginY, double endX, double endY) {
  auto line = std::make_unique<LineShape>();
  do {
    // Numbers are not reused and names already taken are skipped, so each new line gets a name of
    // its own.
    line->name = "Line " + std::to_string(nextShapeNumber_++);
  } while (shape(line->name));
  line->beginX = beginX;
  line->beginY = beginY;
  line->endX = endX;
  line->endY = endY;
  // The flips record that the end lies left of or above the beginning.
  line->horizontalFlip = endX < beginX;
  line->verticalFlip = endY < beginY;
  shapes_.push_back(std::move(line));
  changed();
  return *shapes_.back();
}

LineShape* MemoryWorksheet::shape(const std::string& name) {
  for (auto& s : shapes_)
    if (s->name == name) return s.get();
  return nullptr;
}

void MemoryWorksheet::deleteShape(const std::string& name) {
  auto it = std::find_if(shapes_.begin(), shapes_.end(), [&](const auto& s) { return s->name == name; });
  if (it == shapes_.end())
    throw HostError(host_errors::kSubscriptOutOfRange, "指定した名前のアイテムが見つかりませんでした。");
  shapes_.erase(it);
  // A deleted shape also leaves the shape selection.
  std::erase(selectedShapes_, name);
  changed();
}

void MemoryWorksheet::selectShapes(const std::vector<std::string>& names) {
  // All names are checked before the selection is replaced, so a missing name leaves the old
  // selection as it was.
  for (const auto& name : names)
    if (!shape(name)) throw HostError(host_errors::kSubscriptOutOfRange, "指定した名前のアイテムが見つかりませんでした。");
  selectedShapes_ = names;
}

std::pair<int32_t, int32_t> MemoryWorksheet::topLeftCell(const LineShape& s) const {
  // Takes the smaller coordinates, whichever end they come from.
  return cellAtPoint(std::min(s.beginX, s.endX), std::min(s.beginY, s.endY));
}

std::pair<int32_t, int32_t> MemoryWorksheet::bottomRightCell(const LineShape& s) const {
  return cellAtPoint(std::max(s.beginX, s.endX), std::max(s.beginY, s.endY));
}

// ---- selection

void MemoryWorksheet::setSelection(const std::vector<CellRect>& areas) {
  // An empty selection is refused, and every area is checked before any is stored.
  if (areas.empty()) failApplication();
  for (const CellRect& area : areas) checkRect(area);
  selection_ = areas;
}

// ---- persistence

void MemoryWorksheet::forEachCell(
    const std::function<void(int32_t row, int32_t column, const CellData&)>& visit) const {
  forEachCellInRows(1, cells_.rowCount(), visit);
}

void MemoryWorksheet::forEachCellInRows(
    int32_t firstRow, int32_t lastRow,
    const std::function<void(int32_t row, int32_t column, const CellData&)>& visit) const {
  // One CellData is reused for all cells, so visit gets a reference whose contents change on the
  // next call and must copy whatever it keeps.
  CellData data;
  // Neighbouring cells mostly share a format: it is copied only when it changes.
  uint32_t style = StylePool::kDefault;
  data.style = styles_.at(style);
  // The rows are clamped to 1 and to the last stored row.
  for (int32_t r = std::max(firstRow, 1), last = std::min(lastRow, cells_.rowCount()); r <= last; ++r) {
    for (const StoredCell& cell : cells_.row(r)) {
      cells_.valueInto(cell, data.value);
      if (cell.style != style) {
        style = cell.style;
        data.style = styles_.at(style);
      }
      if (cell.hasFormula) {
        data.formula = formulas_.at({r, cell.column});
      } else if (!data.formula.empty()) {
        data.formula.clear();
      }
      visit(r, cell.column, data);
    }
  }
}

void MemoryWorksheet::forEachCellViewInRows(
    int32_t firstRow, int32_t lastRow,
    const std::function<void(int32_t row, int32_t column, const CellView&)>& visit) const {
  for (int32_t r = std::max(firstRow, 1), last = std::min(lastRow, cells_.rowCount()); r <= last; ++r) {
    for (const StoredCell& cell : cells_.row(r)) {
      // A fresh view for each cell; its style pointer and formula view point into this sheet's
      // storage rather than into copies.
      CellView view;
      switch (cell.kind) {
        case CellKind::Empty: break;
        case CellKind::Number:
          view.kind = CellView::Kind::Number;
          view.number = cell.number;
          break;
        case CellKind::Boolean:
          view.kind = CellView::Kind::Boolean;
          view.boolean = cell.boolean;
          break;
        case CellKind::ShortText:
        case CellKind::LongText:
          view.kind = CellView::Kind::Text;
          view.text = cells_.text(cell);
          break;
      }
      view.style = &styles_.at(cell.style);
      view.formula = cell.hasFormula ? std::string_view(formulas_.at({r, cell.column})) : std::string_view();
      visit(r, cell.column, view);
    }
  }
}

void MemoryWorksheet::setCell(int32_t row, int32_t column, const CellData& data) {
  checkCell(row, column);
  uint32_t style = styles_.intern(data.style);
  // A place that would hold nothing and shows its base format keeps no cell.
  if (isEmpty(data.value) && data.formula.empty() && style == baseStyleAt(row, column)) {
    cells_.erase(row, column);
    formulas_.erase({row, column});
  } else {
    StoredCell& cell = cells_.obtain(row, column, style);
    // obtain may return an existing cell with another style, so the style is set again.
    cell.style = style;
    cells_.setValue(cell, data.value);
    cell.hasFormula = data.formula.empty() ? 0 : 1;
    if (data.formula.empty()) {
      formulas_.erase({row, column});
    } else {
      formulas_[{row, column}] = data.formula;
    }
  }
  changed();
}

void MemoryWorksheet::setRowCells(int32_t row, std::span<const ColumnCell> cells) {
  if (cells.empty()) return;
  checkCell(row, cells.front().column);
  checkCell(row, cells.back().column);
  // The fast path needs an empty row and strictly rising columns; anything else goes cell by cell
  // through setCell.
  const bool fresh = row > cells_.rowCount() || cells_.row(row).empty();
  bool rising = true;
  for (size_t i = 1; i < cells.size() && rising; ++i) rising = cells[i - 1].column < cells[i].column;
  if (!fresh || !rising) {
    for (const ColumnCell& cell : cells) setCell(row, cell.column, cell.data);
    return;
  }
  // A row that holds nothing yet, given in column order: its cells go into one allocation of
  // the size it needs.
  CellRow& stored = cells_.rowForFill(row);
  stored.reserve(cells.size());
  for (const ColumnCell& cell : cells) {
    const CellData& data = cell.data;
    const uint32_t style = styles_.intern(data.style);
    // Cells that would be plain are skipped, just as setCell would not store them.
    if (isEmpty(data.value) && data.formula.empty() && style == baseStyleAt(row, cell.column)) continue;
    StoredCell& added = stored.emplace_back();
    added.column = static_cast<uint16_t>(cell.column);
    added.style = style;
    cells_.setValue(added, data.value);
    if (!data.formula.empty()) {
      added.hasFormula = 1;
      formulas_[{row, cell.column}] = data.formula;
    }
  }
  // If every cell was skipped, the row made by rowForFill may be left empty at the end and is
  // trimmed.
  if (stored.empty()) cells_.dropTrailingEmptyRows();
  changed();
}

std::vector<std::pair<int32_t, double>> MemoryWorksheet::customColumnWidths() const {
  // Only explicitly set widths, in column order.
  return {columnWidths_.begin(), columnWidths_.end()};
}

std::vector<std::pair<int32_t, double>> MemoryWorksheet::customRowHeights() const {
  return {rowHeights_.begin(), rowHeights_.end()};
}

std::vector<std::pair<std::pair<int32_t, int32_t>, CellComment>> MemoryWorksheet::comments() const {
  return {comments_.begin(), comments_.end()};
}

std::vector<std::pair<std::pair<int32_t, int32_t>, Hyperlink>> MemoryWorksheet::hyperlinks() const {
  return {hyperlinks_.begin(), hyperlinks_.end()};
}

}  // namespace tabrix
