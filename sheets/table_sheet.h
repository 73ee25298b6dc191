#pragma once

// Reading and writing the table sheet's layout (host/table_sheet_layout.h).

#include <cstdint>
#include <string>
#include <vector>

#include "host/table_sheet_layout.h"

namespace tabrix {

class Worksheet;

// The name a table's sheet gets: the table name cut to 30 characters. Finding a table's sheet
// and naming it use this one name, so a long name finds the sheet it made before.
std::string tableSheetName(const std::string& tableName);

// The number of table columns: consecutive non-empty cells of row 2 from column A.
int16_t getEndColumn(const Worksheet& wkSheet);
// A sheet laid out as a table sheet: a reference in A1 and column names in row 2, and not a
// query's result sheet, which labels its definition block with notes of its own.
bool hasTableLayout(const Worksheet& wkSheet);
// The column names of row 2 in order, "(I)" removed, up to the first empty cell.
std::vector<std::string> getColumnNameList(const Worksheet& wkSheet);
// The number format of a whole column, in the host's local form; a format the host refuses is
// left unset.
void setNumberFormatLocal(Worksheet& wkSheet, int16_t idx, const std::string& strFormat);

// The marker row 6 shows after the nullability text for a key type of the column query:
// "(P)" for a primary key, "(F)" for a foreign key, empty otherwise.
std::string keyMarker(const std::string& keyType);

}  // namespace tabrix
