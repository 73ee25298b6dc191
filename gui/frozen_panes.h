#pragma once

// Frozen panes: the rows above and the columns left of a sheet's split stay in place while the
// rest of the grid scrolls. Three panes lie over the grid (the frozen rows, the frozen columns,
// and their corner), each a grid of its own over the same cells and selection, scrolled with the
// grid only along its free side.

#include <QObject>

#include <array>

namespace tabrix {

class SheetView;
class Worksheet;

// Rows and columns frozen at the top and left of a sheet; none when the sheet has no frozen split.
struct FrozenSplit {
  int rows = 0;
  int columns = 0;
  bool operator==(const FrozenSplit&) const = default;
};

// The split the sheet's file gave it (its pane when frozen); the workbook model keeps the pane as
// the file wrote it, to write it back.
FrozenSplit frozenSplit(const Worksheet& sheet);

class FrozenPanes : public QObject {
  Q_OBJECT

 public:
  enum Pane { Top, Left, Corner };

  explicit FrozenPanes(SheetView& grid);

  void setSplit(FrozenSplit split);
  FrozenSplit split() const { return split_; }
  // The pane's grid; shown only while the split freezes rows (Top), columns (Left) or both.
  SheetView* pane(Pane which) const { return panes_[which]; }
  // Takes the grid's row heights and column widths and lays the panes over it again.
  void refresh();
  // A cell of a pane is being typed into.
  bool editing() const;
  // The height of the frozen rows and the width of the frozen columns, in pixels.
  int frozenHeight() const;
  int frozenWidth() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void place();

  SheetView& grid_;
  std::array<SheetView*, 3> panes_{};
  FrozenSplit split_;
};

}  // namespace tabrix
