#pragma once

// The size of a worksheet and of a cell's text, as the spreadsheet host has them: hosts from
// version 12 on (and every .xlsx file) have the large grid, older ones the small one.

#include <cstdint>

namespace tabrix::sheet_limits {

inline constexpr int32_t kMaxRows = 1048576;
inline constexpr int32_t kMaxColumns = 16384;
inline constexpr int32_t kLegacyMaxRows = 65536;
inline constexpr int32_t kLegacyMaxColumns = 256;
inline constexpr int32_t kMaxCellCharacters = 32767;
// The first host version with the large grid.
inline constexpr int kLargeGridVersion = 12;

}  // namespace tabrix::sheet_limits
