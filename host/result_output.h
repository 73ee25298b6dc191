#pragma once

// What free SQL and the loads give besides the workbook: the command line prints the rows of a
// query on standard output instead of making a result sheet, and tells the user what each
// statement and each load did (a window shows the workbook itself and needs none of it).

#include <cstdint>
#include <string>

namespace tabrix {

class Recordset;

class ResultOutput {
 public:
  virtual ~ResultOutput() = default;

  // True when the rows of a query go here instead of into a result sheet.
  virtual bool takesRows() const = 0;
  // A query's record set begins (its fields are known), one of its rows, its end with the count.
  virtual void beginResult(const Recordset& rst) = 0;
  virtual void addRow(const Recordset& rst) = 0;
  virtual void endResult(int64_t rows) = 0;

  // A query's rows went into a result sheet; `replaced` when a sheet of that name was there before.
  virtual void resultSheet(const std::string& sheetName, int64_t rows, bool replaced) = 0;
  // A statement without rows ran; the count of rows it changed, or -1 when the database gives none.
  virtual void statementDone(const std::string& statement, long rowsAffected) = 0;
  // A table sheet's rows were loaded from the database.
  virtual void rowsLoaded(const std::string& sheetName, int64_t rows) = 0;
  // What a command did that shows only in the workbook (sheets cleared), in one line.
  virtual void commandDone(const std::string& text) = 0;
};

}  // namespace tabrix
