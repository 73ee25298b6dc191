#pragma once

// Reading a worksheet part: its cells into the sheet, with what hangs off it (notes, links and
// lines from its related parts) and, beside the model, what the model does not hold but a save
// can write back.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/spreadsheet.h"
#include "platform/xlsx/package_reader.h"
#include "platform/xlsx/read_budget.h"
#include "platform/xlsx/styles_part.h"
#include "platform/xlsx/xlsx_reader.h"

namespace tabrix::xlsx {

// What reading a worksheet needs of the workbook around it.
struct WorksheetContext {
  const PackageReader& package;
  const StylesPart& styles;
  const std::vector<std::string>& sharedStrings;
  const std::unordered_map<size_t, std::string>& sharedRuns;  // of the shared strings with formatted runs
  ReadBudget& budget;  // of the whole workbook
  PartCarrier& carrier;
};

// Reads the sheet `name` from `part` into `sheet`, whose host holds rows and columns up to
// maxRows and maxColumns. True when the file has it among the selected sheets. Throws XlsxError
// on a bad part.
bool readWorksheet(const WorksheetContext& context, Worksheet& sheet, const std::string& name, const std::string& part,
                   int32_t maxRows, int32_t maxColumns);

// Streams the cells of the sheet `name` from `part` to the sink, and nothing else.
void streamWorksheetCells(const WorksheetContext& context, const std::string& name, const std::string& part,
                          CellSink& sink);

}  // namespace tabrix::xlsx
