#pragma once

// Values longer than a cell holds. The loader cuts them to fit and leaves a note on each such
// cell remembering the text it wrote there; a write-back refuses a cell that still holds exactly
// that text, since writing it would replace the database's whole value with its beginning. Once
// the user types something else into the cell, the note no longer matches and the cell is
// written as any other.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/cell_types.h"

namespace tabrix {

class Worksheet;

// "B9" for row 9, column 2.
std::string cellName(int32_t row, int32_t column);
// The letters of a column: A to Z, AA to ZZ, then AAA to XFD.
std::string columnLetters(int32_t column);

// The cells named in a message: the first `shown` of them joined with "、", then "…他 N 個"
// for the rest.
std::string cellNameList(const std::vector<std::string>& names, size_t shown = 20);

// The note the loader leaves on a cell it wrote `shownText` into, cut from a value of
// `fullCharacters` characters.
CellComment cutValueNote(const std::string& shownText, size_t fullCharacters);

// Whether the cell's note says the loader cut its value, and the cell still shows `shownText`
// as the loader wrote it.
bool holdsCutValue(const Worksheet& sheet, int32_t row, int32_t column, const std::string& shownText);

}  // namespace tabrix
