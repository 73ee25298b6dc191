#pragma once

// The two commands that send edited comments back: the selected rows of a table list sheet
// (table comments) or of a column list sheet (column comments), one statement per row.

namespace tabrix {

class Connect;

void btnModifyAllTablesDefine(Connect& connect);
void btnModifyAllColumnsDefine(Connect& connect);

}  // namespace tabrix
