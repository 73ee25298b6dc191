/*
 * Formats a table sheet's ranges through the worksheet it holds since construction, setting each
 * attribute once over the whole range.
 */
#include "sheets/sheet_formatter.h"

#include "platform/spreadsheet.h"

namespace tabrix {

namespace {
constexpr double kDefinitionColumnWidth = 20;
}  // namespace

void SheetFormatter::setMetaDataFormat(const CellRect& metaRange) {
  sheet_.setBorderLineStyle(metaRange, line_style::kContinuous);
  sheet_.setInteriorColorIndex(metaRange, colour_index::kGrey);
  sheet_.setNumberFormat(metaRange, "@");
  // Widths and row fits run over the range's inclusive bounds, and the rows are fitted after every
  // column width is set.
  for (int32_t column = metaRange.firstColumn; column <= metaRange.lastColumn(); ++column)
    sheet_.setColumnWidth(column, kDefinitionColumnWidth);
  for (int32_t row = metaRange.firstRow; row <= metaRange.lastRow(); ++row) sheet_.autoFitRow(row);
}

void SheetFormatter::setDataFormat(const CellRect& dataRange) {
  sheet_.setBorderLineStyle(dataRange, line_style::kContinuous);
}

}  // namespace tabrix
