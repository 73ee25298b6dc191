#pragma once

// The table browser "テーブル選択": pick a schema and an object type, narrow the tables by a
// filter, gather a working list, and fetch definitions, definitions with rows, column lists or
// the list of all tables into sheets of the workbook it was opened on. One instance lives in
// the session state and is kept while hidden, so its lists survive between uses.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/controls.h"
#include "platform/owned_window.h"

namespace tabrix {

struct Context;
class DataLoader;
class DataManager;
class Recordset;
class Workbook;
class Worksheet;

class frmSelectTable : public OwnedWindow, public std::enable_shared_from_this<frmSelectTable> {
 public:
  // The three copy forms of the context menus, in menu order.
  enum class CopyForm { Lines, Tabs, Commas };

  explicit frmSelectTable(Context& context);
  ~frmSelectTable() override;
  frmSelectTable(const frmSelectTable&) = delete;
  frmSelectTable& operator=(const frmSelectTable&) = delete;

  // The window.
  std::string Caption;
  std::string FontName = "ＭＳ ゴシック";
  bool Loaded = false;
  bool Visible = false;
  int MaxWidth = 6360;   // twips: the window may shrink, never grow beyond these
  int MaxHeight = 8595;

  // Controls.
  Label lblOwner;
  ComboBox cmbOwner;
  Label Label2;
  ComboBox cmbType;
  Label Label3;
  ComboBox cmbFilter;  // List: the filter's history
  CommandButton cmdClear;
  MultiSelectListBox TableItemListBox;
  CommandButton cmdAddOutputTable;
  MultiSelectListBox OutputItemListBox;
  CommandButton TableListButton;
  CommandButton ColumnListButton;
  CommandButton ColumnButton;
  CommandButton TableButton;
  CommandButton cmdStop;
  CommandButton cmdCancel;
  CommandButton SelectedTableColumnButton;
  CommandButton SelectedTableButton;
  CommandButton cmdOutputItemListDelete;
  PopupMenu mnuPopupTables;
  PopupMenu mnuPopupOutput;
  // The context menu the right mouse button opened last (null when none is open).
  const PopupMenu* shownPopup = nullptr;

  // Handlers.
  void Form_Load();
  void Form_QueryUnload();  // the close box: hides
  void cmbOwner_Click();
  void cmbType_Click();
  void cmbFilter_Click();
  void cmbFilter_KeyUp();
  void cmbFilter_LostFocus();
  void cmdClear_Click();
  void TableItemListBox_DblClick();
  void OutputItemListBox_DblClick();
  void TableItemListBox_MouseUp(int button);  // 2: the right button
  void OutputItemListBox_MouseUp(int button);
  void cmdAddOutputTable_Click();
  void cmdOutputItemListDelete_Click();
  void mnuPopupTables_Click(CopyForm form);
  void mnuPopupOutput_Click(CopyForm form);
  void TableListButton_Click();
  void ColumnListButton_Click();
  void ColumnButton_Click();
  void TableButton_Click();
  void SelectedTableColumnButton_Click();
  void SelectedTableButton_Click();
  void cmdStop_Click();
  void cmdCancel_Click();

  // Adds an entry and widens the list's sideways scrolling to fit it.
  void AddItemAndSetScrollBar(MultiSelectListBox& list, const std::string& text);

  // Selects an owner or a type by its text and runs the box's click handler; false when the
  // box has no such entry.
  bool chooseOwner(const std::string& owner);
  bool chooseType(const std::string& type);

  // The workbook the sheets go to.
  Workbook* workbook() const { return workbook_; }

  // How the last fetch of the four buttons ended, for a front end that owes an exit status: a
  // failure has been reported, a stop answered.
  enum class FetchEnd { None, Done, Failed, Stopped };
  FetchEnd lastFetchEnd = FetchEnd::None;

  // The login check every listing runs first; Connect's requireSession when opened by a command.
  std::function<bool()> requireSession;

  // OwnedWindow.
  intptr_t windowHandle() const override { return reinterpret_cast<intptr_t>(this); }
  void setWorkbook(Workbook* workbook) override { workbook_ = workbook; }
  bool wantsHostWindow() const override { return true; }
  void setHostWindow(intptr_t handle) override { hostWindow_ = handle; }
  void setOwner(intptr_t handle) override { owner_ = handle; }
  void showModeless() override;
  intptr_t owner() const { return owner_; }

 private:
  // Which fetch a button runs.
  enum class Fetch { Definitions, DefinitionsAndRows, ColumnList };
  enum class Where { AfterLast, DefaultPlace };
  struct FetchPlan {
    const char* handlerName;
    CommandButton* button;
    Fetch fetch;
    Where where;
    bool logDataQuery;
    bool withSuffix;
  };

  void listObjects(const char* handlerName);
  void refillByFilter();
  void copySelection(const MultiSelectListBox& list, CopyForm form);
  void hide();
  void runFetch(const FetchPlan& plan, const std::vector<std::string>& tables);
  void fetchTable(const FetchPlan& plan, const std::string& table);
  // The sheet a table's rows are loaded into again, found by the name the load gives it; null
  // when there is none. A sheet of that name that holds another table is refused.
  Worksheet* existingTableSheet(const std::string& table);
  void fillTableSheet(const FetchPlan& plan, const std::string& table, Worksheet& sheet, Recordset& columns);
  std::unique_ptr<Recordset> query(const std::string& sql, bool logged);
  Worksheet& newSheet(Where where);
  std::string sqlSuffix(const std::string& table) const;
  DataManager& dataManager();
  DataLoader& loader();
  void inform(const std::string& text);
  std::string schemaText() const { return cmbOwner.Text; }

  Context& context_;
  Workbook* workbook_ = nullptr;
  intptr_t hostWindow_ = 0;
  intptr_t owner_ = 0;
  std::unique_ptr<DataManager> dataManager_;
  std::unique_ptr<DataLoader> loader_;
  std::vector<std::string> allNames_;  // the last listing, which the filter selects from
};

}  // namespace tabrix
