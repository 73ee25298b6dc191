/*
 * Finds the table blocks on a relation sheet and maps between cells and their block headers, so
 * the lines drawn between header cells can be read back, drawn and described as relations.
 * getTableBlockRows gives the ascending block start rows that most other functions take as
 * `blockRows`. blockOf, getHeaderCell and lineCells turn any cell or line end into the header cell
 * of the block above it. readRelations, hasLineEndAt and hasLineStartAt compare those header
 * cells. A position with row or column 0 stands for no cell throughout.
 */
#include "relations/data_ralation.h"

#include <algorithm>
#include <cmath>

#include "dialects/sql_literals.h"
#include "host/random_source.h"
#include "host/session_rules.h"
#include "host/table_sheet_layout.h"
#include "platform/spreadsheet.h"
#include "platform/text_encoding.h"

namespace tabrix {

namespace {



// Removes every occurrence of the tag, matched without regard to letter case; the text is
// upper-cased again after each erase so the found position matches the shortened text.
std::string withoutTableTag(std::string text) {
  const std::string tag = relation_sheet::kTableTag;
  for (size_t at = toUpperAscii(text).find(tag); at != std::string::npos; at = toUpperAscii(text).find(tag))
    text.erase(at, tag.size());
  return text;
}

// Row or column 0 is how getHeaderCell and findColumnCell report that there is no cell.
bool isZero(const CellPos& cell) { return cell.row == 0 || cell.column == 0; }

}  // namespace

std::string comparableName(std::string_view text) { return toUpperAscii(trimBlanks(text)); }

int32_t usedRowCount(const Worksheet& sheet) {
  const CellRect used = sheet.usedRange();
  // An empty sheet still reports A1 as its used range.
  if (used.rowCount == 1 && used.columnCount == 1 && used.firstRow == 1 && isEmpty(sheet.value(1, 1))) return 0;
  // Otherwise the last used row, counted from row 1, so rows above the used range count too.
  return used.lastRow();
}

int32_t usedColumnCount(const Worksheet& sheet) { return usedRowCount(sheet) == 0 ? 0 : sheet.usedRange().lastColumn(); }

std::vector<int32_t> getTableBlockRows(const Worksheet& sheet) {
  std::vector<int32_t> rows;
  const int32_t last = usedRowCount(sheet);
  for (int32_t row = 1; row <= last; ++row)
    if (toUpperAscii(sheet.text(row, 1)).find(relation_sheet::kTableTag) != std::string::npos) rows.push_back(row);
  // With no block, a single 0 keeps the list non-empty; callers skip a start row of 0.
  if (rows.empty()) rows.push_back(0);
  return rows;
}

// Index of the last block starting at or above the cell's row, which is the nearest one because
// the rows ascend; with blocks {3, 20}, row 25 gives 1, row 10 gives 0 and row 2 gives -1.
int blockOf(const CellPos& cell, const std::vector<int32_t>& blockRows) {
  int found = -1;
  for (size_t i = 0; i < blockRows.size(); ++i)
    if (blockRows[i] > 0 && blockRows[i] <= cell.row) found = static_cast<int>(i);
  return found;
}

// The header row of the cell's block in the cell's own column; {} when the cell is above every
// block or has column 0.
CellPos getHeaderCell(const CellPos& cell, const std::vector<int32_t>& blockRows) {
  const int block = blockOf(cell, blockRows);
  if (block < 0 || cell.column == 0) return {};
  return {blockRows[static_cast<size_t>(block)] + relation_sheet::kHeaderOffset, cell.column};
}

int16_t getBlockIndex(const CellPos& cell, const std::vector<int32_t>& blockRows) {
  // A cell above every block reports block 0, like a cell in the first block.
  return static_cast<int16_t>(std::max(0, blockOf(cell, blockRows)));
}

// 1 for no flip, 2 for vertical only, 3 for both, 4 for horizontal only.
int getLineFlipState(const LineShape& line) {
  if (!line.verticalFlip && !line.horizontalFlip) return 1;
  if (line.verticalFlip && !line.horizontalFlip) return 2;
  if (line.verticalFlip && line.horizontalFlip) return 3;
  return 4;
}

namespace {

// Begin and end cell of a line by its flips: the begin point is the corner the line was begun at.
std::pair<CellPos, CellPos> lineCells(const Worksheet& sheet, const LineShape& line) {
  const auto [tlRow, tlColumn] = sheet.topLeftCell(line);
  const auto [brRow, brColumn] = sheet.bottomRightCell(line);
  auto pos = [](int32_t row, int32_t column) { return CellPos{row, static_cast<int16_t>(column)}; };
  switch (getLineFlipState(line)) {
    // Unflipped, the line runs from top-left to bottom-right; a vertical flip swaps the rows and a
    // horizontal flip swaps the columns.
    case 1: return {pos(tlRow, tlColumn), pos(brRow, brColumn)};
    case 2: return {pos(brRow, tlColumn), pos(tlRow, brColumn)};
    case 3: return {pos(brRow, brColumn), pos(tlRow, tlColumn)};
    case 4: return {pos(tlRow, brColumn), pos(brRow, tlColumn)};
  }
  return {};
}

}  // namespace

CellPos getLineStartCell(const Worksheet& sheet, const LineShape& line) { return lineCells(sheet, line).first; }
CellPos getLineEndCell(const Worksheet& sheet, const LineShape& line) { return lineCells(sheet, line).second; }

namespace {

// Whether some line's end (or start) has the same header cell as the given position.
bool hasLineAt(const CellPos& cell, const std::vector<int32_t>& blockRows, const Worksheet& sheet, bool atEnd) {
  const CellPos header = getHeaderCell(cell, blockRows);
  // A cell without a header cell never matches a line.
  if (isZero(header)) return false;
  for (const LineShape& line : sheet.shapes()) {
    const auto [begin, end] = lineCells(sheet, line);
    if (isSameCellPos(getHeaderCell(atEnd ? end : begin, blockRows), header)) return true;
  }
  return false;
}

}  // namespace

bool hasLineEndAt(const CellPos& cell, const std::vector<int32_t>& blockRows, const Worksheet& sheet) {
  return hasLineAt(cell, blockRows, sheet, true);
}

bool hasLineStartAt(const CellPos& cell, const std::vector<int32_t>& blockRows, const Worksheet& sheet) {
  return hasLineAt(cell, blockRows, sheet, false);
}

std::string blockTableName(const Worksheet& sheet, int32_t blockRow) { return withoutTableTag(sheet.text(blockRow, 1)); }

// Counts header cells from column 1 up to the first empty one, never past the sheet's used
// columns.
int32_t blockColumnCount(const Worksheet& sheet, int32_t blockRow) {
  const int32_t limit = usedColumnCount(sheet);
  int32_t count = 0;
  while (count < limit && !sheet.text(blockRow + relation_sheet::kHeaderOffset, count + 1).empty()) ++count;
  return count;
}

CellPos findColumnCell(const std::string& tableName, const std::string& columnName,
                       const std::vector<int32_t>& blockRows, const Worksheet& sheet) {
  const std::string table = comparableName(tableName), column = comparableName(columnName);
  // Names are compared trimmed and without letter case. Only the first block with the table's name
  // is searched: a column missing there gives {} even if a later block of that name has it.
  for (int32_t start : blockRows) {
    if (start == 0 || comparableName(blockTableName(sheet, start)) != table) continue;
    const int32_t header = start + relation_sheet::kHeaderOffset;
    for (int32_t c = 1, n = blockColumnCount(sheet, start); c <= n; ++c)
      if (comparableName(sheet.text(header, c)) == column) return {header, static_cast<int16_t>(c)};
    return {};
  }
  return {};
}

bool isKeyColumn(const Worksheet& sheet, int32_t blockRow, int32_t column) {
  return sheet.text(blockRow + relation_sheet::kNullableOffset, column).find(table_sheet::kPrimaryKeyMark) !=
         std::string::npos;
}

// Key column names in block and column order across all blocks; the same name in two blocks
// appears twice.
std::vector<std::string> getKeyColumnNames(const std::vector<int32_t>& blockRows, const Worksheet& sheet) {
  std::vector<std::string> names;
  for (int32_t start : blockRows) {
    if (start == 0) continue;
    for (int32_t c = 1, n = blockColumnCount(sheet, start); c <= n; ++c)
      if (isKeyColumn(sheet, start, c)) names.push_back(sheet.text(start + relation_sheet::kHeaderOffset, c));
  }
  return names;
}

bool containsName(const std::string& name, const std::vector<std::string>& names) {
  return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return equalsIgnoreCaseAscii(n, name); });
}

