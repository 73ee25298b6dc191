#pragma once

// The spreadsheet host seam: application, workbooks, worksheets, ranges, notes, hyperlinks,
// line shapes, selection, status bar, screen updating and command bars. Everything above
// platform/ reaches the workbook only through these interfaces.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cell_types.h"
#include "platform/command_bars.h"

namespace tabrix {

class Application;
class Workbook;

// What a file format kept of an opened file beyond the model (merged cells, validation, the
// styles of untouched cells, ...), so that saving can write it back. Opaque to everything else;
// the format casts it back to its own type.
class FileExtras {
 public:
  virtual ~FileExtras() = default;
  // The sheet's rows from `row` on moved down by `count` (inserted rows), or, for a negative
  // count, rows row .. row-count-1 were deleted and the rows below moved up: what the format
  // keeps by row follows its cells.
  virtual void rowsShifted(int32_t /*row*/, int32_t /*count*/) {}
};

// One cell's content as the workbook keeps it; what persistence reads and writes.
struct CellData {
  CellValue value;
  CellStyle style;
  std::string formula;  // without the leading "=", empty when the cell holds a constant
};

// One cell as a visit reads it without a copy: the text and the formula point into the sheet
// and hold only until the visit returns.
struct CellView {
  enum class Kind : uint8_t { Empty, Number, Boolean, Text };
  Kind kind = Kind::Empty;
  double number = 0;
  bool boolean = false;
  std::string_view text;
  const CellStyle* style = nullptr;
  std::string_view formula;  // without the leading "=", empty when the cell holds a constant
};

// The view of a cell kept as CellData, valid while `data` is.
inline CellView viewOf(const CellData& data) {
  CellView view;
  view.style = &data.style;
  view.formula = data.formula;
  if (const auto* number = std::get_if<double>(&data.value)) {
    view.kind = CellView::Kind::Number;
    view.number = *number;
  } else if (const auto* boolean = std::get_if<bool>(&data.value)) {
    view.kind = CellView::Kind::Boolean;
    view.boolean = *boolean;
  } else if (const auto* text = std::get_if<std::string>(&data.value)) {
    view.kind = CellView::Kind::Text;
    view.text = *text;
  }
  return view;
}

// A cell of a row handed over with the rest of its row.
struct ColumnCell {
  int32_t column = 0;
  CellData data;
};

class Worksheet {
 public:
  virtual ~Worksheet() = default;

  virtual Workbook& workbook() = 0;
  virtual std::string name() const = 0;
  virtual void setName(const std::string& name) = 0;  // HostError for a name the host refuses
  virtual bool visible() const = 0;
  virtual void setVisible(bool visible) = 0;
  virtual void activate() = 0;
  virtual void select(bool replace = true) = 0;  // replace=false adds it to the selected sheets

  // Values. Rows and columns are 1-based.
  virtual CellValue value(int32_t row, int32_t column) const = 0;
  virtual void setValue(int32_t row, int32_t column, const CellValue& value) = 0;
  virtual ValueBlock values(const CellRect& rect) const = 0;
  virtual void setValues(int32_t firstRow, int32_t firstColumn, const ValueBlock& block) = 0;
  virtual std::string formula(int32_t row, int32_t column) const = 0;
  virtual void setFormula(int32_t row, int32_t column, const std::string& formula) = 0;
  // The text the cell shows.
  virtual std::string text(int32_t row, int32_t column) const = 0;

  // Formats.
  virtual CellStyle style(int32_t row, int32_t column) const = 0;
  virtual void setNumberFormat(const CellRect& rect, const std::string& format) = 0;
  virtual void setBold(const CellRect& rect, bool bold) = 0;
  virtual void setFontColorIndex(const CellRect& rect, int index) = 0;
  virtual void setInteriorColorIndex(const CellRect& rect, int index) = 0;
  virtual void setInteriorRgb(const CellRect& rect, uint32_t rgb) = 0;
  virtual void setBorderLineStyle(const CellRect& rect, int lineStyle) = 0;
  virtual void setVerticalAlignment(const CellRect& rect, VerticalAlignment alignment) = 0;
  // Whole-column number format (applies to every cell of the column, present and future).
  virtual void setColumnNumberFormat(int32_t column, const std::string& format) = 0;
  // Formats held for whole columns and whole rows, shown by their cells that have no format of
  // their own (a row's wins over a column's); for persistence. A loader sets them before the cells.
  virtual std::vector<std::pair<int32_t, CellStyle>> columnStyles() const { return {}; }
  virtual std::vector<std::pair<int32_t, CellStyle>> rowStyles() const { return {}; }
  virtual void setColumnStyle(int32_t /*column*/, const CellStyle& /*style*/) {}
  virtual void setRowStyle(int32_t /*row*/, const CellStyle& /*style*/) {}
  // Hidden and grouped rows and columns (those that are not plain), in order; for persistence.
  virtual std::vector<std::pair<int32_t, LineLook>> columnLooks() const { return {}; }
  virtual std::vector<std::pair<int32_t, LineLook>> rowLooks() const { return {}; }
  virtual void setColumnLook(int32_t /*column*/, const LineLook& /*look*/) {}
  virtual void setRowLook(int32_t /*row*/, const LineLook& /*look*/) {}

