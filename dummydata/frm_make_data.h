#pragma once

// The dialog "ダミーデータ生成設定": one grid row per selected column, in which the user picks a
// create type and fills its value, digits and interval in place; it guesses types from the
// column titles, builds a sample sheet, and starts the run that writes the rows.

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dummydata/cls_data_defination_dict.h"
#include "dummydata/company_names.h"
#include "dummydata/make_data_run.h"
#include "dummydata/sample_dictionaries.h"
#include "host/controls.h"
#include "platform/owned_window.h"

namespace tabrix {

class Connect;
class Workbook;
class Worksheet;
struct Context;

class frmMakeData : public OwnedWindow {
 public:
  // The grid's columns and their widths in twips.
  enum GRID_COLUMN_INDEX { ROW_NUM = 0, OUTPUT_COLUMN = 1, CREATE_TYPE = 2, INPUT_VALUE = 3, OUTPUT_BITS = 4,
                           NUM_INTERVAL = 5, REMARKS = 6 };
  enum GRID_COLUMN_WIDTH { ROW_NUM_WIDTH = 400, OUTPUT_COLUMN_WIDTH = 1000, CREATE_TYPE_WIDTH = 1500,
                           INPUT_VALUE_WIDTH = 1100, OUTPUT_BITS_WIDTH = 1000, NUM_INTERVAL_WIDTH = 1000,
                           REMARKS_WIDTH = 4800 };

  explicit frmMakeData(Context& context);

  // Controls (twips for places and sizes).
  std::string Caption = "ダミーデータ生成設定";
  std::string FontName = "ＭＳ ゴシック";
  int FontSize = 9;
  Label Label4;
  TextBox txtHeaderRow;
  Label Label3;
  TextBox txtDataStartRow;
  Label Label1;
  TextBox txtCount;
  Label Label2;
  OptionButton optTxt;
  OptionButton optStandard;
  Label Label5;
  TextBox txtColumns;
  CommandButton CmdGuessCreateTypes;
  CommandButton CmdCreateSample;
  CommandButton cmdCreateData;
  CommandButton cmdCreateDataByHistory;
  FlexGrid columnOptionsGrid;
  ComboBox ComboType;
  TextBox txtValue;
  ComboBox ComboBits;
  ComboBox ComboInterval;
  std::vector<int> ComboIntervalItemData;  // the interval number of each entry
  StatusBar sbStatusBar;
  ProgressBar ProgressBarCreatingData;
  bool gridHasFocus = false;

  // The window.
  int Left = 0, Top = 0, Width = 11064, Height = 7080;
  bool Minimized = false;
  bool Visible = false;
  bool Loaded = false;

  // Handlers.
  void Form_Load();
  void Form_Resize();
  void Form_Unload();
  // The user clicked the cell at columnOptionsGrid.Row, columnOptionsGrid.Col.
  void columnOptionsGrid_Click();
  void ComboType_Click();
  void ComboBits_Click();
  void ComboBits_LostFocus();
  void ComboInterval_Click();
  void ComboInterval_LostFocus();
  void txtValue_LostFocus();
  void txtValue_KeyDown(int keyCode);  // 13: Enter
  void CmdGuessCreateTypes_Click();
  void CmdCreateSample_Click();
  void cmdCreateData_Click();

  // A user's steps in one call: click grid cell (row, col), as the editors need it first.
  void clickCell(int row, int col);
  // Picks the type of grid row `row` from the drop-down (false when no type has that text).
  bool chooseType(int row, const std::string& description);
  // Types `text` into the value, digits or interval cell of grid row `row` and leaves it.
  void typeInput(int row, int col, const std::string& text);

  // What the run reads: the boxes, the grid, and this dialog's own columns and sheet.
  MakeDataInputs inputs() const;
  const std::vector<int32_t>& targetColumns() const { return targetColumns_; }
  const std::string& dialogSheetName() const { return dialogSheetName_; }

  // How the last run ended, for whoever drives the dialog.
  enum class RunEnd { None, Done, Refused, Stopped, Failed };
  RunEnd lastRunEnd() const { return lastRunEnd_; }
  // The cells the last run wrote.
  int64_t cellsWritten() const { return cellsWritten_; }
  // The sheets the last run filled.
  const std::vector<std::string>& sheetsFilled() const { return sheetsFilled_; }

  // The clock of the date and time defaults; tests set their own.
  std::function<std::time_t()> clock = [] { return std::time(nullptr); };

  // OwnedWindow.
  intptr_t windowHandle() const override { return reinterpret_cast<intptr_t>(this); }
  void setWorkbook(Workbook* workbook) override { workbook_ = workbook; }
  void setOwner(intptr_t handle) override { owner_ = handle; }
  void showModeless() override;

 private:
  void loadGrid();
  void addGridRow(Worksheet& sheet, int32_t column, int32_t headerRow);
  void showError(const std::string& text);
  void applyType(int row, const ClsDataDefination& type, bool guessed);
  void placeEditor(Control& editor, int row, int col);
  void takeDropDown(ComboBox& combo, std::string_view operation);
  void leaveDropDown(ComboBox& combo, std::string_view operation);
  void hideEditors();
  void fillIntervalChoices(int16_t type);
  int16_t rowType(int row) const;
  std::string cell(int row, int col) const;
  void setCell(int row, int col, std::string text);
  std::string nowText(int16_t type) const;
  void runCreateData();
  std::string setting(const std::string& key, const std::string& fallback) const;

  Context& context_;
  Workbook* workbook_ = nullptr;
  intptr_t owner_ = 0;
  ClsDataDefinationDict dict_;
  SampleDictionaries lists_;
  CompanyNames companies_;
  // This dialog's own target: every dialog writes only where it was opened.
  std::vector<int32_t> targetColumns_;
  std::string dialogSheetName_;
  // The selection's first and last column: the block the text format goes on.
  int32_t firstColumn_ = 0;
  int32_t lastColumn_ = 0;
  int clickedRow_ = 0;
  int clickedCol_ = 0;
  RunEnd lastRunEnd_ = RunEnd::None;
  int64_t cellsWritten_ = 0;
  std::vector<std::string> sheetsFilled_;
};

// The make-data command and its two cell-menu entries.
// The dialogs a command opened and the user has not closed yet.
using MakeDataWindows = std::vector<std::unique_ptr<frmMakeData>>;
void btnMakeDataSelectedColumn_Click(Connect& connect, MakeDataWindows& windows);
void cbtnMakeDataSelectedColumn_Click(Connect& connect, MakeDataWindows& windows);
void cbtnMakeDataSelectedCells_Click(Connect& connect, MakeDataWindows& windows);
void registerMakeDataCommands(Connect& connect);

}  // namespace tabrix
