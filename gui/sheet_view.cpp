/*
 * A QTableView that shows a SheetModel's worksheet and acts like a spreadsheet grid. applySizes
 * copies column widths, row heights, hidden rows and columns and the frozen split from the
 * worksheet. It creates the FrozenPanes overlay the first time a non-empty split appears, and
 * scrollTo then keeps cells out from under those panes. Copy, paste and clear turn the selection
 * into 1-based CellRect areas through selectedAreas and write through the model's enterBlock,
 * using tab-separated text on the clipboard. The delegate reads the replacing_ flag that edit sets
 * while an editor opens, and paintEvent draws the sheet's line shapes after the cells.
 */
#include "gui/sheet_view.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>

#include "gui/sheet_model.h"
#include "platform/memory/memory_worksheet.h"
#include "platform/spreadsheet.h"

namespace tabrix {

namespace {

// A pixel is three quarters of a point.
int pixels(double points) { return std::max(1, static_cast<int>(points / 0.75 + 0.5)); }

// The cell editor: empty when typing replaces the cell, the cell's text for F2 and double-click.
class SheetDelegate : public QStyledItemDelegate {
 public:
  // Parented to the view, so Qt deletes it with the view; view_ is read only to ask whether the
  // editor now opening should start empty.
  explicit SheetDelegate(SheetView& view) : QStyledItemDelegate(&view), view_(view) {}

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    // Only a QLineEdit editor is emptied, and only while SheetView::edit is handling an
    // AnyKeyPressed trigger, so the typed text replaces the cell's content instead of adding to
    // it.
    if (auto* line = qobject_cast<QLineEdit*>(editor); line && view_.replacing()) {
      line->clear();
      return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    // The box is drawn after the normal painting, so it lies on top, and only for cells whose
    // BorderRole data is true.
    if (!index.data(SheetModel::BorderRole).toBool()) return;
    // Saving and restoring keeps the black pen from leaking into the painting of later items.
    painter->save();
    painter->setPen(QPen(Qt::black, 1));
    // adjusted(-1, -1, -1, -1) moves both corners up and left by one pixel without changing the
    // size: a cell at (100, 40, 80, 20) gets its box at (99, 39, 80, 20), on the gridlines above
    // and left of it.
    painter->drawRect(option.rect.adjusted(-1, -1, -1, -1));
    painter->restore();
  }

 private:
  SheetView& view_;
};

}  // namespace

SheetView::SheetView(QWidget* parent) : QTableView(parent) {
  // The view owns the delegate through Qt parenting, set in the delegate's constructor.
  setItemDelegate(new SheetDelegate(*this));
  // A click on a cell with a hyperlink goes to its place, as the host does.
  connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
    const QVariant link = index.data(SheetModel::LinkRole);
    // A missing or empty LinkRole value emits nothing, so a click on an ordinary cell only selects
    // it.
    if (link.isValid() && !link.toString().isEmpty()) emit linkActivated(link.toString());
  });
  // AnyKeyPressed lets typing start an editor; edit() below marks that case so the delegate opens
  // it empty.
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setTabKeyNavigation(true);
  // Text stays on one line unless its cell wraps it, as in a spreadsheet.
  setWordWrap(false);
  // Input-method composition is accepted by the grid itself, not only by an open editor.
  setAttribute(Qt::WA_InputMethodEnabled);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setHighlightSections(true);
  verticalHeader()->setHighlightSections(true);
}

// Null when no model is set or the model is not a SheetModel.
SheetModel* SheetView::sheetModel() const { return qobject_cast<SheetModel*>(model()); }

