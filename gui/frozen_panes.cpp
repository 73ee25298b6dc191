/*
 * Draws a sheet's frozen rows and columns, as read from the xlsx pane element, over a SheetView
 * grid. Three extra views (top, left and corner) share the grid's model and selection model. Each
 * is held at zero along its frozen side and follows the grid's scroll along the other. Header
 * resizes in the grid are copied into the panes. place recomputes their geometry on resize. An
 * event filter forwards the wheel to the grid. setSplit stores the split and calls refresh, which
 * copies the sizes and hidden states.
 */
#include "gui/frozen_panes.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>
#include <charconv>
#include <memory>
#include <string>
#include <string_view>

#include "gui/sheet_view.h"
#include "platform/spreadsheet.h"
#include "platform/xlsx/xlsx_extras.h"

namespace tabrix {

namespace {

// The value of one attribute of the pane element as the file wrote it; empty when it has none.
std::string_view attribute(std::string_view element, std::string_view name) {
  // Only a whole attribute counts. For example, searching for "Split" inside xSplit="2" is skipped
  // because 'x' comes before it, while searching for ySplit finds ySplit="1" and returns "1".
  for (size_t at = element.find(name); at != std::string_view::npos; at = element.find(name, at + 1)) {
    // A whole attribute name: after a space, followed by ="
    if (at == 0 || element[at - 1] != ' ' || element.substr(at + name.size(), 2) != "=\"") continue;
    const size_t begin = at + name.size() + 2;
    const size_t end = element.find('"', begin);
    // A value with no closing quote gives an empty result.
    if (end == std::string_view::npos) return {};
    return element.substr(begin, end - begin);
  }
  return {};
}

int count(std::string_view text) {
  // A frozen split counts whole rows and columns; a split of another kind is in points.
  double value = 0;
  // If from_chars fails, value stays at zero. A fraction is cut down, so "2.5" gives 2, and a
  // negative number gives 0.
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value > 0 ? static_cast<int>(value) : 0;
}

}  // namespace

FrozenSplit frozenSplit(const Worksheet& sheet) {
  const auto extras = std::dynamic_pointer_cast<xlsx::SheetExtras>(sheet.fileExtras());
  // A sheet with no xlsx extras, or no pane element, has no split.
  if (!extras || extras->pane.empty()) return {};
  const std::string_view pane = extras->pane;
  const std::string_view state = attribute(pane, "state");
  if (state != "frozen" && state != "frozenSplit") return {};
  // The rows come from ySplit and the columns from xSplit.
  return {count(attribute(pane, "ySplit")), count(attribute(pane, "xSplit"))};
}

FrozenPanes::FrozenPanes(SheetView& grid) : QObject(&grid), grid_(grid) {
  for (size_t i = 0; i < panes_.size(); ++i) {
    // Each pane is a child of the grid and shares its selection model, so a selection shows in
    // every view.
    auto* pane = new SheetView(&grid);
    pane->setObjectName(QStringLiteral("frozenPane%1").arg(i));
    pane->setModel(grid.model());
    pane->setSelectionModel(grid.selectionModel());
    pane->setFrameShape(QFrame::NoFrame);
    pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The grid below scrolls to the current cell; a pane follows the grid and never scrolls itself.
    pane->setAutoScroll(false);
    pane->setContextMenuPolicy(Qt::CustomContextMenu);
    // A right-click in a pane is reported to the grid in the grid viewport's coordinates.
    connect(pane, &QWidget::customContextMenuRequested, &grid, [this, pane](const QPoint& at) {
      emit grid_.customContextMenuRequested(grid_.viewport()->mapFromGlobal(pane->viewport()->mapToGlobal(at)));
    });
    connect(pane, &SheetView::linkActivated, &grid, &SheetView::linkActivated);
    pane->viewport()->installEventFilter(this);
    pane->hide();
    panes_[i] = pane;
  }
  // The top pane sits below the grid's own column header, and the left pane sits to the right of
  // its row header. The corner keeps both headers and covers the header corner.
  panes_[Top]->horizontalHeader()->hide();
  panes_[Left]->verticalHeader()->hide();
  // Each pane keeps its frozen side at the start and follows the grid along the other.
  auto pin = [](QScrollBar* bar) {
    connect(bar, &QScrollBar::valueChanged, bar, [bar](int value) {
      if (value != 0) bar->setValue(0);
    });
  };
  // Only the grid leads: a pane whose range lags behind the grid's would otherwise pull it back.
  auto follow = [](QScrollBar* grid, QScrollBar* pane) {
    connect(grid, &QScrollBar::valueChanged, pane, &QScrollBar::setValue);
    // When the pane's range changes, it rereads the grid's value, since an earlier setValue may
    // have been clamped to the old range.
    connect(pane, &QScrollBar::rangeChanged, pane, [grid, pane] { pane->setValue(grid->value()); });
  };
  pin(panes_[Top]->verticalScrollBar());
  follow(grid.horizontalScrollBar(), panes_[Top]->horizontalScrollBar());
  pin(panes_[Left]->horizontalScrollBar());
  follow(grid.verticalScrollBar(), panes_[Left]->verticalScrollBar());
  pin(panes_[Corner]->verticalScrollBar());
  pin(panes_[Corner]->horizontalScrollBar());

  // The keys go to whichever of the grids shows the current cell.
  connect(grid.selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
    if (!current.isValid() || (split_.rows == 0 && split_.columns == 0)) return;
    // Focus is moved only when it is already in the grid or a pane, so other widgets keep their
    // focus.
    const bool ours = grid_.hasFocus() || std::any_of(panes_.begin(), panes_.end(), [](SheetView* p) { return p->hasFocus(); });
    if (!ours) return;
    // For example, with two frozen rows and one frozen column, cell (1,0) goes to the corner,
    // (1,5) to the top pane, (7,0) to the left pane and (7,5) to the grid.
    const bool row = current.row() < split_.rows, column = current.column() < split_.columns;
    SheetView* shows = row && column ? panes_[Corner] : row ? panes_[Top] : column ? panes_[Left] : &grid_;
    if (!shows->isVisible()) shows = &grid_;
    if (!shows->hasFocus()) shows->setFocus();
  });
  auto resized = [this](QHeaderView* gridHeader, Qt::Orientation orientation) {
    connect(gridHeader, &QHeaderView::sectionResized, this, [this, orientation](int section, int, int size) {
      for (SheetView* pane : panes_)
        (orientation == Qt::Horizontal ? pane->horizontalHeader() : pane->verticalHeader())->resizeSection(section, size);
      // A resized row or column can change the frozen height or width, so the panes are placed
      // again.
      place();
    });
  };
  resized(grid.horizontalHeader(), Qt::Horizontal);
  resized(grid.verticalHeader(), Qt::Vertical);
  // Resize events of the grid and of its viewport reach eventFilter, which places the panes again.
  grid.installEventFilter(this);
  grid.viewport()->installEventFilter(this);
}

