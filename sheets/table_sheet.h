#pragma once

// The table sheet: the table reference in A1, the definition block in rows 2 to 7 (one table
// column per worksheet column from A), the rows from row 8. Every command reads and writes
// table data through this layout only.

#include <cstdint>
#include <string>
#include <vector>

namespace tabrix {

class Worksheet;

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

// The number of table columns: consecutive non-empty cells of row 2 from column A.
int16_t getEndColumn(const Worksheet& wkSheet);
// The column names of row 2 in order, "(I)" removed, up to the first empty cell.
std::vector<std::string> getColumnNameList(const Worksheet& wkSheet);
// The number format of a whole column, in the host's local form; a format the host refuses is
// left unset.
void setNumberFormatLocal(Worksheet& wkSheet, int16_t idx, const std::string& strFormat);

// The marker row 6 shows after the nullability text for a key type of the column query:
// "(P)" for a primary key, "(F)" for a foreign key, empty otherwise.
std::string keyMarker(const std::string& keyType);

}  // namespace tabrix
