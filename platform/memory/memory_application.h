#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/memory/memory_workbook.h"
#include "platform/spreadsheet.h"

namespace tabrix {

// The in-memory spreadsheet host. The version text decides the sheet limits: before version 12
// a sheet has 65536 rows and 256 columns, from 12 on 1048576 rows and 16384 columns.
class MemoryApplication : public Application {
 public:
  explicit MemoryApplication(std::string version = "12.0");

  std::string version() const override { return version_; }
  int32_t maxRows() const override { return maxRows_; }
  int32_t maxColumns() const override { return maxColumns_; }

  int32_t workbookCount() const override { return static_cast<int32_t>(workbooks_.size()); }
  Workbook& workbook(int32_t index) override;  // HostError 9 when absent
  Workbook* activeWorkbook() override { return active_; }
  void setActiveWorkbook(Workbook& workbook) override;
  // A new book "Book1", "Book2"… with one sheet "Sheet1"; it becomes the active one.
  Workbook& addWorkbook() override;

  bool screenUpdating() const override { return screenUpdating_; }
  void setScreenUpdating(bool on) override { screenUpdating_ = on; }
  std::string statusBar() const override { return statusBar_; }
  void setStatusBar(const std::string& text) override { statusBar_ = text; }

  CommandBars& commandBars() override { return *commandBars_; }

  bool cellEditMode() const override { return cellEditMode_; }
  void setCellEditMode(bool editing) override { cellEditMode_ = editing; }

  intptr_t mainWindowHandle() const override { return kMainWindowHandle; }

  // For MemoryWorkbook::close: the book leaves the list and is destroyed.
  void closeWorkbook(MemoryWorkbook& workbook);

  static constexpr intptr_t kMainWindowHandle = 0x10000;

 private:
  std::string version_;
  int32_t maxRows_;
  int32_t maxColumns_;
  std::vector<std::unique_ptr<MemoryWorkbook>> workbooks_;
  MemoryWorkbook* active_ = nullptr;
  int nextBookNumber_ = 1;
  bool screenUpdating_ = true;
  bool cellEditMode_ = false;
  std::string statusBar_;
  std::unique_ptr<CommandBars> commandBars_;
};

}  // namespace tabrix
