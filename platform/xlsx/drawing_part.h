#pragma once

// The drawing part of a sheet: the model holds its lines; any other shape, picture or chart is
// counted as lost.

#include <string>
#include <string_view>
#include <vector>

#include "platform/spreadsheet.h"
#include "platform/xlsx/sheet_anchor.h"

namespace tabrix::xlsx {

struct DrawnLine {
  CellAnchor from, to;  // offsets in EMU
  LineShape shape;      // its look (name, colour, weight, arrowhead, flips); the position is the anchors'
};

struct DrawingRead {
  std::vector<DrawnLine> lines;
  bool others = false;  // something that is no line
};

// Throws XlsxError when the part is not well-formed.
DrawingRead readDrawing(std::string_view xml, const std::string& partName);

// Adds a line read from a drawing to the sheet, at the place its anchors give.
void addDrawnLine(Worksheet& sheet, const DrawnLine& line);

// The drawing part of a sheet's lines.
std::string drawingXml(const Worksheet& sheet, const std::vector<LineShape>& lines);

}  // namespace tabrix::xlsx