void SheetView::applySizes() {
  SheetModel* sheetModel = this->sheetModel();
  Worksheet* sheet = sheetModel ? sheetModel->sheet() : nullptr;
  if (!sheet) return;
  horizontalHeader()->setDefaultSectionSize(pixels(columnWidthToPoints(kDefaultColumnWidth)));
  // Defaults come first, so sections that are never resized explicitly still use the sheet's
  // sizes. For example, a 15-point row becomes 20 pixels: 15 / 0.75 + 0.5 = 20.5, truncated to 20.
  verticalHeader()->setDefaultSectionSize(pixels(kDefaultRowHeight));
  const int columns = sheetModel->columnCount(), rows = sheetModel->rowCount();
  // Sheet columns are 1-based and header sections 0-based, hence c + 1. Widths go from the sheet's
  // width unit to points, then to pixels.
  for (int c = 0; c < columns; ++c) horizontalHeader()->resizeSection(c, pixels(columnWidthToPoints(sheet->columnWidth(c + 1))));
  for (const auto& [row, height] : sheet->customRowHeights())
    if (row <= rows) verticalHeader()->resizeSection(row - 1, pixels(height));
  for (const auto& [column, look] : sheet->columnLooks()) setColumnHidden(column - 1, look.hidden);
  for (const auto& [row, look] : sheet->rowLooks()) setRowHidden(row - 1, look.hidden);
  // setFrozen creates the panes only for a non-empty split, so most sheets never get them.
  setFrozen(frozenSplit(*sheet));
}

void SheetView::setFrozen(FrozenSplit split) {
  // With no panes yet, an empty split is a no-op. Once the panes exist they are kept, and any
  // later split, empty or not, is handed to them.
  if (!frozen_ && split == FrozenSplit{}) return;
  if (!frozen_) frozen_ = new FrozenPanes(*this);
  frozen_->setSplit(split);
}

void SheetView::scrollTo(const QModelIndex& index, ScrollHint hint) {
  const FrozenSplit split = frozen_ ? frozen_->split() : FrozenSplit{};
  // Both scroll positions are saved before the base class scrolls, so a frozen axis can be put
  // back afterwards.
  const int across = horizontalScrollBar()->value(), down = verticalScrollBar()->value();
  QTableView::scrollTo(index, hint);
  if (!index.isValid() || split == FrozenSplit{}) return;
  // A frozen row is always in sight under the panes, so any vertical scroll the base class made
  // for it is undone; columns are handled the same way below.
  if (index.row() < split.rows) {
    verticalScrollBar()->setValue(down);
  } else if (split.rows > 0) {
    const int below = frozen_->frozenHeight();
    // The base class may leave the row behind the frozen band. Stepping the bar back one step at a
    // time until the row's top is at or below the band's height, or the bar reaches 0, brings the
    // row out.
    while (rowViewportPosition(index.row()) < below && verticalScrollBar()->value() > 0)
      verticalScrollBar()->setValue(verticalScrollBar()->value() - 1);
  }
  if (index.column() < split.columns) {
    horizontalScrollBar()->setValue(across);
  } else if (split.columns > 0) {
    const int right = frozen_->frozenWidth();
    while (columnViewportPosition(index.column()) < right && horizontalScrollBar()->value() > 0)
      horizontalScrollBar()->setValue(horizontalScrollBar()->value() - 1);
  }
}

std::vector<CellRect> SheetView::selectedAreas() const {
  std::vector<CellRect> areas;
  SheetModel* sheetModel = this->sheetModel();
  if (!sheetModel || !sheetModel->sheet()) return areas;
  const Application& app = sheetModel->sheet()->workbook().application();
  const QModelIndex current = currentIndex();
  for (const QItemSelectionRange& range : selectionModel()->selection()) {
    // Qt ranges are 0-based; CellRect is {first row, first column, row count, column count},
    // 1-based. A range over rows 2–4 and columns 0–1 gives {3, 1, 3, 2}.
    CellRect rect{range.top() + 1, range.left() + 1, range.height(), range.width()};
    // A whole row or column selected by its header is the whole row or column of the sheet.
    if (range.left() == 0 && range.width() == sheetModel->columnCount()) rect.columnCount = app.maxColumns();
    if (range.top() == 0 && range.height() == sheetModel->rowCount()) rect.rowCount = app.maxRows();
    // Each area that holds the current cell is moved to the front; if several hold it, the last
    // one seen ends up first.
    if (current.isValid() && rect.contains(current.row() + 1, current.column() + 1)) areas.insert(areas.begin(), rect);
    else areas.push_back(rect);
  }
  // With no selection but a current cell, that single cell is the only area.
  if (areas.empty() && current.isValid()) areas.push_back(CellRect{current.row() + 1, current.column() + 1, 1, 1});
  return areas;
}

