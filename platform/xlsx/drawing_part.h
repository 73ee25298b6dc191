#pragma once

// The drawing part of a sheet: the model holds its lines; every other object (a picture, chart,
// shape, group, ...) is kept as XML text, anchored where it was, and written back beside the lines.

#include <string>
#include <string_view>
#include <vector>

#include "platform/spreadsheet.h"
#include "platform/xlsx/sheet_anchor.h"
#include "platform/xlsx/xlsx_extras.h"

namespace tabrix::xlsx {

struct DrawnLine {
  CellAnchor from, to;  // offsets in EMU
  LineShape shape;      // its look (name, colour, weight, arrowhead, flips); the position is the anchors'
};

struct DrawingRead {
  std::vector<DrawnLine> lines;
  std::vector<KeptAnchor> others;  // everything that is no line
  std::string namespaces;          // of the part's root, which the kept objects may use
};

// Throws XlsxError when the part is not well-formed.
DrawingRead readDrawing(std::string_view xml, const std::string& partName);

// Adds a line read from a drawing to the sheet, at the place its anchors give.
void addDrawnLine(Worksheet& sheet, const DrawnLine& line);

// The drawing part of a sheet: the objects kept of the opened file (null: none), then its lines.
std::string drawingXml(const Worksheet& sheet, const std::vector<LineShape>& lines, const SheetExtras* kept);

}  // namespace tabrix::xlsx