// Looks at ordinary table sheets only, comparing their A1 text with the tag-free table text; an
// empty name when none matches.
std::string getSheetNameByTable(const std::string& tableText, Workbook& workbook) {
  const std::string wanted = comparableName(withoutTableTag(tableText));
  for (int32_t i = 1; i <= workbook.sheetCount(); ++i) {
    Worksheet& sheet = workbook.sheet(i);
    if (!isOrdinarySheetName(sheet.name()) || !isTableSheet(sheet)) continue;
    if (comparableName(sheet.text(1, 1)) == wanted) return sheet.name();
  }
  return {};
}

void deleteRelationLines(Worksheet& sheet) {
  for (const LineShape& line : sheet.shapes()) sheet.deleteShape(line.name);
}

std::vector<Relation> readRelations(const Worksheet& sheet, const std::vector<int32_t>& blockRows) {
  std::vector<Relation> relations;
  // A line counts as a relation only when both of its ends fall inside some block below its first
  // row and in a column other than 0.
  for (const LineShape& line : sheet.shapes()) {
    const auto [begin, end] = lineCells(sheet, line);
    const CellPos start = getHeaderCell(begin, blockRows), finish = getHeaderCell(end, blockRows);
    if (isZero(start) || isZero(finish)) continue;
    relations.push_back({line.name, start, finish});
  }
  return relations;
}

