/*
 * Implements the push and pull pairs between the control kit's controls and Qt widgets. Each push
 * first sets enabled, visible and tooltip through pushControl, then the widget's own state. Most
 * pushes block the widget's signals while writing, so the view's handlers do not fire for changes
 * the presenter made. Each pull copies back only what the user can change. Caret and selection
 * positions are converted between the presenters' code-point counts and Qt's UTF-16 units. Lists
 * are refilled only when their entries differ.
 */
#include "gui/control_binding.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTextCursor>

#include <algorithm>

namespace tabrix {

namespace {

// The light red of the inputs the user must fill.
constexpr QRgb kRequired = qRgb(255, 204, 204);

// Sets the Base role: Required gets light red, ButtonFace gets the widget's own button colour, and
// any other value gets white.
void pushColour(InputColor colour, QWidget& widget) {
  QPalette palette = widget.palette();
  palette.setColor(QPalette::Base, colour == InputColor::Required     ? QColor(kRequired)
                                   : colour == InputColor::ButtonFace ? widget.palette().color(QPalette::Button)
                                                                      : QColor(Qt::white));
  widget.setPalette(palette);
}

// Puts the entries into a combo box or list widget, unless it shows them already: refilling would
// lose the user's scroll position and selection.
template <class Widget>
void replaceItems(Widget& widget, const std::vector<std::string>& entries) {
  QStringList items;
  for (const std::string& entry : entries) items << qtText(entry);
  QStringList shown;
  for (int i = 0; i < widget.count(); ++i) {
    if constexpr (std::is_same_v<Widget, QComboBox>) shown << widget.itemText(i);
    else shown << widget.item(i)->text();
  }
  // The whole list is compared in order. If the entries are the same, the widget is left
  // untouched. Any difference, even a change of order, clears and refills every item.
  if (shown == items) return;
  widget.clear();
  widget.addItems(items);
}

}  // namespace

// The high byte is ignored. For example, 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF.
QColor hostColour(int32_t colour) { return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF); }

void pushControl(const Control& control, QWidget& widget) {
  widget.setEnabled(control.Enabled);
  widget.setVisible(control.Visible);
  widget.setToolTip(qtText(control.ToolTipText));
}

void push(const Label& label, QLabel& widget) {
  pushControl(label, widget);
  widget.setText(qtText(label.Caption));
}

void push(const TextBox& box, QLineEdit& widget) {
  pushControl(box, widget);
  // Signals stay blocked until the end of the function.
  QSignalBlocker quiet(&widget);
  // The text is set only when it differs, because setText would also move the user's caret to the
  // end.
  if (widget.text() != qtText(box.Text)) widget.setText(qtText(box.Text));
  widget.setReadOnly(box.Locked);
  // A MaxLength of zero leaves the widget's limit as it is.
  if (box.MaxLength > 0) widget.setMaxLength(box.MaxLength);
  pushColour(box.BackColor, widget);
}

namespace {

// Characters (code points) against Qt's UTF-16 positions.
int characterCount(const QString& text, int units) { return static_cast<int>(text.left(units).toUcs4().size()); }
// Walks the text one character at a time and counts two units for a high surrogate. For example,
// for "a😀b", two characters give three units. The result is clamped to the text's length, so a
// SelStart past the end puts the caret at the end.
int unitCount(const QString& text, int characters) {
  int units = 0;
  for (int c = 0; c < characters && units < text.size(); ++c) units += text[units].isHighSurrogate() ? 2 : 1;
  return std::min(units, static_cast<int>(text.size()));
}

}  // namespace

void push(const TextBox& box, QPlainTextEdit& widget) {
  pushControl(box, widget);
  QSignalBlocker quiet(&widget);
  const QString text = qtText(box.Text);
  if (widget.toPlainText() != text) widget.setPlainText(text);
  QTextCursor cursor = widget.textCursor();
  // The caret is first set at the selection's start, and then the end is set with the anchor kept
  // there. A SelLength of zero leaves just a caret.
  cursor.setPosition(unitCount(text, box.SelStart));
  cursor.setPosition(unitCount(text, box.SelStart + box.SelLength), QTextCursor::KeepAnchor);
  widget.setTextCursor(cursor);
  if (box.HasFocus) widget.setFocus();
  widget.setReadOnly(box.Locked);
  pushColour(box.BackColor, widget);
}

void push(const ComboBox& box, QComboBox& widget) {
  pushControl(box, widget);
  QSignalBlocker quiet(&widget);
  replaceItems(widget, box.List);
  // The index is set before the edit text, because changing the current index also replaces an
  // editable box's text.
  widget.setCurrentIndex(box.ListIndex);
  if (widget.isEditable()) widget.setEditText(qtText(box.Text));
  pushColour(box.BackColor, widget);
}

void push(const CommandButton& button, QAbstractButton& widget) {
  pushControl(button, widget);
  widget.setText(qtText(button.Caption));
  // Only a push button takes Default; other buttons get just the caption and bold.
  if (auto* push = qobject_cast<QPushButton*>(&widget)) push->setDefault(button.Default);
  QFont font = widget.font();
  font.setBold(button.Bold);
  widget.setFont(font);
}

