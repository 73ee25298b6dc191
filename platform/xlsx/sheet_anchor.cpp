/*
 * Converts between points on a sheet and cell anchors. anchorAt finds the cell under a point and
 * the offset into it, scaled by unitsPerPoint. pointOfEmuAnchor does the reverse: it clamps the
 * anchor's cell to the sheet and reads its offsets as EMU.
 */
#include "platform/xlsx/sheet_anchor.h"

#include <algorithm>
#include <cmath>

#include "platform/xlsx/ooxml_names.h"
#include "platform/xlsx/xml_text.h"

namespace tabrix::xlsx {

CellAnchor anchorAt(const Worksheet& sheet, double x, double y, double unitsPerPoint) {
  auto [row, column] = sheet.cellAtPoint(std::max(0.0, x), std::max(0.0, y));
  double dx = std::max(0.0, x - sheet.columnLeft(column));
  double dy = std::max(0.0, y - sheet.rowTop(row));
  // Anchors count from 0 while the sheet counts from 1. With 12700 units per point, an offset of
  // 1.5 points becomes 19050.
  return {column - 1, static_cast<int32_t>(std::lround(dx * unitsPerPoint)), row - 1,
          static_cast<int32_t>(std::lround(dy * unitsPerPoint))};
}

SheetPoint pointOfEmuAnchor(const Worksheet& sheet, const CellAnchor& anchor) {
  // Out-of-range cells are clamped to the sheet, and negative offsets count as 0.
  int32_t column = static_cast<int32_t>(std::clamp<int64_t>(anchor.column, 0, kMaxColumns - 1)) + 1;
  int32_t row = static_cast<int32_t>(std::clamp<int64_t>(anchor.row, 0, kMaxRows - 1)) + 1;
  return {sheet.columnLeft(column) + static_cast<double>(std::max<int64_t>(0, anchor.columnOffset)) / ooxml::kEmuPerPoint,
          sheet.rowTop(row) + static_cast<double>(std::max<int64_t>(0, anchor.rowOffset)) / ooxml::kEmuPerPoint};
}

}  // namespace tabrix::xlsx
