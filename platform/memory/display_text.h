#pragma once

#include <string>
#include <string_view>

#include "platform/cell_types.h"

namespace tabrix {

// The text a cell with the number format shows: numbers through the format (number_format.h),
// texts as they are (or through a format's text section), Booleans as TRUE and FALSE.
std::string displayText(const CellValue& value, std::string_view numberFormat = "General");

// Width of a text in character cells: a wide (East Asian full-width) character counts 2, others 1.
// For a text of several lines, the widest line.
int displayWidth(std::string_view text);

// Number of lines of a text (1 for an empty text).
int lineCount(std::string_view text);

}  // namespace tabrix
