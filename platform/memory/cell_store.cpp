#include "platform/memory/cell_store.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace tabrix {

namespace {
uint64_t hashTag(size_t hash) { return static_cast<uint64_t>(hash) & 0xFFFFFFFF00000000ull; }
auto columnLess = [](const StoredCell& cell, int32_t column) { return cell.column < column; };
}  // namespace

std::pair<size_t, size_t> CellStore::span(int32_t r, int32_t firstColumn, int32_t lastColumn) const {
  const CellRow& cells = row(r);
  auto first = std::lower_bound(cells.begin(), cells.end(), firstColumn, columnLess);
  auto end = std::lower_bound(first, cells.end(), lastColumn + 1, columnLess);
  return {static_cast<size_t>(first - cells.begin()), static_cast<size_t>(end - cells.begin())};
}

const StoredCell* CellStore::find(int32_t r, int32_t column) const {
  if (r < 1 || r > rowCount()) return nullptr;
  const CellRow& cells = row(r);
  auto it = std::lower_bound(cells.begin(), cells.end(), column, columnLess);
  return it != cells.end() && it->column == column ? &*it : nullptr;
}

StoredCell* CellStore::find(int32_t r, int32_t column) {
  return const_cast<StoredCell*>(static_cast<const CellStore*>(this)->find(r, column));
}

StoredCell& CellStore::obtain(int32_t r, int32_t column, uint32_t style, size_t rowCells) {
  if (r > rowCount()) rows_.resize(static_cast<size_t>(r));
  CellRow& cells = row(r);
  if (cells.capacity() == 0) cells.reserve(std::max<size_t>(rowCells, 1));
  // Rows are mostly filled left to right: appending is the common case.
  auto it = cells.empty() || cells.back().column < column
                ? cells.end()
                : std::lower_bound(cells.begin(), cells.end(), column, columnLess);
  if (it != cells.end() && it->column == column) return *it;
  if (cells.size() == cells.capacity()) {
    // Grow rows gently: a row of ten cells should not keep room for sixteen.
    size_t index = static_cast<size_t>(it - cells.begin());
    cells.reserve(cells.size() + std::max<size_t>(4, cells.size() / 2));
    it = cells.begin() + static_cast<std::ptrdiff_t>(index);
  }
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
  release(*it);
  cells.erase(it);
  if (r == rowCount()) dropTrailingEmptyRows();
}

CellValue CellStore::value(const StoredCell& cell) const {
  switch (cell.kind) {
    case CellKind::Empty: return std::monostate{};
    case CellKind::Number: return cell.number;
    case CellKind::Boolean: return cell.boolean;
    case CellKind::ShortText:
    case CellKind::LongText: return std::string(text(cell));
  }
  return std::monostate{};
}

std::string_view CellStore::text(const StoredCell& cell) const {
  if (cell.kind == CellKind::ShortText) return {cell.shortText, cell.shortLength};
  if (cell.kind == CellKind::LongText) return longTexts_[cell.longText].text;
  return {};
}

size_t CellStore::findSlot(std::string_view text, size_t hash) const {
  size_t mask = longTextIndex_.size() - 1;
  size_t removed = SIZE_MAX;
  for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    uint64_t entry = longTextIndex_[slot];
    if (entry == 0) return removed != SIZE_MAX ? removed : slot;
    if (entry == kRemovedSlot) {
      if (removed == SIZE_MAX) removed = slot;
      continue;
    }
    if ((entry & 0xFFFFFFFF00000000ull) != hashTag(hash)) continue;
    const LongText& kept = longTexts_[(entry & 0xFFFFFFFFu) - 1];
    if (kept.hash == hash && kept.text == text) return slot;
  }
}

void CellStore::growIndex() {
  size_t live = longTexts_.size() - freeLongTexts_.size();
  size_t size = 64;
  while (size < live * 2 + 2) size *= 2;
  longTextIndex_.assign(size, 0);
  indexUsed_ = 0;
  for (size_t i = 0; i < longTexts_.size(); ++i) {
    if (longTexts_[i].cells == 0) continue;
    size_t slot = longTexts_[i].hash & (size - 1);
    while (longTextIndex_[slot] != 0) slot = (slot + 1) & (size - 1);
    longTextIndex_[slot] = hashTag(longTexts_[i].hash) | (i + 1);
    ++indexUsed_;
  }
}

