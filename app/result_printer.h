#pragma once

// The result sets of `tabrix sql` on standard output, and what each statement did as a message.

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/result_output.h"
#include "platform/recordset.h"

namespace tabrix {

class UserInterface;

// tsv: a header line and tab-separated rows, a value's backslash, tab, line feed and carriage
// return written \\ \t \n \r (so one line is one row, as PostgreSQL's COPY text reads them);
// csv: RFC 4180 (a value with a comma, quote or line break quoted, its quotes doubled, CR LF
// ending each line); table: aligned columns for reading, values escaped as in tsv.
enum class ResultFormat { Tsv, Csv, Table };

std::optional<ResultFormat> resultFormatNamed(std::string_view name);

// A field value as printed: empty for NULL, binary values as 0x and hexadecimal digits, numbers
// in their shortest exact form, texts as they are.
std::string resultValueText(const DbValue& value, int adoType);
// One field of a tsv or csv line.
std::string tsvField(std::string_view text);
std::string csvField(std::string_view text);

class ResultPrinter : public ResultOutput {
 public:
  // `rowsToOutput`: the rows of queries are printed (no workbook given); else they go to result
  // sheets and only the sheets' names and counts are told. `terminal`: standard output is a
  // terminal, where a value's control characters are shown as text instead of acting on it.
  // `beforePrinting` is called before rows are written (to take a progress line off the terminal).
  ResultPrinter(ResultFormat format, bool rowsToOutput, bool terminal, std::ostream& out, UserInterface& ui,
                std::function<void()> beforePrinting = {});

  bool takesRows() const override { return rowsToOutput_; }
  void beginResult(const Recordset& rst) override;
  void addRow(const Recordset& rst) override;
  void endResult(int64_t rows) override;
  void resultSheet(const std::string& sheetName, int64_t rows, bool replaced) override;
  void statementDone(const std::string& statement, long rowsAffected) override;
  void rowsLoaded(const std::string& sheetName, int64_t rows) override;
  void commandDone(const std::string& text) override;

 private:
  void writeLine(const std::vector<std::string>& fields);
  void writeTable();
  std::string shown(std::string text) const;

  ResultFormat format_;
  bool rowsToOutput_;
  bool terminal_;
  std::ostream& out_;
  UserInterface& ui_;
  std::function<void()> beforePrinting_;
  int results_ = 0;
  std::vector<int> types_;
  std::vector<bool> rightAligned_;
  std::vector<std::vector<std::string>> table_;  // header and rows of a table, kept to measure them
};

}  // namespace tabrix
