#pragma once

// The grid of a sheet with a spreadsheet's habits: Enter moves down and Tab right, F2 edits the
// cell, typing replaces it, Delete empties the selection, Ctrl+C and Ctrl+V copy and paste
// blocks as tab-separated text (so rows copied from another spreadsheet go in at once).

#include <QTableView>

#include <vector>

#include "gui/frozen_panes.h"
#include "platform/cell_types.h"

namespace tabrix {

class SheetModel;

class SheetView : public QTableView {
  Q_OBJECT

 signals:
  // A cell with a hyperlink was clicked: its place ("Sheet!A1").
  void linkActivated(const QString& subAddress);

 public:
  explicit SheetView(QWidget* parent = nullptr);

  SheetModel* sheetModel() const;
  // The selected areas as the sheet knows them (whole rows and columns reach the sheet's edge);
  // the area of the current cell comes first, starting at that cell.
  std::vector<CellRect> selectedAreas() const;
  // Shows the sheet's column widths and row heights, and its frozen panes.
  void applySizes();
  // Freezes the rows above and the columns left of the split; {0, 0} frees them.
  void setFrozen(FrozenSplit split);
  // The panes over the grid; null until a sheet with a frozen split was shown.
  FrozenPanes* frozenPanes() const { return frozen_; }
  // Keeps the cell clear of the frozen panes: a frozen cell is in sight wherever the grid is
  // scrolled, and another one is scrolled out from under them.
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

  void copySelection();
  void pasteClipboard();
  void clearSelection();

  // Tab-separated text of a block, and back: quoted fields may hold tabs, line ends and quotes.
  static QString toTabText(const std::vector<std::vector<QString>>& rows);
  static std::vector<std::vector<QString>> fromTabText(const QString& text);

  // A cell is being typed into.
  bool editing() const { return state() == EditingState || (frozen_ && frozen_->editing()); }
  // Whether the editor now opening starts empty (typing replaces the cell).
  bool replacing() const { return replacing_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  // Draws the sheet's line shapes (the relation lines) over the cells.
  void paintEvent(QPaintEvent* event) override;

 private:
  void moveBy(int rows, int columns);
  // A place on the sheet (points from its top-left corner) in the viewport's pixels.
  QPointF toViewport(double x, double y) const;

  bool replacing_ = false;
  FrozenPanes* frozen_ = nullptr;
};

}  // namespace tabrix
