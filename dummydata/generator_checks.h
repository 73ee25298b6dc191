#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dummydata/cls_data_defination.h"

namespace tabrix {

// Refusals of grid inputs that the generators cannot honour, checked with the other grid checks
// before anything is written: a serial whose prefix leaves no room for its number, or whose
// counter outgrows the digits; an age, height or weight range that is not one; an address range
// with parts above 255 or its ends reversed. `row` is the grid row (1-based) named in the
// message, `count` the number of rows to be made. None when the inputs are fine.
std::optional<std::string> checkGeneratorInputs(int32_t row, CreateTypes type, std::string_view value,
                                                std::string_view bits, std::string_view interval, int64_t count);

}  // namespace tabrix
