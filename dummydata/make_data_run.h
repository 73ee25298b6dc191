#pragma once

// The make-data run: the inputs of one make-data dialog, their checks, and the filling of the
// target columns of one or more sheets — independent columns first, then the columns that read
// the sample dictionaries, each dictionary's columns sharing one record per row.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dummydata/cls_data_defination_dict.h"
#include "dummydata/company_names.h"
#include "dummydata/sample_dictionaries.h"
#include "platform/sheet_limits.h"

namespace tabrix {

struct Context;
class Workbook;
class Worksheet;

// One grid row as typed: the type's description (empty: the row makes nothing) and the three
// inputs.
struct MakeDataRow {
  std::string type;
  std::string value;
  std::string bits;
  std::string interval;
};

// Everything a run reads, taken from one dialog. Each dialog keeps its own, so two dialogs open
// on different sheets (or a condition window opened in between) never send one's run into the
// other's sheet or columns.
struct MakeDataInputs {
  std::string headerRow = "2";
  std::string dataStartRow = "8";
  std::string count = "500";
  bool formatText = true;       // "文字列": the target block gets the text format first
  std::vector<MakeDataRow> rows;        // grid rows 1, 2, …
  std::vector<int32_t> targetColumns;   // sheet column of each grid row
  std::string sheetName;                // the sheet the dialog was opened on
  int32_t firstColumn = 0;              // the selection the dialog was opened on
  int32_t lastColumn = 0;
};

// A refused input: the message shown and the control that gets the focus.
struct MakeDataRefusal {
  enum class Place { HeaderRow, DataStartRow, Count, Grid };
  std::string message;
  Place place = Place::Grid;
};

// The checks before anything is written, in the order the user meets them: the three boxes, then
// every grid row with a type (inputs the type needs, the forms of digits and interval, dates, the
// address range, and what the generators cannot honour), then that some row has a type.
// `maxRows`: the last row of the host's sheets.
std::optional<MakeDataRefusal> checkMakeDataInputs(const MakeDataInputs& inputs, const ClsDataDefinationDict& dict,
                                                   int32_t maxRows = sheet_limits::kMaxRows);

// The type whose description occurs in `label`: the longest such description, and of equally long
// ones the higher number ("住所ふりがな" is an address reading, not a name reading). 0 for none.
int16_t guessCreateType(std::string_view label, const ClsDataDefinationDict& dict);

// What the run tells its dialog while it works.
struct MakeDataProgress {
  std::function<void(const std::string&)> caption;           // the dialog's caption
  std::function<void(int64_t value, int64_t maximum)> value;  // the progress bar
};

class MakeDataRun {
 public:
  // The dictionaries and the company names are the dialog's: loaded once per dialog load and
  // kept for its later runs.
  MakeDataRun(Context& context, ClsDataDefinationDict& dict, SampleDictionaries& lists, CompanyNames& companies);

  // Fills `sheets` from checked inputs. False when the user stopped it at the ESC question (the
  // columns written before stay written). Failures are thrown.
  bool fill(const std::vector<Worksheet*>& sheets, const MakeDataInputs& inputs, const MakeDataProgress& progress);

  // The cells written by the last fill (rows × columns × sheets, columns stopped half-way not
  // counted).
  int64_t cellsWritten() const { return cellsWritten_; }

 private:
  bool fillSheet(Worksheet& sheet, const MakeDataInputs& inputs, const MakeDataProgress& progress);
  void load(std::optional<std::string> (SampleDictionaries::*loader)(), bool empty);
  bool stopAsked();

  Context& context_;
  ClsDataDefinationDict& dict_;
  SampleDictionaries& lists_;
  CompanyNames& companies_;
  int64_t cellsWritten_ = 0;
};

}  // namespace tabrix
