#pragma once

// Moving record sets into sheets: the definition block of a table sheet from a column query,
// the vertical column list, the rows of a table sheet (values converted by database and column
// type) or of a result sheet (values with their own types), and free SQL run into result sheets.

#include <cstdint>
#include <optional>
#include <random>
#include <string>

namespace tabrix {

struct Context;
class DataManager;
class Recordset;
class ResultOutput;
class Workbook;
class Worksheet;

class DataLoader {
 public:
  // The database type is asked of `dataManager` on every call, so a new login is seen at once.
  DataLoader(Context& context, const DataManager& dataManager);

  // Rows 1 to 7 of a table sheet from a column query. With both names the sheet is renamed
  // and A1 written. A missing record set is reported; an empty one leaves the sheet untouched.
  void setTableMetaData(Worksheet& wkSheet, Recordset* rst, const std::optional<std::string>& schemaName = {},
                        const std::optional<std::string>& tableName = {});
  // The column list sheet: one table column per row from row 3.
  void setTableColumnDefinationData(Worksheet& wkSheet, Recordset* rst,
                                    const std::optional<std::string>& schemaName = {},
                                    const std::optional<std::string>& tableName = {});

  // The rows of a record set from row 8: in table mode as text converted by the column types of
  // row 4, in result mode (`isSqlResult`) with their own types. A set `isCancel` (Stop) and ESC
  // ask whether to stop; the rows written so far stay. Gives the number of rows written.
  int32_t setTableData(Worksheet* wkSheet, Recordset* rst, bool& isCancel, bool isSqlResult);
  // Clears the sheet and writes a result sheet's header from the record set's fields.
  void setSqlResultHeader(Worksheet& wkSheet, const Recordset& rst, const std::string& sheetName,
                          const std::string& SQL);
  // Runs a text of one or more statements; the rows of every query go to a result sheet of
  // the workbook, or to the context's result output when it takes them (which is also told
  // each sheet made and each changing statement's count). Failures are raised to the caller; a load the user stopped ends the run with
  // CommandStopped.
  void GetDataBySQL(const std::string& SQL, Workbook& wrkDatabook);

 private:
  std::string resultSheetName(const std::string& normalForm, Workbook& workbook);
  // The rows of a query to the front end's output instead of a sheet; a stop ends the run.
  void writeResultRows(Recordset& rst, ResultOutput& output);
  // Tells the front end's output the rows a table sheet got; gives `rows`.
  int32_t tellLoaded(Worksheet& sheet, int32_t rows, bool isSqlResult);

  Context& context_;
  const DataManager& dataManager_;
  std::mt19937 random_;
};

}  // namespace tabrix
