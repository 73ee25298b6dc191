#pragma once

// Where drawings sit on a sheet: a cell and an offset from its top-left corner, as both the
// drawing part (lines, in EMU) and the legacy drawing of notes (in pixels) place their shapes.

#include <cstdint>

#include "platform/spreadsheet.h"

namespace tabrix::xlsx {

struct CellAnchor {
  int64_t column = 0, columnOffset = 0;  // column counted from 0
  int64_t row = 0, rowOffset = 0;        // row counted from 0
};

// The anchor of a point of the sheet (in points), offsets in `unitsPerPoint`.
CellAnchor anchorAt(const Worksheet& sheet, double x, double y, double unitsPerPoint);

struct SheetPoint {
  double x = 0, y = 0;  // points
};

// The point of an anchor read from a drawing (offsets in EMU), held to the sheet's cells.
SheetPoint pointOfEmuAnchor(const Worksheet& sheet, const CellAnchor& anchor);

}  // namespace tabrix::xlsx
