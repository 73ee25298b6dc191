/*
 * Presents a Worksheet as a QAbstractTableModel. Qt rows and columns are 0-based while the sheet's
 * are 1-based, so each access adds one. The shown size is the used range plus spare, and reach
 * grows it as edits land further out. Each setData or enterBlock becomes one CellEditStep that
 * records each cell's prior data. Pushing the step onto the undo stack runs redo, which writes the
 * typed text through applyText, and cellsChanged then signals the bounding rectangle.
 */
#include "gui/sheet_model.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QUndoCommand>

#include <algorithm>

#include "platform/spreadsheet.h"
#include "platform/xlsx/number_formats.h"
#include "platform/xlsx/xml_text.h"

namespace tabrix {

namespace {

// Rows and columns shown beyond the used range, so there is room to type below and beside it.
constexpr int kSpareRows = 100;
constexpr int kSpareColumns = 10;
// These are floors for small sheets: a used range ending at row 50 shows max(50 + 100, 200) = 200
// rows.
constexpr int kLeastRows = 200;
constexpr int kLeastColumns = 26;

std::string utf8(const QString& text) { return text.toStdString(); }
QString qt(const std::string& text) { return QString::fromStdString(text); }

// The text an edit starts from: the formula with its "=", else the value as typed.
QString editText(const Worksheet& sheet, int32_t row, int32_t column) {
  const std::string formula = sheet.formula(row, column);
  // The formula is stored without its "=", so the "=" is put back here and applyText reads it as a
  // formula again.
  if (!formula.empty()) return qt("=" + formula);
  const CellValue value = sheet.value(row, column);
  if (const auto* text = std::get_if<std::string>(&value)) {
    // A text that would read back as a number keeps the apostrophe that says it is text.
    if (xlsx::parseNumber(*text) || (!text->empty() && text->front() == '\'')) return qt("'" + *text);
    return qt(*text);
  }
  // Numbers, booleans and other values edit as their displayed text.
  return qt(sheet.text(row, column));
}

}  // namespace

std::optional<uint32_t> paletteColour(int index) { return xlsx::paletteRgb(index); }

// One undoable edit of one or more cells: what each held before, and the texts typed.
class CellEditStep : public QUndoCommand {
 public:
  struct Cell {
    int32_t row;
    int32_t column;
    CellData before;
    QString typed;
  };

  // The sheet is captured when the step is made, so undo writes back to that sheet even if the
  // model shows another one by then.
  CellEditStep(SheetModel& model, std::vector<Cell> cells, const QString& name)
      : QUndoCommand(name), model_(model), sheet_(model.sheet()), cells_(std::move(cells)) {}

  void redo() override {
    for (const Cell& cell : cells_) model_.applyText(cell.row, cell.column, cell.typed);
    changed();
  }
  void undo() override {
    // Undo restores the recorded value, style and formula directly rather than re-typing them.
    for (const Cell& cell : cells_) sheet_->setCell(cell.row, cell.column, cell.before);
    changed();
  }

 private:
  void changed() {
    // When the model now shows a different sheet, nothing is signalled, because its indexes belong
    // to other cells.
    if (model_.sheet() != sheet_ || cells_.empty()) return;
    // Bounding box of all the cells: cells (3,2) and (5,7) signal rows 3 to 5 and columns 2 to 7.
    int32_t r1 = cells_.front().row, r2 = r1, c1 = cells_.front().column, c2 = c1;
    for (const Cell& cell : cells_) {
      r1 = std::min(r1, cell.row), r2 = std::max(r2, cell.row);
      c1 = std::min(c1, cell.column), c2 = std::max(c2, cell.column);
    }
    model_.cellsChanged(r1, c1, r2, c2);
  }

  SheetModel& model_;
  Worksheet* sheet_;
  std::vector<Cell> cells_;
};

SheetModel::SheetModel(QObject* parent) : QAbstractTableModel(parent) {}

void SheetModel::setSheet(Worksheet* sheet) {
  // A reset rather than row inserts, because both the content and the size change.
  beginResetModel();
  sheet_ = sheet;
  rows_ = columns_ = 0;
  if (sheet_) {
    const CellRect used = sheet_->usedRange();
    rows_ = std::max(used.lastRow() + kSpareRows, kLeastRows);
    columns_ = std::max(used.lastColumn() + kSpareColumns, kLeastColumns);
  }
  endResetModel();
}

// Re-reads the size from the used range, so rows added by reach beyond it can shrink back.
void SheetModel::refresh() { setSheet(sheet_); }

void SheetModel::reach(int row, int column) {
  if (!sheet_) return;
  const Application& app = sheet_->workbook().application();
  if (row >= rows_) {
    // Grows to the target plus spare rows, capped at the application's limit: reaching row 250
    // with 200 shown adds min(350, max) − 200 = 150 rows.
    const int more = std::min(row + kSpareRows, app.maxRows()) - rows_;
    if (more > 0) {
      beginInsertRows({}, rows_, rows_ + more - 1);
      rows_ += more;
      endInsertRows();
    }
  }
  if (column >= columns_) {
    const int more = std::min(column + kSpareColumns, app.maxColumns()) - columns_;
    if (more > 0) {
      beginInsertColumns({}, columns_, columns_ + more - 1);
      columns_ += more;
      endInsertColumns();
    }
  }
}

int SheetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }
int SheetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

