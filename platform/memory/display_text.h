#pragma once

#include <string>
#include <string_view>

#include "platform/cell_types.h"

namespace tabrix {

// The text a cell shows. Texts as they are; numbers plainly (integers without a decimal point,
// others in their shortest form that reads back to the same number), whatever the number format;
// Booleans as TRUE and FALSE.
std::string displayText(const CellValue& value);

// Width of a text in character cells: a wide (East Asian full-width) character counts 2, others 1.
// For a text of several lines, the widest line.
int displayWidth(std::string_view text);

// Number of lines of a text (1 for an empty text).
int lineCount(std::string_view text);

}  // namespace tabrix
