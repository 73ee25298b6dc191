#pragma once

#include <string>
#include <string_view>

namespace tabrix::xlsx {

// The formula of a cell that shares the formula of another cell `rows` below and `columns` to the
// right: its relative references move by as much ("A1+$B1" -> "A2+$B2"); absolute ones stay.
// References pushed off the sheet become #REF!.
std::string shiftFormula(std::string_view formula, int32_t rows, int32_t columns);

}  // namespace tabrix::xlsx
