// Building, re-binding and placing the three command sets: the menu-bar menu, the toolbar
// and the cell menu.

#include <cstdlib>

#include "host/command_table.h"
#include "host/connect.h"
#include "platform/command_bars.h"
#include "platform/settings_store.h"
#include "platform/spreadsheet.h"

namespace tabrix {

namespace {

constexpr int kMenuBarInsertBefore = 8;
constexpr int kCellMenuInsertBefore = 5;
constexpr int kToolbarProtection = 1;

// True only for a non-empty text that strtod reads to its end: "12" passes, while "12px" and ""
// fail. The toolbar uses it so that a missing or garbled setting falls back instead of becoming
// atoi's 0.
bool isNumeric(const std::string& text) {
  if (text.empty()) return false;
  char* end = nullptr;
  std::strtod(text.c_str(), &end);
  return end && *end == '\0';
}

// Runs one step and swallows any exception, so a control that cannot be found or added stops only
// that step. The caller then checks the pointer the step was meant to set.
template <typename F>
void attempt(F&& step) {
  try {
    step();
  } catch (...) {
  }
}

}  // namespace

// Adds the add-in's popup to the menu bar and fills it from menuBarEntries in order, so a
// submenu's entries must follow their Popup entry. No step is attempted alone here: a failure
// reaches the caller.
void Connect::buildMenuBarMenu() {
  CommandBar& menuBar = appExcel_->commandBars().item(std::string(kMenuBarName));
  CommandBarControl& popup = menuBar.controls().add(ControlType::Popup, kMenuBarInsertBefore, true);
  popup.caption = std::string(kMenuCaption);
  menuPopup_ = &popup;
  CommandBarControl* subMenu = nullptr;
  for (const MenuEntry& entry : menuBarEntries()) {
    // A depth-1 entry with no open submenu goes into the top popup.
    ControlList& container = (entry.depth == 1 && subMenu) ? subMenu->controls() : popup.controls();
    if (entry.kind == MenuEntry::Kind::Popup) {
      CommandBarControl& sub = container.add(ControlType::Popup, 0, true);
      sub.caption = std::string(entry.caption);
      sub.tag = std::string(entry.tag);
      sub.beginGroup = entry.beginGroup;
      subMenu = &sub;
      if (entry.tag == "btnDbConn") dbConnPopup_ = &sub;
      continue;
    }
    // A depth-0 button closes the submenu, so later depth-1 entries cannot land in it.
    if (entry.depth == 0) subMenu = nullptr;
    CommandBarControl& button = container.add(ControlType::Button, 0, true);
    button.caption = std::string(entry.caption);
    button.onAction = std::string(kOnAction);
    button.faceId = entry.faceId;
    button.tag = std::string(entry.tag);
    button.beginGroup = entry.beginGroup;
    bindControl(button, entry.command, false);
  }
}

// Adds the popup to the cell menu after removeCellMenuControls. Each step is attempted alone:
// without the cell bar or its popup the call just returns, and an entry that fails is skipped
// while the rest are still added.
void Connect::buildCellMenu() {
  removeCellMenuControls();
  CommandBar* cell = nullptr;
  attempt([&] { cell = &appExcel_->commandBars().item(std::string(kCellBarName)); });
  if (!cell) return;
  CommandBarControl* top = nullptr;
  attempt([&] {
    top = &cell->controls().add(ControlType::Popup, kCellMenuInsertBefore, false);
    top->caption = std::string(kCellMenuCaption);
    top->tag = std::string(kCellMenuTag);
  });
  if (!top) return;
  CommandBarControl* subMenu = nullptr;
  for (const MenuEntry& entry : cellMenuEntries()) {
    attempt([&] {
      if (entry.kind == MenuEntry::Kind::Popup) {
        CommandBarControl& sub = top->controls().add(ControlType::Popup, 0, true);
        sub.caption = std::string(entry.caption);
        sub.tag = std::string(entry.tag);
        subMenu = &sub;
        return;
      }
      // Unlike the menu bar, a depth-0 button does not close the submenu here, so a later depth-1
      // entry still goes into the last one.
      ControlList& container = (entry.depth == 1 && subMenu) ? subMenu->controls() : top->controls();
      CommandBarControl& button = container.add(ControlType::Button, 0, true);
      button.caption = std::string(entry.caption);
      button.onAction = std::string(kOnAction);
      button.faceId = entry.faceId;
      button.beginGroup = entry.beginGroup;
      bindControl(button, entry.command, false);
    });
  }
}

// Creates the toolbar and places it from the Options settings. A numeric BarPosition sets the
// position, and Top, Left and RowIndex apply only when all three are numeric. Without a numeric
// position, or without a settings store, the bar floats.
void Connect::buildToolbar() {
  CommandBar& bar = appExcel_->commandBars().add(std::string(kToolbarName), true);
  bar.protection = kToolbarProtection;
  toolbar_ = &bar;

  std::string position, top, left, rowIndex;
  if (context_.settings) {
    position = context_.settings->get("Options", "BarPosition");
    top = context_.settings->get("Options", "Top");
    left = context_.settings->get("Options", "Left");
    rowIndex = context_.settings->get("Options", "RowIndex");
  }
  if (isNumeric(position)) {
    // atoi keeps the whole part: a saved "2.5" passes isNumeric and gives 2.
    bar.position = std::atoi(position.c_str());
    if (isNumeric(top) && isNumeric(left) && isNumeric(rowIndex)) {
      bar.top = std::atoi(top.c_str());
      bar.left = std::atoi(left.c_str());
      bar.rowIndex = std::atoi(rowIndex.c_str());
    }
  } else {
    bar.position = bar_position::kFloating;
  }
  bar.visible = true;

  for (const MenuEntry& entry : toolbarEntries()) {
    CommandBarControl& button = bar.controls().add(ControlType::Button, 0, true);
    button.caption = std::string(entry.caption);
    button.onAction = std::string(kOnAction);
    button.faceId = entry.faceId;
    button.tag = std::string(entry.tag);
    button.beginGroup = entry.beginGroup;
    button.visible = true;
    // Only toolbar buttons pass their entry's confirmFirst; both menus bind with false.
    bindControl(button, entry.command, entry.confirmFirst);
  }
}

// Binds the controls an earlier build left to their commands again, without creating any. The
// popup is found by caption, and the buttons and the connection submenu by tag; any control that
// is missing is skipped. Without the menu bar nothing changes.
void Connect::rebindMenuBarCommands() {
  CommandBar* menuBar = nullptr;
  attempt([&] { menuBar = &appExcel_->commandBars().item(std::string(kMenuBarName)); });
  if (!menuBar) return;
  attempt([&] { menuPopup_ = menuBar->controls().findByCaption(std::string(kMenuCaption)); });
  for (const MenuEntry& entry : menuBarEntries()) {
    if (entry.kind != MenuEntry::Kind::Button) continue;
    attempt([&] {
      if (CommandBarControl* control = menuBar->findControl(std::string(entry.tag)))
        bindControl(*control, entry.command, false);
    });
  }
  attempt([&] { dbConnPopup_ = menuBar->findControl("btnDbConn"); });
}

void Connect::rebindToolbarCommands() {
  CommandBar* bar = nullptr;
  attempt([&] { bar = &appExcel_->commandBars().item(std::string(kToolbarName)); });
  if (!bar) return;
  toolbar_ = bar;
  for (const MenuEntry& entry : toolbarEntries()) {
    attempt([&] {
      if (CommandBarControl* control = bar->findControl(std::string(entry.tag)))
        bindControl(*control, entry.command, entry.confirmFirst);
    });
  }
}

}  // namespace tabrix
