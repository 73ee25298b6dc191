#pragma once

// How a field value becomes what a cell holds.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/cell_types.h"
#include "platform/recordset.h"
#include "sheets/type_rules.h"

namespace tabrix {

// The value as text (empty for null), cut to `maxLength` characters.
std::string toCellText(const DbValue& value, int32_t maxLength);
// "0" put in front (side "LEFT") or behind until the text is `width` long.
std::string padZeros(const std::string& text, int32_t width, std::string_view side);
// The value's bytes read as text (UTF-8, else CP932), cut to `maxLength` characters.
std::string bytesToText(const DbValue& value, int32_t maxLength);
// "0x" and two upper-case hexadecimal digits a byte, the digits cut to `maxLength`.
std::string bytesToHexLiteral(const DbValue& value, int32_t maxLength);

// The cell of a table sheet's data area for a value under a column's rule; `adoType` is the
// field's, `zerofillWidth` the width of row 5 for Zerofill. A text keeps a leading apostrophe.
CellValue tableCellValue(CellRule rule, const DbValue& value, int adoType, int32_t zerofillWidth, int32_t maxLength);

// The characters the text of tableCellValue has before any cut to a maximum length; 0 where
// the rule never cuts.
size_t uncutCharacters(CellRule rule, const DbValue& value);

// The cell of a result sheet: the value with its own type; binary fields give nothing.
CellValue resultCellValue(const DbValue& value, int adoType);

// A text as the cell should keep it: a leading apostrophe would otherwise be taken as the
// host's mark for typed text and vanish, so it gets one more in front.
CellValue exactText(std::string text);

}  // namespace tabrix
