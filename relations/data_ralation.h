#pragma once

// The relation sheet "データ関係": one block per table sheet (the table reference and the
// definition rows, then sample rows), and relations as line shapes drawn from a referenced
// column's header cell to a referring column's header cell. The relation definition sheet
// "データ関係定義" lists the same relations as rows. Every command of the relations reads the
// sheet through these operations.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/orv_common.h"
#include "platform/cell_types.h"

namespace tabrix {

class RandomSource;
class Workbook;
class Worksheet;

namespace relation_sheet {
// Offsets from a block's start row T.
inline constexpr int32_t kHeaderOffset = 1;     // column names
inline constexpr int32_t kLogicalOffset = 2;    // logical names
inline constexpr int32_t kTypeOffset = 3;       // data types
inline constexpr int32_t kLengthOffset = 4;     // lengths
inline constexpr int32_t kNullableOffset = 5;   // nullability with "(P)"/"(F)"
inline constexpr int32_t kFirstDataOffset = 7;  // the first data row
inline constexpr int32_t kGatheredRows = 9;     // the rows of a table sheet a block copies
inline constexpr const char* kTableTag = "TABLE=";
inline constexpr double kFirstColumnWidth = 20;
}  // namespace relation_sheet

// A table or column name as names are compared: blanks cut from both ends, upper-cased.
std::string comparableName(std::string_view text);

// The rows of the sheet in use: the last used row (0 for an empty sheet).
int32_t usedRowCount(const Worksheet& sheet);
int32_t usedColumnCount(const Worksheet& sheet);

// Block start rows in ascending order; a single 0 when there is none.
std::vector<int32_t> getTableBlockRows(const Worksheet& sheet);
CellPos getHeaderCell(const CellPos& cell, const std::vector<int32_t>& blockRows);
// Zero-based index of the block holding the cell; 0 when none (blockOf tells the two apart).
int16_t getBlockIndex(const CellPos& cell, const std::vector<int32_t>& blockRows);
// The same, with -1 for a cell above the first block.
int blockOf(const CellPos& cell, const std::vector<int32_t>& blockRows);

// 1 no flip, 2 vertical only, 3 both, 4 horizontal only.
int getLineFlipState(const LineShape& line);
CellPos getLineStartCell(const Worksheet& sheet, const LineShape& line);
CellPos getLineEndCell(const Worksheet& sheet, const LineShape& line);
bool hasLineEndAt(const CellPos& cell, const std::vector<int32_t>& blockRows, const Worksheet& sheet);
bool hasLineStartAt(const CellPos& cell, const std::vector<int32_t>& blockRows, const Worksheet& sheet);

// A block's table name: its column-A text without "TABLE=".
std::string blockTableName(const Worksheet& sheet, int32_t blockRow);
// The header cell of that column in the first block of that table (names compared upper-cased);
// (0, 0) when not found.
CellPos findColumnCell(const std::string& tableName, const std::string& columnName,
                       const std::vector<int32_t>& blockRows, const Worksheet& sheet);
// The header cells of a block are read from column 1 to the first empty one.
int32_t blockColumnCount(const Worksheet& sheet, int32_t blockRow);
// Names of the header cells whose block marks them "(P)".
std::vector<std::string> getKeyColumnNames(const std::vector<int32_t>& blockRows, const Worksheet& sheet);
bool containsName(const std::string& name, const std::vector<std::string>& names);
// Whether the column is marked "(P)" in its own block.
bool isKeyColumn(const Worksheet& sheet, int32_t blockRow, int32_t column);
// The first table sheet whose A1 is the table of `tableText` ("TABLE=" removed, trimmed, upper-cased).
std::string getSheetNameByTable(const std::string& tableText, Workbook& workbook);
void deleteRelationLines(Worksheet& sheet);

// A relation as a line shape gives it: header cells of its start and end.
struct Relation {
  std::string lineName;
  CellPos start;
  CellPos end;
};
// Every line of the sheet whose two ends lie on header cells of blocks, in shape order.
std::vector<Relation> readRelations(const Worksheet& sheet, const std::vector<int32_t>& blockRows);
// "START.COLUMN → END.COLUMN" for a relation.
std::string describeRelation(const Worksheet& sheet, const Relation& relation);

// Draws a relation line from one header cell to another, with its colour and its place inside
// the two cells drawn from `random`.
LineShape& drawRelationLine(Worksheet& sheet, const CellPos& from, const CellPos& to, RandomSource& random);

// The sub-address of a link to A1 of a sheet, its name quoted so that a name like a cell
// ("T1") still names the sheet.
std::string sheetLinkAddress(const std::string& sheetName);

}  // namespace tabrix