uint32_t CellStore::keepLongText(std::string_view text) {
  // At most three quarters of the slots in use, so that every search ends at an empty one.
  if ((indexUsed_ + 1) * 4 > longTextIndex_.size() * 3) growIndex();
  size_t hash = std::hash<std::string_view>{}(text);
  size_t slot = findSlot(text, hash);
  uint64_t entry = longTextIndex_[slot];
  if (entry != 0 && entry != kRemovedSlot) {
    auto found = static_cast<uint32_t>((entry & 0xFFFFFFFFu) - 1);
    ++longTexts_[found].cells;
    return found;
  }
  uint32_t index;
  if (!freeLongTexts_.empty()) {
    index = freeLongTexts_.back();
    freeLongTexts_.pop_back();
  } else {
    index = static_cast<uint32_t>(longTexts_.size());
    longTexts_.emplace_back();
  }
  LongText& kept = longTexts_[index];
  kept.text.assign(text);
  kept.hash = hash;
  kept.cells = 1;
  longTextBytes_ += kept.text.size();
  if (entry == 0) ++indexUsed_;
  longTextIndex_[slot] = hashTag(hash) | (index + 1u);
  return index;
}

void CellStore::release(StoredCell& cell) {
  if (cell.kind == CellKind::LongText) {
    LongText& kept = longTexts_[cell.longText];
    if (--kept.cells == 0) {
      longTextIndex_[findSlot(kept.text, kept.hash)] = kRemovedSlot;
      longTextBytes_ -= kept.text.size();
      kept.text = std::string();
      freeLongTexts_.push_back(cell.longText);
    }
  }
  cell.kind = CellKind::Empty;
  cell.number = 0;
}

void CellStore::setValue(StoredCell& cell, const CellValue& value) {
  release(cell);
  if (const auto* number = std::get_if<double>(&value)) {
    cell.kind = CellKind::Number;
    cell.number = *number;
  } else if (const auto* boolean = std::get_if<bool>(&value)) {
    cell.kind = CellKind::Boolean;
    cell.boolean = *boolean;
  } else if (const auto* text = std::get_if<std::string>(&value)) {
    setText(cell, *text);
  }
}

void CellStore::setText(StoredCell& cell, std::string_view text) {
  release(cell);
  if (text.size() <= StoredCell::kShortTextBytes) {
    cell.kind = CellKind::ShortText;
    cell.shortLength = static_cast<uint8_t>(text.size());
    std::memcpy(cell.shortText, text.data(), text.size());
  } else {
    cell.kind = CellKind::LongText;
    cell.longText = keepLongText(text);
  }
}

void CellStore::releaseRow(CellRow& cells) {
  for (StoredCell& cell : cells) release(cell);
}

void CellStore::insertRows(int32_t r, int32_t count) {
  if (r > rowCount()) return;
  rows_.insert(rows_.begin() + (r - 1), static_cast<size_t>(count), CellRow{});
}

void CellStore::deleteRows(int32_t r, int32_t count) {
  if (r > rowCount()) return;
  int32_t end = std::min(rowCount() + 1, r + count);
  for (int32_t i = r; i < end; ++i) releaseRow(row(i));
  rows_.erase(rows_.begin() + (r - 1), rows_.begin() + (end - 1));
  dropTrailingEmptyRows();
}

bool CellStore::anyCellFrom(int32_t r) const {
  for (int32_t i = std::max(r, 1); i <= rowCount(); ++i)
    if (!row(i).empty()) return true;
  return false;
}

void CellStore::dropTrailingEmptyRows() {
  while (!rows_.empty() && rows_.back().empty()) rows_.pop_back();
}

size_t CellStore::cellCount() const {
  size_t n = 0;
  for (const CellRow& cells : rows_) n += cells.size();
  return n;
}

}  // namespace tabrix