void FrozenPanes::setSplit(FrozenSplit split) {
  split_ = split;
  refresh();
}

bool FrozenPanes::editing() const {
  return std::any_of(panes_.begin(), panes_.end(), [](const SheetView* pane) { return pane->editing(); });
}

void FrozenPanes::refresh() {
  if (split_.rows > 0 || split_.columns > 0) {
    // Each pane shows only its rows or columns of the sheet's many: those are the sizes it needs.
    const int rows = grid_.model()->rowCount(), columns = grid_.model()->columnCount();
    // A split larger than the sheet is clamped to the model's size.
    const int frozenRows = std::min(split_.rows, rows), frozenColumns = std::min(split_.columns, columns);
    for (SheetView* pane : panes_) {
      pane->horizontalHeader()->setDefaultSectionSize(grid_.horizontalHeader()->defaultSectionSize());
      pane->verticalHeader()->setDefaultSectionSize(grid_.verticalHeader()->defaultSectionSize());
      // The left pane scrolls vertically, so it needs every row, and the top pane needs every
      // column. The other sizes are copied only for the frozen part.
      const bool allRows = pane == panes_[Left], allColumns = pane == panes_[Top];
      for (int c = 0; c < (allColumns ? columns : frozenColumns); ++c) {
        pane->horizontalHeader()->resizeSection(c, grid_.horizontalHeader()->sectionSize(c));
        pane->setColumnHidden(c, grid_.isColumnHidden(c));
      }
      for (int r = 0; r < (allRows ? rows : frozenRows); ++r) {
        pane->verticalHeader()->resizeSection(r, grid_.verticalHeader()->sectionSize(r));
        pane->setRowHidden(r, grid_.isRowHidden(r));
      }
      pane->horizontalScrollBar()->setValue(0);
      pane->verticalScrollBar()->setValue(0);
    }
  }
  // place runs even with no split, so clearing the split hides the panes.
  place();
}

