#pragma once

// The state of a dialog's controls, as presenters hold it: what a front end draws and what
// a user changes before a handler runs. No toolkit code.

#include <string>
#include <vector>

namespace tabrix {

// Background of an input: the window colour when it takes input, the button face when
// disabled, light red for the inputs the user must fill.
enum class InputColor { Window, ButtonFace, Required };

struct Label {
  std::string Caption;
};

struct TextBox {
  std::string Text;
  bool Enabled = true;
  InputColor BackColor = InputColor::Window;
  int SelStart = 0;
  int SelLength = 0;  // in characters
};

// A drop-down or editable combo box; ListIndex -1 when nothing is selected.
struct ComboBox {
  std::vector<std::string> List;
  int ListIndex = -1;
  std::string Text;
  bool Enabled = true;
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

struct ListBox {
  std::vector<std::string> List;
  int ListIndex = -1;
  std::string text() const {
    return ListIndex >= 0 && ListIndex < static_cast<int>(List.size()) ? List[static_cast<size_t>(ListIndex)] : "";
  }
};

struct CommandButton {
  std::string Caption;
  bool Default = false;
  bool Cancel = false;
  bool Bold = false;
};

struct MenuItem {
  std::string Caption;
};

// A grid whose row 0 is the header; Row is the current row, RowSel the other end of the
// selected rows (either direction).
struct FlexGrid {
  std::vector<std::vector<std::string>> Cells;
  std::vector<int> ColWidth;  // twips
  int Row = 0;
  int RowSel = 0;
  int Rows() const { return static_cast<int>(Cells.size()); }
};

}  // namespace tabrix
