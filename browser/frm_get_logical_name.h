#pragma once

// The window "論理名取得": fills the logical names of table sheets from a mapping workbook the
// project keeps of its own, the table's logical name into B1 and each column's into row 3. The
// mapping sheet is read row by row; four column numbers say where a row holds the table name,
// the table's logical name, the column name and the column's logical name. The path and the
// column numbers are remembered in the settings store after a successful fill.

#include <cstdint>
#include <string>
#include <vector>

#include "host/controls.h"
#include "platform/owned_window.h"

namespace tabrix {

struct Context;
class Workbook;

// What the last fill did, for a front end that tells the user more than the closing message.
struct LogicalNameFill {
  int tableNames = 0;   // B1 cells written
  int columnNames = 0;  // row-3 cells written
  std::vector<std::string> tablesNotFound;   // tables no mapping row names (or names without a logical name)
  std::vector<std::string> columnsNotFound;  // "TABLE.COLUMN" of the tables found
  std::vector<std::string> sheetsSkipped;    // target sheets that are not table sheets
};

class frmGetLogicalName : public OwnedWindow {
 public:
  explicit frmGetLogicalName(Context& context);
  ~frmGetLogicalName() override;
  frmGetLogicalName(const frmGetLogicalName&) = delete;
  frmGetLogicalName& operator=(const frmGetLogicalName&) = delete;

  // The window: a fixed tool window without minimise or maximise box.
  std::string Caption = "論理名取得";
  bool Loaded = false;
  bool Visible = false;

  // Controls.
  CommandButton cmdSelectBook;
  TextBox txtColumnListPath;
  Label lblTableList;
  ComboBox cmbTableList;  // a drop-down list of the mapping workbook's sheets
  Label lblEngTableNameCol;
  TextBox txtEngTableNameCol;
  Label lblJpnTableNameCol;
  TextBox txtJpnTableNameCol;
  Label lblEngColumnNameCol;
  TextBox txtEngColumnNameCol;
  Label lblJpnColumnNameCol;
  TextBox txtJpnColumnNameCol;
  Label lblTargetSheets;
  OptionButton optCurrentSheet;
  OptionButton optAllSheets;
  CommandButton cmdExcelSample;
  CommandButton CancelButton;
  CommandButton OKButton;

  // Handlers.
  void Form_Load();
  void Form_Unload();
  void cmdSelectBook_Click();
  void txtColumnListPath_LostFocus();
  void cmbTableList_GotFocus();
  void cmdExcelSample_Click();
  void CancelButton_Click();
  void OKButton_Click();

  // Chooses a mapping sheet by its name (letter case ignored); false when the list lacks it.
  bool chooseMappingSheet(const std::string& name);
  // Chooses one of the two target options, as a click on it does.
  void chooseAllSheets(bool all);

  // What the last successful fill did.
  LogicalNameFill lastFill;

  // The workbook whose sheets are filled.
  Workbook* workbook() const { return workbook_; }

  // OwnedWindow.
  intptr_t windowHandle() const override { return reinterpret_cast<intptr_t>(this); }
  void setWorkbook(Workbook* workbook) override { workbook_ = workbook; }
  void setOwner(intptr_t handle) override { owner_ = handle; }
  void showModeless() override;
  intptr_t owner() const { return owner_; }

  // The sample mapping workbook shipped beside the program.
  static constexpr const char* kSampleFileName = "英日対照サンプル.xlsx";

 private:
  struct MappingColumns {
    int32_t tableName;
    int32_t tableLogicalName;
    int32_t columnName;
    int32_t columnLogicalName;
  };

  // The workbook at `path`: one already open in the host (the dialog's own included) is used as
  // it is; otherwise the file is opened and remembered as the dialog's.
  Workbook& mappingWorkbook(const std::string& path);
  // Closes the workbook when the dialog opened it and nothing in it has changed since: a
  // workbook the user had open, or has edited, stays.
  void closeIfOpenedHere(Workbook* book);
  void fillSheetList(Workbook& book);
  MappingColumns mappingColumns() const;
  void fill(Workbook& mapping, const MappingColumns& columns);
  void saveSettings();
  void showError(const std::string& text);

  Context& context_;
  Workbook* workbook_ = nullptr;
  intptr_t owner_ = 0;
  std::vector<Workbook*> openedHere_;
};

}  // namespace tabrix
