#pragma once

// The workbook window: the sheet shown as a grid with the sheet tabs below it, the file and
// edit menus, and the add-in's three command sets (the "DBﾂｰﾙ(&S)" menu, the "Tabrix" toolbar
// and the "DBツール" cell menu) drawn from the host's command bars, so their captions,
// separators and enabled states are the ones the add-in set.

#include <QMainWindow>
#include <QUndoStack>

#include <functional>
#include <string>

class QMenu;
class QTabBar;
class QToolBar;

namespace tabrix {

class CommandBarControl;
class DesktopHost;
class SheetModel;
class SheetView;
class Workbook;

class WorkbookWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit WorkbookWindow(DesktopHost& host, QWidget* parent = nullptr);
  ~WorkbookWindow() override;

  // Opens a workbook file; false (after telling the user) when it cannot be read.
  bool openFile(const QString& path);
  // Saves to the workbook's own file, asking for one when it has none; false when not saved.
  bool save();
  bool saveAs(const QString& path);

  // Runs the command of a command-bar control as a click on it does in the host.
  void runControl(CommandBarControl& control);
  // Runs work that may take long (a command, a dialog's fetch): the window takes no other input
  // meanwhile but the Stop button and ESC, and shows the workbook anew afterwards.
  void runWork(const std::function<void()>& work);
  // The menu and toolbar controls, found by caption, for the tests and the shortcuts.
  CommandBarControl* menuControl(const QString& caption);

  SheetView* view() const { return view_; }
  SheetModel* model() const { return model_; }
  QUndoStack* undoStack() { return &undo_; }
  // Shows the workbook again after something changed it outside the grid.
  void showWorkbook();
  // Goes to a place of the workbook ("Sheet!B2", "'My sheet'!A1:C3"); false when there is none.
  bool followLink(const QString& subAddress);
  // Ctrl+click on a sheet tab: the sheet joins the selected (grouped) sheets or leaves them.
  void toggleGrouped(int tab);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildFileMenu();
  void buildEditMenu();
  void buildCommandMenu();
  void buildToolbar();
  void fillCommandActions(QMenu* menu, void* controls);
  void showSheet(int index);
  void refreshTitle();
  void refreshToolbar();
  void insertRows();
  void deleteRows();
  void showCellMenu(const QPoint& at);
  // Asks whether to save unsaved work; false when the user cancels.
  bool settleUnsaved();
  void openChosenFile();
  void newWorkbook();
  void rememberGeometry();
  void markGroupedTabs();

  DesktopHost& host_;
  SheetView* view_ = nullptr;
  SheetModel* model_ = nullptr;
  QTabBar* tabs_ = nullptr;
  QToolBar* toolbar_ = nullptr;
  QMenu* commandMenu_ = nullptr;
  QUndoStack undo_;
  bool showing_ = false;
};

}  // namespace tabrix
