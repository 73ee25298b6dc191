#pragma once

// The condition window "検索条件を入力": the active table sheet's reference and column names,
// a WHERE or ORDER BY text typed by the user, Run and Stop. The rows load into the sheet the
// window was opened for, and the condition is kept as the comment of A1.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/controls.h"
#include "platform/owned_window.h"

namespace tabrix {

struct Context;
class DataManager;
class DataLoader;
class Workbook;
class Worksheet;

// What the condition window remembers between its openings, for the add-in's life.
struct ConditionWindowMemory {
  bool openedBefore = false;
  std::string lastCondition;
  std::string lastSheetName;
};

class frmSelect : public OwnedWindow {
 public:
  frmSelect(Context& context, ConditionWindowMemory& memory);
  ~frmSelect() override;

  // Controls (twips for places and sizes).
  std::string Caption;
  TextBox txtTable;
  ListBox listField;
  TextBox rtSql;
  Picture imgSplitter;
  Picture picSplitter;  // the bar shown while the splitter is dragged
  StatusBar sbStatusBar;
  MenuItem mnuRun{.Caption = "実行(&R)"};
  MenuItem mnuStop{.Caption = "中止(&S)"};

  // The window.
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool Minimized = false;
  bool Visible = false;
  bool Loaded = false;

  // Handlers.
  void Form_Load();
  void Form_Resize();
  void Form_Unload();
  void txtTable_GotFocus();
  void rtSql_GotFocus();
  void listField_GotFocus();
  void listField_DblClick();
  void rtSql_SelectAll();  // CTRL+A
  void mnuRun_Click();     // also ALT+R
  void mnuStop_Click();
  void imgSplitter_MouseDown();
  void picSplitter_MouseMove(int x);
  void picSplitter_MouseUp();

  // Whether the last run loaded rows (the window is hidden afterwards).
  bool finished() const { return finished_; }
  // Whether the last run was stopped by the user part way through the rows.
  bool stopped() const { return stopped_; }

  // OwnedWindow.
  intptr_t windowHandle() const override { return reinterpret_cast<intptr_t>(this); }
  void setWorkbook(Workbook* workbook) override { workbook_ = workbook; }
  bool wantsHostWindow() const override { return true; }
  void setHostWindow(intptr_t handle) override { hostWindow_ = handle; }
  void setOwner(intptr_t handle) override { owner_ = handle; }
  void showModeless() override;

  intptr_t owner() const { return owner_; }

 private:
  void runCondition();
  void sizeControls(int splitterLeft);
  void saveSettings();
  Worksheet& targetSheet();

  Context& context_;
  ConditionWindowMemory& memory_;
  std::unique_ptr<DataManager> dataManager_;
  std::unique_ptr<DataLoader> loader_;
  Workbook* workbook_ = nullptr;
  intptr_t hostWindow_ = 0;
  intptr_t owner_ = 0;
  intptr_t previousOwner_ = 0;
  bool finished_ = false;
  bool stopped_ = false;
};

}  // namespace tabrix
