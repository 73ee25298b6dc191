#pragma once

// The SQL window: free SQL typed by the user, run against the session; the rows of every
// query land in a result sheet of the workbook that was active when the window opened. The
// text is remembered between uses in "QuerySql.djs" of the user data folder.

#include <cstdint>
#include <functional>
#include <string>

#include "host/controls.h"
#include "platform/owned_window.h"

namespace tabrix {

class Connect;
class Workbook;
struct Context;

class frmSql : public OwnedWindow {
 public:
  // Runs a text of one or more statements into a workbook (the loader's GetDataBySQL);
  // raises the first failure.
  using StatementRunner = std::function<void(const std::string& SQL, Workbook& wrkDatabook)>;

  frmSql(Connect& connect, StatementRunner runner);
  ~frmSql() override;

  // The session and options the window runs its statements with.
  const Context& context() const;

  // Controls.
  std::string Caption = "SQL実行";
  int Width = 9000, Height = 6000;  // twips
  TextBox rtSql;
  MenuItem mnuSql, menuRun, menuSqlPlan, mnuCost, mnuFormat, menuStop, menuHelp;
  bool Loaded = false;
  bool Visible = false;

  // Handlers.
  void Form_Load();
  void Form_Activate();
  void Form_Resize();
  void Form_Unload();
  void rtSql_KeyDown(int KeyCode, int Shift);
  void menuRun_Click();
  void menuStop_Click();
  void menuHelp_Click();
  // The execution plan and the cost analysis belong to the Oracle console; until it sets
  // these the two menu items are disabled.
  std::function<void(frmSql&)> sqlPlanHandler;
  std::function<void(frmSql&)> costHandler;
  void menuSqlPlan_Click();
  void mnuCost_Click();
  // Lays the text out for reading (one clause per line); the problems found are shown first.
  // A failure leaves the text as it was.
  void formatSqlWindowText();
  void mnuFormat_Click() { formatSqlWindowText(); }

  // The run without its error trap, for callers that report failures themselves (the command
  // line). False when the text was empty and nothing ran.
  bool run();

  Workbook* workbook() const { return workbook_; }
  intptr_t owner() const { return owner_; }

  // OwnedWindow.
  intptr_t windowHandle() const override { return handle_; }
  void setWorkbook(Workbook* workbook) override { workbook_ = workbook; }
  bool wantsHostWindow() const override { return true; }
  void setHostWindow(intptr_t handle) override { hostWindow_ = handle; }
  void setOwner(intptr_t handle) override { owner_ = handle; }
  void showModeless() override;

  static constexpr int kMinWidth = 4000;   // twips
  static constexpr int kMinHeight = 1000;  // twips
  static constexpr int kKeyA = 65;
  static constexpr int kShiftCtrl = 2;

  // "QuerySql.djs" of the user data folder.
  std::string querySqlPath() const;

 private:
  void showFailure(const std::string& description);
  void saveText();

  Connect& connect_;
  StatementRunner runner_;
  Workbook* workbook_ = nullptr;
  intptr_t handle_;
  intptr_t hostWindow_ = 0;
  intptr_t owner_ = 0;
  intptr_t previousOwner_ = 0;
};

}  // namespace tabrix
