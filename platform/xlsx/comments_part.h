#pragma once

// Notes: their text in the comments part, their size and visibility in the legacy (VML) drawing
// that spreadsheets draw them from.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/spreadsheet.h"
#include "platform/xlsx/xml_text.h"

namespace tabrix::xlsx {

// A sheet's notes by cell (row, column), as Worksheet::comments() gives them.
using CellComments = std::vector<std::pair<std::pair<int32_t, int32_t>, CellComment>>;

struct NoteText {
  CellRefParts cell;
  std::string text;
};

// Reads the comments part; throws XlsxError when it is not well-formed or names no cell.
std::vector<NoteText> readComments(std::string_view xml, const std::string& partName);

// A shape of the legacy drawing: a note's box, or something else.
struct NoteShape {
  int32_t row = -1, column = -1;  // counted from 0
  bool visible = false, note = false;
  double width = 0, height = 0;  // points; 0 when not given
};

struct NoteShapes {
  std::vector<NoteShape> shapes;
  bool otherShapes = false;  // shapes that are no notes (form controls)
};

// Reads the legacy drawing into `out`; throws XlsxError when it is not well-formed, leaving in
// `out` the shapes read before the fault.
void readNoteShapes(std::string_view xml, const std::string& partName, NoteShapes& out);

// The comments part of a sheet's notes.
std::string commentsXml(const CellComments& comments);

// The legacy drawing of a sheet's notes; `sheetNumber` keeps the shape ids apart between sheets.
std::string noteShapesXml(const Worksheet& sheet, int sheetNumber, const CellComments& comments);

}  // namespace tabrix::xlsx
