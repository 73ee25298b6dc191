/*
 * Keeps the host's open workbooks in creation order, tracks which one is active, and sets the
 * sheet limits once from the leading number of the version text. Workbooks are owned here through
 * unique pointers. addWorkbook appends a new book and activates it. closeWorkbook, reached from a
 * workbook's own close, removes and destroys the book and hands activity to the last book left.
 */
#include "platform/memory/memory_application.h"

#include <algorithm>
#include <cstdlib>

#include "platform/host_error.h"
#include "platform/sheet_limits.h"

namespace tabrix {

MemoryApplication::MemoryApplication(std::string version)
    : version_(std::move(version)), commandBars_(CommandBars::withHostDefaults()) {
  // strtod reads only the leading number of the text, so "12.0" compares as 12 and "abc" as 0.
  bool large = std::strtod(version_.c_str(), nullptr) >= sheet_limits::kLargeGridVersion;
  maxRows_ = large ? sheet_limits::kMaxRows : sheet_limits::kLegacyMaxRows;
  maxColumns_ = large ? sheet_limits::kMaxColumns : sheet_limits::kLegacyMaxColumns;
}

// Indexes are 1-based, so index 1 maps to workbooks_[0]; zero, negatives and anything past the
// count throw.
Workbook& MemoryApplication::workbook(int32_t index) {
  if (index < 1 || index > workbookCount())
    throw HostError(host_errors::kSubscriptOutOfRange, "インデックスが有効範囲にありません。");
  return *workbooks_[static_cast<size_t>(index - 1)];
}

void MemoryApplication::setActiveWorkbook(Workbook& workbook) {
  for (auto& book : workbooks_) {
    if (book.get() == &workbook) {
      active_ = book.get();
      return;
    }
  }
  throw HostError(host_errors::kSubscriptOutOfRange, "インデックスが有効範囲にありません。");
}

Workbook& MemoryApplication::addWorkbook() {
  workbooks_.push_back(std::make_unique<MemoryWorkbook>(*this, "Book" + std::to_string(nextBookNumber_++)));
  active_ = workbooks_.back().get();
  return *active_;
}

void MemoryApplication::closeWorkbook(MemoryWorkbook& workbook) {
  auto it = std::find_if(workbooks_.begin(), workbooks_.end(), [&](const auto& b) { return b.get() == &workbook; });
  if (it == workbooks_.end()) return;
  // The owner is moved out before erase, so the workbook stays alive until this call returns,
  // after active_ has been repaired.
  auto closing = std::move(*it);
  workbooks_.erase(it);
  if (active_ == &workbook) active_ = workbooks_.empty() ? nullptr : workbooks_.back().get();
}

}  // namespace tabrix