QString SheetView::toTabText(const std::vector<std::vector<QString>>& rows) {
  QString text;
  for (const auto& row : rows) {
    for (size_t c = 0; c < row.size(); ++c) {
      if (c > 0) text += '\t';
      QString field = row[c];
      // Fields holding a tab, line end or quote are wrapped in quotes, with inner quotes doubled:
      // a"b becomes "a""b".
      if (field.contains('\t') || field.contains('\n') || field.contains('"'))
        field = '"' + field.replace('"', QStringLiteral("\"\"")) + '"';
      text += field;
    }
    // Every row, the last included, ends with a newline; fromTabText drops the empty row that
    // would follow it.
    text += '\n';
  }
  return text;
}

std::vector<std::vector<QString>> SheetView::fromTabText(const QString& text) {
  // Parsing starts with one empty row, which each line end closes before opening the next.
  std::vector<std::vector<QString>> rows(1);
  QString field;
  bool quoted = false, fieldStarted = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar ch = text[i];
    if (quoted) {
      // Inside quotes, a doubled quote is one literal quote and consumes both characters.
      if (ch == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (ch == '"') {
        quoted = false;
      } else {
        field += ch;
      }
    } else if (ch == '"' && !fieldStarted) {
      quoted = fieldStarted = true;
    } else if (ch == '\t') {
      rows.back().push_back(field);
      field.clear();
      fieldStarted = false;
    } else if (ch == '\n' || ch == '\r') {
      // CRLF counts as one line end, and a lone CR also ends a row.
      if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      rows.back().push_back(field);
      field.clear();
      fieldStarted = false;
      rows.emplace_back();
    } else {
      field += ch;
      fieldStarted = true;
    }
  }
  // The last field is kept if anything started it or the row already has fields. So "a\tb" with no
  // trailing newline still gives {{a, b}}, while "a\n" leaves an empty last row, which is dropped
  // to give {{a}}. Empty text gives no rows at all.
  if (fieldStarted || !field.isEmpty() || !rows.back().empty()) rows.back().push_back(field);
  // The line end after the last row starts no row of its own.
  if (rows.back().empty()) rows.pop_back();
  return rows;
}

void SheetView::copySelection() {
  SheetModel* sheetModel = this->sheetModel();
  if (!sheetModel || !sheetModel->sheet()) return;
  std::vector<CellRect> areas = selectedAreas();
  if (areas.empty()) return;
  // Only the first area, the one holding the current cell, is copied.
  CellRect area = areas.front();
  // A whole row or column copies as far as the sheet has content.
  const CellRect used = sheetModel->sheet()->usedRange();
  // Whole rows and columns are clipped to the used range but keep at least one row and column. If
  // used rows end at 10, a whole column from row 1 copies 10 rows. An area starting at row 15
  // still copies one row.
  area.rowCount = std::min(area.rowCount, std::max(1, used.lastRow() - area.firstRow + 1));
  area.columnCount = std::min(area.columnCount, std::max(1, used.lastColumn() - area.firstColumn + 1));
  std::vector<std::vector<QString>> rows;
  for (int32_t r = area.firstRow; r <= area.lastRow(); ++r) {
    rows.emplace_back();
    for (int32_t c = area.firstColumn; c <= area.lastColumn(); ++c)
      rows.back().push_back(QString::fromStdString(sheetModel->sheet()->text(r, c)));
  }
  QApplication::clipboard()->setText(toTabText(rows));
}

