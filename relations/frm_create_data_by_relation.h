#pragma once

// The dialog "関連データ生成" and the creation run it starts: the sample rows of the relation
// sheet's blocks are multiplied along the relation lines into related rows, empty cells get
// type-driven values, and the rows can be copied to the table sheets. Also the two commands that
// copy: the relation sheet's rows to every table sheet, and row 8 of the active sheet from
// same-named columns of other sheets.

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/controls.h"
#include "platform/owned_window.h"

namespace tabrix {

class Connect;
class Workbook;
class Worksheet;
struct Context;

class frmCreateDataByRelation : public OwnedWindow {
 public:
  explicit frmCreateDataByRelation(Context& context);

  std::string Caption = "関連データ生成";
  Label lblOption;
  CheckBox chkCopyOnlyStart;
  CheckBox chkCopyToEverySheet;
  CheckBox chkDataAutoMaking;
  CommandButton cmdCreateData;
  CommandButton cmdCancel;
  bool Visible = false;
  bool Loaded = true;

  void cmdCreateData_Click();
  void cmdCancel_Click();

  // How the last run ended, for whoever drives the dialog.
  enum class RunEnd { None, Done, Declined, Refused, Stopped };
  RunEnd lastRunEnd() const { return lastRunEnd_; }

  // The clock the date and time values are taken from; tests set their own.
  std::function<std::time_t()> clock = [] { return std::time(nullptr); };

  // OwnedWindow.
  intptr_t windowHandle() const override { return reinterpret_cast<intptr_t>(this); }
  void setWorkbook(Workbook* workbook) override { workbook_ = workbook; }
  void setOwner(intptr_t handle) override { owner_ = handle; }
  void showModeless() override { Visible = true; }

 private:
  void createData();
  Context& context_;
  Workbook* workbook_ = nullptr;
  intptr_t owner_ = 0;
  RunEnd lastRunEnd_ = RunEnd::None;
};

// The rows of every block of the relation sheet copied below the data of its table sheet;
// false (after the error box) when nothing was copied.
bool copyRelationDataToSheets(Context& context, Workbook& workbook);

void btnCopyDataToEverySheet_Click(Context& context);
void btnMake1DataFromOtherSheet_Click(Context& context);

void registerRelatedDataCommands(Connect& connect);

}  // namespace tabrix
