/*
 * Reads a table sheet's layout from the worksheet: its column count and names from row 2, and
 * whether it is a table sheet rather than a result sheet. getEndColumn is the shared measure, so
 * hasTableLayout and getColumnNameList stop at the same first empty name cell.
 */
#include "sheets/table_sheet.h"

#include "dialects/data_manager.h"
#include "dialects/sql_literals.h"
#include "platform/host_error.h"
#include "platform/spreadsheet.h"
#include "platform/text_encoding.h"

namespace tabrix {

std::string tableSheetName(const std::string& tableName) { return utf8Left(tableName, 30); }

int16_t getEndColumn(const Worksheet& wkSheet) {
  int32_t column = 0;
  // Checks column + 1 while counting from 0, so the result is the 1-based index of the last filled
  // name cell: names in A2:C2 with D2 empty give 3. The INT16_MAX bound keeps the cast to int16_t
  // in range.
  try {
    while (column < INT16_MAX && !isEmpty(wkSheet.value(table_sheet::kNameRow, column + 1))) ++column;
  } catch (const HostError&) {
    // Row 2 filled up to the host's last column.
  }
  return static_cast<int16_t>(column);
}

bool hasTableLayout(const Worksheet& wkSheet) {
  // A sheet with an empty A1 or no name in A2 is rejected before any note is read.
  if (cellValueText(wkSheet, table_sheet::kReferenceRow, 1).empty() || getEndColumn(wkSheet) == 0) return false;
  const auto noteIs = [&](int32_t row, const char* text) {
    const auto note = wkSheet.comment(row, 1);
    return note && note->text == text;
  };
  // A result sheet is recognised by the exact note text on column A of either its nullable row or
  // its default row; either note alone rejects the sheet.
  return !noteIs(table_sheet::kNullableRow, table_sheet::kResultNullableNote) &&
         !noteIs(table_sheet::kDefaultRow, table_sheet::kResultDefaultNote);
}

std::vector<std::string> getColumnNameList(const Worksheet& wkSheet) {
  std::vector<std::string> names;
  const int16_t last = getEndColumn(wkSheet);
  for (int32_t column = 1; column <= last; ++column)
    names.push_back(removeAll(cellValueText(wkSheet, table_sheet::kNameRow, column), table_sheet::kIdentityMark));
  return names;
}

void setNumberFormatLocal(Worksheet& wkSheet, int16_t idx, const std::string& strFormat) {
  try {
    wkSheet.setColumnNumberFormat(idx, strFormat);
  } catch (const HostError&) {
    // A format the host does not know leaves the column as it was.
  }
}

std::string keyMarker(const std::string& keyType) {
  // Two spellings are accepted for each kind of key: the single-letter codes and MySQL's PRI and
  // MUL.
  if (keyType == "P" || keyType == "PRI") return table_sheet::kPrimaryKeyMark;
  if (keyType == "R" || keyType == "MUL") return table_sheet::kForeignKeyMark;
  return {};
}

}  // namespace tabrix