void SheetView::pasteClipboard() {
  SheetModel* sheetModel = this->sheetModel();
  const QModelIndex current = currentIndex();
  // The block is pasted with its top-left at the current cell, so without one nothing happens;
  // empty clipboard text gives no rows and also does nothing.
  if (!sheetModel || !current.isValid()) return;
  const auto rows = fromTabText(QApplication::clipboard()->text());
  if (rows.empty()) return;
  // The whole block goes into the model as one enterBlock call at 1-based coordinates, with a
  // translated label.
  sheetModel->enterBlock(current.row() + 1, current.column() + 1, rows, tr("貼り付け"));
  size_t width = 0;
  // Rows may be ragged, so the block's width is its longest row.
  for (const auto& row : rows) width = std::max(width, row.size());
  // The pasted block is then selected. Three rows with at most two fields, pasted at 0-based (4,
  // 1), select rows 4–6 and columns 1–2. If that corner is outside the model, the selection is
  // left as it was.
  const QModelIndex last = sheetModel->index(current.row() + static_cast<int>(rows.size()) - 1,
                                             current.column() + static_cast<int>(width) - 1);
  if (last.isValid()) selectionModel()->select(QItemSelection(current, last), QItemSelectionModel::ClearAndSelect);
}

void SheetView::clearSelection() {
  SheetModel* sheetModel = this->sheetModel();
  if (!sheetModel || !sheetModel->sheet()) return;
  const CellRect used = sheetModel->sheet()->usedRange();
  for (CellRect area : selectedAreas()) {
    // Only cells that can hold something need emptying.
    area.rowCount = std::min(area.rowCount, used.lastRow() - area.firstRow + 1);
    area.columnCount = std::min(area.columnCount, used.lastColumn() - area.firstColumn + 1);
    if (area.rowCount <= 0 || area.columnCount <= 0) continue;
    // A block of empty strings the size of the clipped area, written through the model in the same
    // way as a paste.
    std::vector<std::vector<QString>> empty(static_cast<size_t>(area.rowCount),
                                            std::vector<QString>(static_cast<size_t>(area.columnCount)));
    sheetModel->enterBlock(area.firstRow, area.firstColumn, empty, tr("クリア"));
  }
}

void SheetView::moveBy(int rows, int columns) {
  const QModelIndex current = currentIndex();
  if (!current.isValid() || !sheetModel()) return;
  // The target is clamped at 0 at the top and left only. reach is called before index() so the
  // model can extend to the target first; if the index is still invalid, the current cell stays.
  const int row = std::max(0, current.row() + rows), column = std::max(0, current.column() + columns);
  sheetModel()->reach(row, column);
  const QModelIndex next = model()->index(row, column);
  if (next.isValid()) setCurrentIndex(next);
}

void SheetView::keyPressEvent(QKeyEvent* event) {
  // The grid's own shortcuts apply only while no editor is open, so an editor keeps its own copy,
  // paste and Enter handling.
  if (state() != EditingState) {
    if (event->matches(QKeySequence::Copy)) return copySelection();
    if (event->matches(QKeySequence::Paste)) return pasteClipboard();
    switch (event->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        // Shift+Enter moves up instead of down.
        return moveBy(event->modifiers() & Qt::ShiftModifier ? -1 : 1, 0);
      case Qt::Key_Delete:
        return clearSelection();
      case Qt::Key_Down:
      case Qt::Key_Right:
        // Going on past the rows shown reaches further into the sheet.
        if (event->modifiers() == Qt::NoModifier) {
          const QModelIndex current = currentIndex();
          // Asks the model to reach one row and one column past the current cell (1-based), then
          // falls through to the base class, which makes the actual move.
          if (current.isValid()) sheetModel()->reach(current.row() + 1, current.column() + 1);
        }
        break;
      default:
        break;
    }
  }
  // Everything else, including Tab, the arrow moves and typing that starts an editor, goes to
  // QTableView.
  QTableView::keyPressEvent(event);
}

