#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/memory/memory_worksheet.h"
#include "platform/spreadsheet.h"

namespace tabrix {

class MemoryApplication;

// A workbook of the in-memory host: its sheets in order, the active and the selected sheets,
// and whether it holds unsaved changes.
class MemoryWorkbook : public Workbook {
 public:
  MemoryWorkbook(MemoryApplication& application, std::string name);

  Application& application() override;
  std::string name() const override { return name_; }
  std::string path() const override { return path_; }
  // Also names the workbook after the file, as the host does once a book is saved or opened.
  void setPath(const std::string& path) override;

  int32_t sheetCount() const override { return static_cast<int32_t>(sheets_.size()); }
  Worksheet& sheet(int32_t index) override;
  // Sheet names are matched ignoring letter case, as the host matches them.
  Worksheet& sheet(const std::string& name) override;
  Worksheet* findSheet(const std::string& name) override;
  Worksheet& addSheet(Worksheet* after = nullptr, const std::string& name = {}) override;
  void deleteSheet(Worksheet& sheet) override;
  void moveSheet(Worksheet& sheet, int32_t newIndex) override;

  Worksheet& activeSheet() override { return *active_; }
  void setActiveSheet(Worksheet& sheet) override;
  std::vector<Worksheet*> selectedSheets() override;
  void setSelectedSheets(const std::vector<Worksheet*>& sheets) override;

  bool saved() const override { return saved_; }
  void setSaved(bool saved) override { saved_ = saved; }
  void close() override;

  // For the sheets.
  int32_t maxRows() const;
  int32_t maxColumns() const;
  void markChanged() { saved_ = false; }
  void renameSheet(MemoryWorksheet& sheet, const std::string& name);
  void setSheetVisible(MemoryWorksheet& sheet, bool visible);
  void activateSheet(MemoryWorksheet& sheet);
  void selectSheet(MemoryWorksheet& sheet, bool replace);

 private:
  MemoryWorksheet& own(Worksheet& sheet);
  size_t indexOf(const MemoryWorksheet& sheet) const;
  // HostError 1004 when `name` cannot name a sheet of this book; `self` is the sheet being renamed.
  void checkSheetName(const std::string& name, const MemoryWorksheet* self) const;
  std::string nextSheetName();

  MemoryApplication& application_;
  std::string name_;
  std::string path_;
  std::vector<std::unique_ptr<MemoryWorksheet>> sheets_;
  MemoryWorksheet* active_ = nullptr;
  std::vector<MemoryWorksheet*> selected_;
  bool saved_ = true;
  int nextSheetNumber_ = 1;
};

}  // namespace tabrix