void push(const FlexGrid& grid, QTableWidget& widget) {
  pushControl(grid, widget);
  QSignalBlocker quiet(&widget);
  // Rows() counts the header row, so a grid with a header and four data rows makes four table
  // rows. An empty grid makes none. The column count comes from the header row's width.
  const int rows = std::max(0, grid.Rows() - 1);
  const int columns = grid.Cells.empty() ? 0 : static_cast<int>(grid.Cells.front().size());
  widget.setRowCount(rows);
  widget.setColumnCount(columns);
  QStringList header;
  for (int c = 0; c < columns; ++c) header << qtText(grid.Cells.front()[static_cast<size_t>(c)]);
  widget.setHorizontalHeaderLabels(header);
  for (int r = 0; r < rows; ++r) {
    const auto& row = grid.Cells[static_cast<size_t>(r) + 1];
    for (int c = 0; c < columns; ++c) {
      // A data row shorter than the header gets empty items for its missing cells.
      auto* item = new QTableWidgetItem(c < static_cast<int>(row.size()) ? qtText(row[static_cast<size_t>(c)]) : QString());
      // Cells can be selected but not edited.
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      // A negative backColor leaves the item's default background.
      if (const int32_t colour = grid.backColor(r + 1, c); colour >= 0) item->setBackground(hostColour(colour));
      widget.setItem(r, c, item);
    }
  }
  // Column widths are in twips and are divided by 15. A width of zero, or a missing width, keeps
  // Qt's default.
  for (int c = 0; c < columns && c < static_cast<int>(grid.ColWidth.size()); ++c)
    if (grid.ColWidth[static_cast<size_t>(c)] > 0) widget.setColumnWidth(c, grid.ColWidth[static_cast<size_t>(c)] / 15);
  // A grid of whole rows shows its current row; a grid of cells its current cell.
  if (grid.Row >= 1 && grid.Row <= rows) {
    if (widget.selectionBehavior() == QAbstractItemView::SelectRows) widget.selectRow(grid.Row - 1);
    else widget.setCurrentCell(grid.Row - 1, std::clamp(grid.Col, 0, std::max(0, columns - 1)));
  }
}

void pull(const QLineEdit& widget, TextBox& box) { box.Text = widget.text().toStdString(); }
void pull(const QPlainTextEdit& widget, TextBox& box) {
  const QString text = widget.toPlainText();
  box.Text = text.toStdString();
  const QTextCursor cursor = widget.textCursor();
  // Qt's UTF-16 selection ends are converted to characters, and the length is end minus start.
  box.SelStart = characterCount(text, cursor.selectionStart());
  box.SelLength = characterCount(text, cursor.selectionEnd()) - box.SelStart;
  box.HasFocus = widget.hasFocus();
}

void push(const ListBox& list, QListWidget& widget) {
  pushControl(list, widget);
  QSignalBlocker quiet(&widget);
  replaceItems(widget, list.List);
  widget.setCurrentRow(list.ListIndex);
}

void pull(const QListWidget& widget, ListBox& list) { list.ListIndex = widget.currentRow(); }

void pull(const QComboBox& widget, ComboBox& box) {
  box.ListIndex = widget.currentIndex();
  box.Text = widget.isEditable() ? widget.currentText().toStdString()
                                 : (box.ListIndex >= 0 ? widget.itemText(box.ListIndex).toStdString() : std::string());
}

void pull(const QTableWidget& widget, FlexGrid& grid) {
  const int current = widget.currentRow();
  // With no current row, Row and RowSel keep the values they had.
  if (current < 0) return;
  grid.Row = current + 1;
  grid.RowSel = grid.Row;
  const QList<QTableWidgetSelectionRange> ranges = widget.selectedRanges();
  // RowSel is the end of the first selected range away from the current row. If the range starts
  // at the current row, it is the bottom; otherwise it is the top. For example, with the current
  // table row at 3 (Row 4), a range over rows 3 to 6 gives RowSel 7, and a range over rows 1 to 3
  // gives RowSel 2.
  if (!ranges.isEmpty()) grid.RowSel = (ranges.front().topRow() + 1 == grid.Row ? ranges.front().bottomRow() : ranges.front().topRow()) + 1;
}


void push(const MultiSelectListBox& list, QListWidget& widget) {
  pushControl(list, widget);
  QSignalBlocker quiet(&widget);
  replaceItems(widget, list.List);
  // The selection is set item by item from the presenter, after any refill.
  for (int i = 0; i < widget.count(); ++i) widget.item(i)->setSelected(list.isSelected(i));
  // NoUpdate moves the current row without disturbing the selection just pushed. An index out of
  // range leaves the current row alone.
  if (list.ListIndex >= 0 && list.ListIndex < widget.count())
    widget.setCurrentRow(list.ListIndex, QItemSelectionModel::NoUpdate);
}

void pull(const QListWidget& widget, MultiSelectListBox& list) {
  // Selected is resized to the presenter's list with every entry false. It is then filled for as
  // many rows as both the list and the widget have.
  list.Selected.assign(list.List.size(), false);
  for (int i = 0; i < widget.count() && i < static_cast<int>(list.List.size()); ++i)
    list.Selected[static_cast<size_t>(i)] = widget.item(i)->isSelected();
  list.ListIndex = widget.currentRow();
}

void push(const CheckBox& box, QCheckBox& widget) {
  pushControl(box, widget);
  widget.setText(qtText(box.Caption));
  widget.setChecked(box.Value);
}

void pull(const QCheckBox& widget, CheckBox& box) { box.Value = widget.isChecked(); }

void push(const OptionButton& option, QRadioButton& widget) {
  pushControl(option, widget);
  widget.setText(qtText(option.Caption));
  widget.setChecked(option.Value);
}

void pull(const QRadioButton& widget, OptionButton& option) { option.Value = widget.isChecked(); }

}  // namespace tabrix