bool SheetView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  // The flag is true only while the base edit runs, which is when the delegate fills the new
  // editor. It is reset afterwards, so editors opened by F2 or double-click keep the cell's text.
  replacing_ = trigger == AnyKeyPressed;
  const bool opened = QTableView::edit(index, trigger, event);
  replacing_ = false;
  return opened;
}

void SheetView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  // Enter commits the cell and goes to the one below, as a spreadsheet does.
  if (hint == QAbstractItemDelegate::SubmitModelCache) {
    // The base class is told NoHint, so it does not submit the model cache or move on its own; the
    // move down is done here by moveBy.
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    moveBy(1, 0);
    return;
  }
  QTableView::closeEditor(editor, hint);
}

QPointF SheetView::toViewport(double x, double y) const {
  const Worksheet& sheet = *sheetModel()->sheet();
  // The column and row the point falls in, then the share of the way across them: the grid's
  // sections may have been widened by hand, so the sheet's own sizes only place the point within.
  const auto [row, column] = sheet.cellAtPoint(x, y);
  // The cell's edges in sheet points; sheet rows and columns are 1-based, hence the - 1 on the
  // grid's sections below.
  const double left = sheet.columnLeft(column), top = sheet.rowTop(row);
  const double width = sheet.columnLeft(column + 1) - left, height = sheet.rowTop(row + 1) - top;
  // The point's share of the way across the cell, then placed in the grid's pixels. For a column
  // spanning 48–96 points, x = 60 gives 0.25; in an 80-pixel section starting at viewport x 200,
  // that is 220. A zero-size cell puts the point at its edge.
  const double across = width > 0 ? (x - left) / width : 0, down = height > 0 ? (y - top) / height : 0;
  return QPointF(columnViewportPosition(column - 1) + across * columnWidth(column - 1),
                 rowViewportPosition(row - 1) + down * rowHeight(row - 1));
}

void SheetView::paintEvent(QPaintEvent* event) {
  // Cells are painted first, so the lines lie over them.
  QTableView::paintEvent(event);
  SheetModel* sheetModel = this->sheetModel();
  if (!sheetModel || !sheetModel->sheet()) return;
  const std::vector<LineShape> lines = sheetModel->sheet()->shapes();
  if (lines.empty()) return;
  // A QTableView paints on its viewport, so the lines must be drawn there too.
  QPainter painter(viewport());
  painter.setRenderHint(QPainter::Antialiasing);
  for (const LineShape& line : lines) {
    const QPointF begin = toViewport(line.beginX, line.beginY), end = toViewport(line.endX, line.endY);
    const QColor colour = QColor::fromRgb(line.rgbColor);
    // Line weight in points becomes pixels, at least 1.
    painter.setPen(QPen(colour, std::max(1.0, line.weight / 0.75)));
    painter.drawLine(begin, end);
    // No arrowhead when the style is 0 or the line has no length, since a zero-length line has no
    // direction.
    if (line.endArrowheadStyle == 0 || begin == end) continue;
    // An open arrow at the end, as the relation lines have.
    const QLineF back = QLineF(end, begin);
    QLineF side1 = back, side2 = back;
    side1.setLength(9);
    side2.setLength(9);
    side1.setAngle(back.angle() + 25);
    side2.setAngle(back.angle() - 25);
    painter.drawLine(side1);
    painter.drawLine(side2);
  }
}

void SheetView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  // Every change of the current cell, by mouse or key, lets the model reach that cell, given
  // 1-based.
  if (current.isValid() && sheetModel()) sheetModel()->reach(current.row() + 1, current.column() + 1);
}

}  // namespace tabrix
