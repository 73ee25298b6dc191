#pragma once

// One worksheet of the in-memory model as a Qt table: what each cell shows (its text through the
// number format, bold, colours, fill, note as a tip), and cell edits typed by the user, each an
// undoable step.

#include <QAbstractTableModel>
#include <QUndoStack>

#include "platform/cell_types.h"

namespace tabrix {

class Worksheet;

class SheetModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // A cell with a border line (bool), and the place a cell's hyperlink goes to (text).
  static constexpr int BorderRole = Qt::UserRole + 1;
  static constexpr int LinkRole = Qt::UserRole + 2;

  explicit SheetModel(QObject* parent = nullptr);

  // The sheet shown; null shows nothing. Edits go to `undo` when given.
  void setSheet(Worksheet* sheet);
  Worksheet* sheet() const { return sheet_; }
  void setUndoStack(QUndoStack* undo) { undo_ = undo; }
  // The sheet changed under the model (a command ran, rows were inserted): shows it anew.
  void refresh();
  // Makes room to reach a cell beyond the rows and columns shown (0-based).
  void reach(int row, int column);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Puts typed text into a cell as a spreadsheet takes it: "=…" a formula, a number a number,
  // anything else text (a leading apostrophe keeps digits as text); empty text empties the cell.
  // One undoable step. Rows and columns are 1-based.
  void enterText(int32_t row, int32_t column, const QString& text);
  // Several cells at once, one undoable step (a paste, a clear of the selection).
  void enterBlock(int32_t firstRow, int32_t firstColumn, const std::vector<std::vector<QString>>& texts,
                  const QString& stepName);

  // The column name of a 1-based column number ("A", "AB").
  static QString columnName(int32_t column);

 signals:
  // A cell's content changed through the model.
  void sheetEdited();

 private:
  friend class CellEditStep;
  void applyText(int32_t row, int32_t column, const QString& text);
  void cellsChanged(int32_t firstRow, int32_t firstColumn, int32_t lastRow, int32_t lastColumn);

  Worksheet* sheet_ = nullptr;
  QUndoStack* undo_ = nullptr;
  int rows_ = 0;
  int columns_ = 0;
};

// The colour of the host's palette index as 0xRRGGBB; nullopt for automatic and unknown indexes.
std::optional<uint32_t> paletteColour(int index);

}  // namespace tabrix