QVariant SheetModel::data(const QModelIndex& index, int role) const {
  if (!sheet_ || !index.isValid()) return {};
  const int32_t row = index.row() + 1, column = index.column() + 1;
  switch (role) {
    case Qt::DisplayRole:
      return qt(sheet_->text(row, column));
    case Qt::EditRole:
      return editText(*sheet_, row, column);
    case Qt::FontRole: {
      const bool bold = sheet_->style(row, column).bold, link = sheet_->hyperlink(row, column).has_value();
      // An invalid variant leaves the view's default font.
      if (!bold && !link) return {};
      QFont font;
      font.setBold(bold);
      font.setUnderline(link);
      return font;
    }
    case Qt::ForegroundRole:
      // A palette font colour wins over the link colour.
      if (auto rgb = paletteColour(sheet_->style(row, column).fontColorIndex)) return QBrush(QColor::fromRgb(*rgb));
      if (sheet_->hyperlink(row, column)) return QBrush(QColor(0x05, 0x63, 0xC1));  // the host's link blue
      return {};
    case BorderRole:
      return sheet_->style(row, column).borderLineStyle != line_style::kNone;
    case LinkRole:
      if (auto link = sheet_->hyperlink(row, column)) return qt(link->subAddress);
      return {};
    case Qt::BackgroundRole: {
      const CellStyle style = sheet_->style(row, column);
      // An explicit RGB fill wins over a palette index.
      std::optional<uint32_t> rgb = style.interiorRgb ? style.interiorRgb : paletteColour(style.interiorColorIndex);
      if (rgb) return QBrush(QColor::fromRgb(*rgb));
      return {};
    }
    case Qt::ToolTipRole:
      // A note wins over the link target as the tooltip.
      if (auto note = sheet_->comment(row, column)) return qt(note->text);
      if (auto link = sheet_->hyperlink(row, column)) return qt(link->subAddress);
      return {};
    case Qt::TextAlignmentRole: {
      const CellStyle style = sheet_->style(row, column);
      Qt::Alignment vertical = style.verticalAlignment == VerticalAlignment::Top      ? Qt::AlignTop
                               : style.verticalAlignment == VerticalAlignment::Center ? Qt::AlignVCenter
                                                                                      : Qt::AlignBottom;
      const CellValue value = sheet_->value(row, column);
      // Numbers align right, booleans centred, and everything else left; the style gives no
      // horizontal alignment here.
      Qt::Alignment horizontal = std::holds_alternative<double>(value) ? Qt::AlignRight
                                 : std::holds_alternative<bool>(value) ? Qt::AlignHCenter
                                                                       : Qt::AlignLeft;
      return QVariant::fromValue(horizontal | vertical);
    }
    default:
      return {};
  }
}

bool SheetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!sheet_ || !index.isValid() || role != Qt::EditRole) return false;
  // Always reports success; the edit goes through enterText and so becomes an undo step.
  enterText(index.row() + 1, index.column() + 1, value.toString());
  return true;
}

Qt::ItemFlags SheetModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant SheetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role == Qt::DisplayRole) return orientation == Qt::Horizontal ? columnName(section + 1) : QString::number(section + 1);
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
  return {};
}

void SheetModel::enterText(int32_t row, int32_t column, const QString& text) {
  enterBlock(row, column, {{text}}, tr("セルの編集"));
}

void SheetModel::enterBlock(int32_t firstRow, int32_t firstColumn, const std::vector<std::vector<QString>>& texts,
                            const QString& stepName) {
  if (!sheet_) return;
  const Application& app = sheet_->workbook().application();
  std::vector<CellEditStep::Cell> cells;
  for (size_t r = 0; r < texts.size(); ++r) {
    for (size_t c = 0; c < texts[r].size(); ++c) {
      const int32_t row = firstRow + static_cast<int32_t>(r), column = firstColumn + static_cast<int32_t>(c);
      // Cells past the application's limits are dropped, so a paste near the edge keeps only what
      // fits.
      if (row > app.maxRows() || column > app.maxColumns()) continue;  // beyond the sheet's edge
      CellData before{sheet_->value(row, column), sheet_->style(row, column), sheet_->formula(row, column)};
      cells.push_back({row, column, std::move(before), texts[r][c]});
    }
  }
  // When nothing is left to change, no empty step is pushed.
  if (cells.empty()) return;
  auto* step = new CellEditStep(*this, std::move(cells), stepName);
  if (undo_) {
    undo_->push(step);  // runs redo()
  } else {
    // Without an undo stack the edit applies at once and the step is discarded.
    step->redo();
    delete step;
  }
}

void SheetModel::applyText(int32_t row, int32_t column, const QString& text) {
  const std::string typed = utf8(text);
  if (typed.empty()) {
    // An empty text clears only the contents of this one cell.
    sheet_->clearContents(CellRect{row, column, 1, 1});
  } else if (typed.size() > 1 && typed.front() == '=') {
    sheet_->setFormula(row, column, typed.substr(1));
  } else if (auto number = xlsx::parseNumber(typed)) {
    sheet_->setValue(row, column, *number);
  } else {
    sheet_->setValue(row, column, typed);
  }
}

void SheetModel::cellsChanged(int32_t firstRow, int32_t firstColumn, int32_t lastRow, int32_t lastColumn) {
  // Grows the shown range first so the signalled indexes exist; reach takes 0-based positions.
  reach(lastRow - 1, lastColumn - 1);
  emit dataChanged(index(firstRow - 1, firstColumn - 1), index(lastRow - 1, lastColumn - 1));
  emit sheetEdited();
}

QString SheetModel::columnName(int32_t column) {
  std::string name;
  // For example, 1 gives "A" and 28 gives "AB".
  xlsx::appendColumnName(name, column);
  return qt(name);
}

}  // namespace tabrix