  // Clearing.
  virtual void clear(const CellRect& rect) = 0;          // contents, formats, notes, links
  virtual void clearContents(const CellRect& rect) = 0;  // values and formulas only
  virtual void clearFormats(const CellRect& rect) = 0;

  // Columns and rows. Widths in characters, heights in points.
  virtual double columnWidth(int32_t column) const = 0;
  virtual void setColumnWidth(int32_t column, double width) = 0;
  virtual void autoFitColumn(int32_t column) = 0;
  virtual double rowHeight(int32_t row) const = 0;
  virtual void setRowHeight(int32_t row, double height) = 0;
  virtual void autoFitRow(int32_t row) = 0;
  virtual void insertRows(int32_t row, int32_t count) = 0;  // shifts the rows below down
  virtual void deleteRows(int32_t row, int32_t count) = 0;  // shifts the rows below up

  // Geometry in points.
  virtual double columnLeft(int32_t column) const = 0;
  virtual double rowTop(int32_t row) const = 0;
  // The cell that contains a point (points from the top-left corner).
  virtual std::pair<int32_t, int32_t> cellAtPoint(double x, double y) const = 0;

  // Used range: the smallest rectangle holding every cell with content or format.
  // An empty sheet gives A1 with one row and one column.
  virtual CellRect usedRange() const = 0;

  // Notes.
  virtual std::optional<CellComment> comment(int32_t row, int32_t column) const = 0;
  virtual void setComment(int32_t row, int32_t column, const CellComment& comment) = 0;
  virtual void deleteComment(int32_t row, int32_t column) = 0;

  // Hyperlinks.
  virtual std::optional<Hyperlink> hyperlink(int32_t row, int32_t column) const = 0;
  virtual void addHyperlink(int32_t row, int32_t column, const Hyperlink& link) = 0;

  // Copy a block with its formats to a place of this or another sheet.
  virtual void copyTo(const CellRect& source, Worksheet& destination, int32_t row, int32_t column) = 0;

  // Shapes (lines).
  virtual std::vector<LineShape> shapes() const = 0;
  virtual LineShape& addLine(double beginX, double beginY, double endX, double endY) = 0;
  virtual LineShape* shape(const std::string& name) = 0;  // null when absent
  virtual void deleteShape(const std::string& name) = 0;
  virtual void selectShapes(const std::vector<std::string>& names) = 0;
  virtual std::vector<std::string> selectedShapes() const = 0;
  // The cells under a shape's top-left and bottom-right corners (row, column).
  virtual std::pair<int32_t, int32_t> topLeftCell(const LineShape& shape) const = 0;
  virtual std::pair<int32_t, int32_t> bottomRightCell(const LineShape& shape) const = 0;

  // Selection on this sheet: one or more areas; the active cell is the first area's first cell.
  virtual std::vector<CellRect> selection() const = 0;
  virtual void setSelection(const std::vector<CellRect>& areas) = 0;

