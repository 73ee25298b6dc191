#pragma once

// The commands that change the database from table sheets: add the rows of a sheet, of the
// selection or of several sheets; replace a table's rows by a sheet's; delete the rows a
// selection shows; and clear the data area of every sheet without touching the database.
// Every change is confirmed first and runs in one transaction per sheet; a refused statement
// asks whether to keep what was done (one sheet) or to go on with the next sheet (several).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tabrix {

class Connect;
class DataManager;
class StatementTarget;
class TransactionScope;
class Worksheet;
struct Context;

class WriteBack {
 public:
  WriteBack(Context& context, DataManager& dataManager, StatementTarget& target);

  void btnAddData();
  void btnAddSelectData();
  void btnAddDataAllSheets();
  void btnAddDataSelectedSheets();
  void btnReplaceData();
  void btnReplaceDataAllSheets();
  void btnReplaceDataSelectedSheets();
  void btnDeleteSelectData();
  void btnClearDataAllSheets();

 private:
  // What a multi-sheet command does to each sheet.
  enum class SheetWork { Add, Replace };
  struct SheetTexts;
  struct TableSheet {
    Worksheet* sheet;
    std::string schema;
    std::string table;
  };

  // The active sheet with its table reference; nullopt (after the notice) when it has none.
  std::optional<TableSheet> activeTableSheet();
  bool tableReferenceMissing(Worksheet& sheet, const char* firstLine);
  bool confirm(const std::string& firstLine, const std::string& title = "DB変更確認", bool withSummary = true);
  bool askAfterFailure(int32_t row, bool commitQuestion);
  // The commit question after a refused statement: Yes keeps what was done, No nothing; the
  // command ends either way.
  [[noreturn]] void endAfterFailure(TransactionScope& transaction, int32_t row);
  void finalMessage(const std::string& text, bool ownTitle = true);
  // Refuses (CommandRefused), naming the cells, when a row to be written holds a value that
  // cannot go to the database as it stands: a number that is not finite, or a cell still
  // showing a value the loader cut. Nothing has been sent by then.
  void refuseUnwritableCells(Worksheet& sheet, const std::vector<int32_t>& rows);
  // Refuses (CommandRefused) a replace of a sheet with rows below an empty row.
  void refuseReplaceOverGap(Worksheet& sheet);
  // Runs the INSERTs of the rows from row 8 down to the end of the data; gives the row the
  // loop stopped at (the failing row when `failed`).
  int32_t insertRows(Worksheet& sheet, const std::string& schema, const std::string& table, bool& failed);
  void runOverSheets(const std::vector<Worksheet*>& sheets, SheetWork work, const SheetTexts& texts);
  // Once a row: the progress line (`done` rows of `total`, 0 when not known) and ESC.
  void pollStop(Worksheet& sheet, int32_t row, int64_t done, int64_t total);
  // The rows the last statement, the one of sheet row `row`, changed in the database; a row
  // whose statement changed nothing is added to `unmatched`.
  long rowsChanged(std::vector<int32_t>& unmatched, int32_t row) const;
  // The line of the final message naming the rows that changed nothing, with `what` befell
  // them; empty when none.
  static std::string unmatchedRowsNote(const std::vector<int32_t>& unmatched, const char* what);
  // Whether INSERTs go out as multi-row statements (SQLite, PostgreSQL, MySQL).
  bool sendsBatches() const;

  Context& context_;
  DataManager& dataManager_;
  StatementTarget& target_;
};

// The rows of a selection that a write-back works on: per area, from its first row (row 8 at
// the earliest) to its last, each area ending at a row whose columns A to D are empty.
std::vector<int32_t> selectedDataRows(const Worksheet& sheet);

// True when columns A to D of the row are all empty: the end of a sheet's data.
bool isEndOfData(const Worksheet& sheet, int32_t row);

// Registers the write-back commands with Connect (the condition delete lives with the SQL window).
void registerWriteBackCommands(Connect& connect);

}  // namespace tabrix