int FrozenPanes::frozenHeight() const {
  int height = 0;
  for (int r = 0; r < split_.rows && r < grid_.model()->rowCount(); ++r)
    if (!grid_.isRowHidden(r)) height += grid_.rowHeight(r);
  return height;
}

int FrozenPanes::frozenWidth() const {
  int width = 0;
  for (int c = 0; c < split_.columns && c < grid_.model()->columnCount(); ++c)
    if (!grid_.isColumnHidden(c)) width += grid_.columnWidth(c);
  return width;
}

void FrozenPanes::place() {
  const QRect viewport = grid_.viewport()->geometry();
  const int headerWidth = grid_.verticalHeader()->isVisible() ? grid_.verticalHeader()->width() : 0;
  const int headerHeight = grid_.horizontalHeader()->isVisible() ? grid_.horizontalHeader()->height() : 0;
  // The frozen area never grows beyond the viewport.
  const int height = std::min(frozenHeight(), viewport.height()), width = std::min(frozenWidth(), viewport.width());
  for (SheetView* pane : panes_) {
    pane->verticalHeader()->setFixedWidth(headerWidth);
    pane->horizontalHeader()->setFixedHeight(headerHeight);
  }
  SheetView* top = panes_[Top];
  top->setVisible(split_.rows > 0 && height > 0);
  // The top pane reaches left over the row header's width so that it shows its own row headers.
  top->setGeometry(viewport.x() - headerWidth, viewport.y(), headerWidth + viewport.width(), height);
  SheetView* left = panes_[Left];
  left->setVisible(split_.columns > 0 && width > 0);
  left->setGeometry(viewport.x(), viewport.y() - headerHeight, width, headerHeight + viewport.height());
  SheetView* corner = panes_[Corner];
  // isVisibleTo is used so the corner's visibility is decided even while the grid itself is
  // hidden.
  corner->setVisible(top->isVisibleTo(&grid_) && left->isVisibleTo(&grid_));
  corner->setGeometry(viewport.x() - headerWidth, viewport.y() - headerHeight, headerWidth + width, headerHeight + height);
  // The panes start where the grid is scrolled to along their free side.
  top->horizontalScrollBar()->setValue(grid_.horizontalScrollBar()->value());
  left->verticalScrollBar()->setValue(grid_.verticalScrollBar()->value());
  // The panes are raised in order, so the corner ends up above both of the others.
  top->raise();
  left->raise();
  corner->raise();
}

bool FrozenPanes::eventFilter(QObject* watched, QEvent* event) {
  // The wheel over a pane scrolls the grid, which the pane follows.
  if (event->type() == QEvent::Wheel && watched != grid_.viewport()) {
    QCoreApplication::sendEvent(grid_.viewport(), event);
    return true;
  }
  // Resizes move the panes only while a split is set.
  if ((watched == &grid_ || watched == grid_.viewport()) && event->type() == QEvent::Resize && split_ != FrozenSplit{})
    place();
  return QObject::eventFilter(watched, event);
}

}  // namespace tabrix