  // Every stored cell, in row then column order; for persistence and bulk reading.
  virtual void forEachCell(const std::function<void(int32_t row, int32_t column, const CellData&)>& visit) const = 0;
  // The same for rows firstRow..lastRow alone. Reads only, so several threads may visit parts of
  // one sheet at once while nothing changes it (the save writes a large sheet so). A host that
  // reaches a row directly does better than this filter over every cell.
  virtual void forEachCellInRows(int32_t firstRow, int32_t lastRow,
                                 const std::function<void(int32_t row, int32_t column, const CellData&)>& visit) const {
    forEachCell([&](int32_t row, int32_t column, const CellData& data) {
      if (row >= firstRow && row <= lastRow) visit(row, column, data);
    });
  }
  // The cells of rows firstRow..lastRow without copying their texts or formats, for a reader of
  // millions of cells (a save); like forEachCellInRows, several threads may visit parts at once.
  // A host that keeps its cells as CellData has this from forEachCellInRows.
  virtual void forEachCellViewInRows(int32_t firstRow, int32_t lastRow,
                                     const std::function<void(int32_t row, int32_t column, const CellView&)>& visit) const {
    forEachCellInRows(firstRow, lastRow,
                      [&](int32_t row, int32_t column, const CellData& data) { visit(row, column, viewOf(data)); });
  }
  // Every cell so.
  void forEachCellView(const std::function<void(int32_t row, int32_t column, const CellView&)>& visit) const {
    forEachCellViewInRows(1, std::numeric_limits<int32_t>::max(), visit);
  }
  virtual void setCell(int32_t row, int32_t column, const CellData& data) = 0;
  // The cells of one row, in rising column order, as a file's reader hands them over: a host may
  // lay the row out in one go.
  virtual void setRowCells(int32_t row, std::span<const ColumnCell> cells) {
    for (const ColumnCell& cell : cells) setCell(row, cell.column, cell.data);
  }
  // Row heights and column widths that were set explicitly (not defaults).
  virtual std::vector<std::pair<int32_t, double>> customColumnWidths() const = 0;
  virtual std::vector<std::pair<int32_t, double>> customRowHeights() const = 0;
  // Notes and hyperlinks by cell.
  virtual std::vector<std::pair<std::pair<int32_t, int32_t>, CellComment>> comments() const = 0;
  virtual std::vector<std::pair<std::pair<int32_t, int32_t>, Hyperlink>> hyperlinks() const = 0;

  // What the file reader kept of this sheet beyond the model; null when nothing.
  std::shared_ptr<FileExtras> fileExtras() const { return fileExtras_; }
  void setFileExtras(std::shared_ptr<FileExtras> extras) { fileExtras_ = std::move(extras); }

 private:
  std::shared_ptr<FileExtras> fileExtras_;
};

class Workbook {
 public:
  virtual ~Workbook() = default;

  virtual Application& application() = 0;
  virtual std::string name() const = 0;
  virtual std::string path() const = 0;  // empty for a workbook never saved
  virtual void setPath(const std::string& path) = 0;

  virtual int32_t sheetCount() const = 0;
  virtual Worksheet& sheet(int32_t index) = 0;             // 1-based; HostError 9 when absent
  virtual Worksheet& sheet(const std::string& name) = 0;   // letter case ignored; HostError 9 when absent
  virtual Worksheet* findSheet(const std::string& name) = 0;  // letter case ignored; null when absent
  // Adds a sheet after the given one (at the end when null) and makes it active.
  virtual Worksheet& addSheet(Worksheet* after = nullptr, const std::string& name = {}) = 0;
  virtual void deleteSheet(Worksheet& sheet) = 0;
  virtual void moveSheet(Worksheet& sheet, int32_t newIndex) = 0;

  virtual Worksheet& activeSheet() = 0;
  virtual void setActiveSheet(Worksheet& sheet) = 0;
  // The sheets selected (grouped) in the workbook's window; the active sheet is among them.
  virtual std::vector<Worksheet*> selectedSheets() = 0;
  virtual void setSelectedSheets(const std::vector<Worksheet*>& sheets) = 0;

  // Unsaved changes.
  virtual bool saved() const = 0;
  virtual void setSaved(bool saved) = 0;
  virtual void close() = 0;  // leaves the application's list

  // What the file reader kept of the workbook beyond the model; null when nothing.
  std::shared_ptr<FileExtras> fileExtras() const { return fileExtras_; }
  void setFileExtras(std::shared_ptr<FileExtras> extras) { fileExtras_ = std::move(extras); }

 private:
  std::shared_ptr<FileExtras> fileExtras_;
};

class Application {
 public:
  virtual ~Application() = default;

  // "12.0" and the like; decides the sheet limits and the per-window command bars.
  virtual std::string version() const = 0;
  virtual int32_t maxRows() const = 0;
  virtual int32_t maxColumns() const = 0;

  virtual int32_t workbookCount() const = 0;
  virtual Workbook& workbook(int32_t index) = 0;  // 1-based
  virtual Workbook* activeWorkbook() = 0;          // null while none is open
  virtual void setActiveWorkbook(Workbook& workbook) = 0;
  virtual Workbook& addWorkbook() = 0;

  virtual bool screenUpdating() const = 0;
  virtual void setScreenUpdating(bool on) = 0;
  // Empty text: the host shows its own text.
  virtual std::string statusBar() const = 0;
  virtual void setStatusBar(const std::string& text) = 0;

  virtual CommandBars& commandBars() = 0;

  // While a cell is being edited the host refuses to show modeless windows (error 401).
  virtual bool cellEditMode() const = 0;
  virtual void setCellEditMode(bool editing) = 0;

  virtual intptr_t mainWindowHandle() const = 0;
};

}  // namespace tabrix
