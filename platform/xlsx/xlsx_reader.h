#pragma once

// Reading .xlsx files without building a workbook (bulk reading, benchmarks) and from memory
// (the fuzz target). openWorkbook in xlsx_file.h is the usual way in. Both report failures as
// the entry points of xlsx_file.h do.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/spreadsheet.h"
#include "platform/xlsx/xlsx_file.h"

namespace tabrix::xlsx {

class CellSink {
 public:
  virtual ~CellSink() = default;
  virtual void sheet(const std::string& name) = 0;  // the cells that follow belong to it
  virtual void cell(int32_t row, int32_t column, const CellData& data) = 0;
};

// Streams every cell of every worksheet, in order, to the sink. A bad file ends the reading with
// the result's error (the sink may have had some cells by then).
XlsxResult readWorkbookCells(const std::string& path, CellSink& sink, const OpenOptions& options = {});

// openWorkbook for a file held in memory; `name` stands for the file in messages.
OpenResult openWorkbookFromMemory(Application& application, const void* data, size_t size, const std::string& name,
                                  const OpenOptions& options = {});

}  // namespace tabrix::xlsx