std::string describeRelation(const Worksheet& sheet, const Relation& relation) {
  auto side = [&](const CellPos& header) {
    // The header's row minus the header offset gives back the block's start row, which holds the
    // table name.
    return std::string(trimBlanks(blockTableName(sheet, header.row - relation_sheet::kHeaderOffset))) + "." +
           sheet.text(header.row, header.column);
  };
  return side(relation.start) + " → " + side(relation.end);
}

LineShape& drawRelationLine(Worksheet& sheet, const CellPos& from, const CellPos& to, RandomSource& random) {
  // One factor per line puts both ends at the same relative place inside their cells, so lines
  // that share rows stay apart; the ends stay inside the cells, where reading a line back
  // looks for them.
  random.randomize();
  // With nextSingle in [0, 1), g runs from 1 + 1/100.1 up to just under 1 + 401/100.1, so g / 6
  // puts both ends between about 17% and 83% of their cells' width.
  const double g = (400.0 * random.nextSingle() + 1) / 100.1 + 1;  // 1.01 .. 5.0
  auto point = [&](const CellPos& cell) {
    const double left = sheet.columnLeft(cell.column), top = sheet.rowTop(cell.row);
    const double width = sheet.columnLeft(cell.column + 1) - left, height = sheet.rowTop(cell.row + 1) - top;
    // Vertically, each end sits halfway down its cell.
    return std::make_pair(left + width * g / 6.0, top + height / 2);
  };
  const auto [beginX, beginY] = point(from);
  const auto [endX, endY] = point(to);
  LineShape& line = sheet.addLine(static_cast<float>(beginX), static_cast<float>(beginY), static_cast<float>(endX),
                                  static_cast<float>(endY));
  auto draw = [&](double scale) {
    random.randomize();
    // Adding 1 before flooring keeps each channel at 1 or more: 1..255 for red and green and
    // 1..100 for blue, so the lines stay in reds and greens.
    return static_cast<uint32_t>(std::floor(scale * random.nextSingle() + 1));
  };
  const uint32_t red = draw(255), green = draw(255), blue = draw(100);
  line.rgbColor = (red << 16) | (green << 8) | blue;
  line.endArrowheadStyle = 3;
  line.weight = 1.0;
  return line;
}

// The quoted sheet name followed by "!A1" links to the sheet's first cell.
std::string sheetLinkAddress(const std::string& sheetName) { return doubledQuoteText(sheetName) + "!A1"; }

}  // namespace tabrix
