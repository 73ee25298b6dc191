#pragma once

// The controls every dialog is made of, as presenters hold them: what a front end draws and
// what a user changes before a handler runs. One set of types for every dialog, so a front end
// binds each type once. No toolkit code.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tabrix {

// Background of an input: the window colour when it takes input, the button face when
// disabled, light red for the inputs the user must fill.
enum class InputColor { Window, ButtonFace, Required };

// What every control has. Places and sizes are in twips; zero where the dialog leaves them to
// the front end.
struct Control {
  bool Enabled = true;
  bool Visible = true;
  std::string ToolTipText;
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
};

struct Label : Control {
  std::string Caption;
};

struct TextBox : Control {
  std::string Text;
  bool Locked = false;  // shown and selectable, not editable
  int MaxLength = 0;     // characters the user may type; 0: no limit
  InputColor BackColor = InputColor::Window;
  int SelStart = 0;
  int SelLength = 0;  // in characters
  std::string FontName;  // empty: the dialog's font
  int FontSize = 0;      // points; 0: the dialog's size
  bool HasFocus = false;
};

// A drop-down or editable combo box; ListIndex -1 when nothing is selected.
struct ComboBox : Control {
  std::vector<std::string> List;
  int ListIndex = -1;
  std::string Text;
  InputColor BackColor = InputColor::Window;

  void Clear() {
    List.clear();
    ListIndex = -1;
    Text.clear();
  }
  void AddItem(std::string item) { List.push_back(std::move(item)); }
  // Selects an entry and shows its text; false when the index is outside the list.
  bool select(int index) {
    if (index < 0 || index >= static_cast<int>(List.size())) return false;
    ListIndex = index;
    Text = List[static_cast<size_t>(index)];
    return true;
  }
};

// A list with one current entry; ListIndex -1 when there is none.
struct ListBox : Control {
  std::vector<std::string> List;
  int ListIndex = -1;
  int HorizontalExtent = 0;  // pixels the list scrolls sideways

  std::string text() const {
    return ListIndex >= 0 && ListIndex < static_cast<int>(List.size()) ? List[static_cast<size_t>(ListIndex)] : "";
  }
};

// A list with extended multi-selection; Selected runs parallel to List.
struct MultiSelectListBox : ListBox {
  std::vector<bool> Selected;

  void Clear();
  void AddItem(const std::string& item);
  void RemoveItem(int index);
  bool isSelected(int index) const;  // Selected may be shorter than List: the rest are not selected
  // Selects exactly the entries whose text is in `names`; false when one is not listed.
  bool selectOnly(const std::vector<std::string>& names);
  std::vector<std::string> selectedItems() const;
};

struct CheckBox : Control {
  std::string Caption;
  bool Value = false;
};

// One of a group of choices; choosing one clears the others of its group.
struct OptionButton : Control {
  std::string Caption;
  bool Value = false;
};

struct CommandButton : Control {
  std::string Caption;
  bool Default = false;  // pressed by Enter
  bool Cancel = false;   // pressed by Esc
  bool Bold = false;
};

// A plain area the user drags or clicks (a splitter bar).
struct Picture : Control {};

struct StatusBar : Control {
  std::string SimpleText;
};

// A grid whose row 0 is the header; Row is the current row, RowSel the other end of the
// selected rows (either direction).
struct FlexGrid : Control {
  std::vector<std::vector<std::string>> Cells;
  std::vector<int> ColWidth;  // twips
  int Row = 0;
  int RowSel = 0;
  int Col = 0;  // the current column
  // Background of single cells as host colour values (blue-green-red), by row and column; a
  // cell outside it, or holding -1, has the grid's own background.
  std::vector<std::vector<int32_t>> CellBackColor;
  int Rows() const { return static_cast<int>(Cells.size()); }
  int32_t backColor(int row, int col) const {
    if (row < 0 || col < 0 || row >= static_cast<int>(CellBackColor.size())) return -1;
    const auto& line = CellBackColor[static_cast<size_t>(row)];
    return col < static_cast<int>(line.size()) ? line[static_cast<size_t>(col)] : -1;
  }
  void setBackColor(int row, int col, int32_t colour) {
    if (row < 0 || col < 0) return;
    if (row >= static_cast<int>(CellBackColor.size())) CellBackColor.resize(static_cast<size_t>(row) + 1);
    auto& line = CellBackColor[static_cast<size_t>(row)];
    if (col >= static_cast<int>(line.size())) line.resize(static_cast<size_t>(col) + 1, -1);
    line[static_cast<size_t>(col)] = colour;
  }
};

struct ProgressBar : Control {
  int64_t Min = 0;
  int64_t Max = 100;
  int64_t Value = 0;
};

struct MenuItem {
  std::string Caption;
  std::string Shortcut;  // "Ctrl+R"; empty for none
  bool Enabled = true;
};

// A context menu: its entries in order.
struct PopupMenu {
  std::vector<std::string> Items;
};

}  // namespace tabrix
