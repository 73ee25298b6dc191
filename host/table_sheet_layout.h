#pragma once

// The table sheet: the table reference in A1, the definition block in rows 2 to 7 (one table
// column per worksheet column from A), the rows from row 8. Every command reads and writes
// table data through this layout only; the SQL builders below the sheets read it too.

#include <cstdint>

namespace tabrix {

namespace table_sheet {
inline constexpr int32_t kReferenceRow = 1;
inline constexpr int32_t kNameRow = 2;
inline constexpr int32_t kLogicalNameRow = 3;
inline constexpr int32_t kTypeRow = 4;
inline constexpr int32_t kLengthRow = 5;
inline constexpr int32_t kNullableRow = 6;
inline constexpr int32_t kDefaultRow = 7;
inline constexpr int32_t kFirstDataRow = 8;

inline constexpr const char* kIdentityMark = "(I)";
inline constexpr const char* kPrimaryKeyMark = "(P)";
inline constexpr const char* kForeignKeyMark = "(F)";

// The labels of the definition rows, as notes on column A.
inline constexpr const char* kLogicalNameNote = "論理名を表示";
inline constexpr const char* kLengthNote = "桁数";
inline constexpr const char* kNullableNote = "NULL可否（主キー）";
inline constexpr const char* kDefaultNote = "デフォルト値";
// A result sheet labels the same rows a little differently.
inline constexpr const char* kResultNullableNote = "NULL可否（主キー/外部キー）";
inline constexpr const char* kResultDefaultNote = "省略時値";

inline constexpr const char* kQueryingStatus = "データベースに問い合わせています...";
}  // namespace table_sheet

}  // namespace tabrix
