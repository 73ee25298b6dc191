#pragma once

// Moving the rows named by what a sheet keeps as XML text, when rows are inserted or deleted:
// rows from `at` on move by `count`; a negative count deletes rows at .. at-count-1 first.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tabrix::xlsx {

// A list of ranges ("A1:B3 D5"), moved; the ranges whose rows were all deleted are left out.
std::string moveRowsInRefs(std::string_view refs, int32_t at, int32_t count);

// A kept element (merged cells, validation, conditional formats, a filter) with its ranges moved;
// the parts whose ranges were deleted are left out, nullopt when nothing is left. Text whose ranges
// do not move comes back as it was.
std::optional<std::string> moveRowsInElement(const std::string& xml, int32_t at, int32_t count);

// The row of a drawing anchor (counted from 0), moved; one in deleted rows goes to the first row after them.
int64_t moveAnchorRow(int64_t row, int32_t at, int32_t count);

}  // namespace tabrix::xlsx
