#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/memory/cell_store.h"
#include "platform/memory/style_pool.h"
#include "platform/spreadsheet.h"

namespace tabrix {

class MemoryWorkbook;

// Geometry of the in-memory host. A column width in characters becomes whole pixels at 7 pixels
// a character plus 5 pixels of padding; a pixel is 0.75 points.
inline constexpr double kDefaultColumnWidth = 8.43;
inline constexpr double kDefaultRowHeight = 15.0;
inline constexpr double kMaxColumnWidth = 255.0;
inline constexpr double kMaxRowHeight = 409.0;
double columnWidthToPoints(double characters);

// A worksheet of the in-memory host. Cells live in a CellStore with their formats interned in
// a StylePool; whole-column and whole-row formats are kept once per column or row, so formatting
// an entire column never creates a million cells. A cell is stored only while it holds a value,
// a formula or a format different from its column's (or row's) format.
class MemoryWorksheet : public Worksheet {
 public:
  MemoryWorksheet(MemoryWorkbook& workbook, std::string name);

  Workbook& workbook() override;
  std::string name() const override { return name_; }
  void setName(const std::string& name) override;
  bool visible() const override { return visible_; }
  void setVisible(bool visible) override;
  void activate() override;
  void select(bool replace = true) override;

  CellValue value(int32_t row, int32_t column) const override;
  void setValue(int32_t row, int32_t column, const CellValue& value) override;
  ValueBlock values(const CellRect& rect) const override;
  void setValues(int32_t firstRow, int32_t firstColumn, const ValueBlock& block) override;
  std::string formula(int32_t row, int32_t column) const override;
  void setFormula(int32_t row, int32_t column, const std::string& formula) override;
  std::string text(int32_t row, int32_t column) const override;

  CellStyle style(int32_t row, int32_t column) const override;
  void setNumberFormat(const CellRect& rect, const std::string& format) override;
  void setBold(const CellRect& rect, bool bold) override;
  void setFontColorIndex(const CellRect& rect, int index) override;
  void setInteriorColorIndex(const CellRect& rect, int index) override;
  void setInteriorRgb(const CellRect& rect, uint32_t rgb) override;
  void setBorderLineStyle(const CellRect& rect, int lineStyle) override;
  void setVerticalAlignment(const CellRect& rect, VerticalAlignment alignment) override;
  void setColumnNumberFormat(int32_t column, const std::string& format) override;
  std::vector<std::pair<int32_t, CellStyle>> columnStyles() const override;
  std::vector<std::pair<int32_t, CellStyle>> rowStyles() const override;
  void setColumnStyle(int32_t column, const CellStyle& style) override;
  void setRowStyle(int32_t row, const CellStyle& style) override;
  std::vector<std::pair<int32_t, LineLook>> columnLooks() const override;
  std::vector<std::pair<int32_t, LineLook>> rowLooks() const override;
  void setColumnLook(int32_t column, const LineLook& look) override;
  void setRowLook(int32_t row, const LineLook& look) override;

  void clear(const CellRect& rect) override;
  void clearContents(const CellRect& rect) override;
  void clearFormats(const CellRect& rect) override;

  double columnWidth(int32_t column) const override;
  void setColumnWidth(int32_t column, double width) override;
  void autoFitColumn(int32_t column) override;
  double rowHeight(int32_t row) const override;
  void setRowHeight(int32_t row, double height) override;
  void autoFitRow(int32_t row) override;
  void insertRows(int32_t row, int32_t count) override;
  void deleteRows(int32_t row, int32_t count) override;

  double columnLeft(int32_t column) const override;
  double rowTop(int32_t row) const override;
  std::pair<int32_t, int32_t> cellAtPoint(double x, double y) const override;

  CellRect usedRange() const override;

  std::optional<CellComment> comment(int32_t row, int32_t column) const override;
  void setComment(int32_t row, int32_t column, const CellComment& comment) override;
  void deleteComment(int32_t row, int32_t column) override;

  std::optional<Hyperlink> hyperlink(int32_t row, int32_t column) const override;
  void addHyperlink(int32_t row, int32_t column, const Hyperlink& link) override;

  void copyTo(const CellRect& source, Worksheet& destination, int32_t row, int32_t column) override;

  std::vector<LineShape> shapes() const override;
  LineShape& addLine(double beginX, double beginY, double endX, double endY) override;
  LineShape* shape(const std::string& name) override;
  void deleteShape(const std::string& name) override;
  void selectShapes(const std::vector<std::string>& names) override;
  std::vector<std::string> selectedShapes() const override { return selectedShapes_; }
  std::pair<int32_t, int32_t> topLeftCell(const LineShape& shape) const override;
  std::pair<int32_t, int32_t> bottomRightCell(const LineShape& shape) const override;

  std::vector<CellRect> selection() const override { return selection_; }
  void setSelection(const std::vector<CellRect>& areas) override;

  void forEachCell(const std::function<void(int32_t row, int32_t column, const CellData&)>& visit) const override;
  void forEachCellInRows(int32_t firstRow, int32_t lastRow,
                         const std::function<void(int32_t row, int32_t column, const CellData&)>& visit) const override;
  void forEachCellViewInRows(int32_t firstRow, int32_t lastRow,
                             const std::function<void(int32_t row, int32_t column, const CellView&)>& visit) const override;
  void setCell(int32_t row, int32_t column, const CellData& data) override;
  void setRowCells(int32_t row, std::span<const ColumnCell> cells) override;
  std::vector<std::pair<int32_t, double>> customColumnWidths() const override;
  std::vector<std::pair<int32_t, double>> customRowHeights() const override;
  std::vector<std::pair<std::pair<int32_t, int32_t>, CellComment>> comments() const override;
  std::vector<std::pair<std::pair<int32_t, int32_t>, Hyperlink>> hyperlinks() const override;

  // For the workbook: renaming after its checks, and the visible flag without them.
  void assignName(std::string name) { name_ = std::move(name); }
  void assignVisible(bool visible) { visible_ = visible; }
  // Cells stored and distinct formats; for tests and measurements.
  size_t storedCellCount() const { return cells_.cellCount(); }
  // Bytes of the longer texts the sheet holds, a text held by many cells counted once.
  size_t storedTextBytes() const { return cells_.longTextBytes(); }
  size_t styleCount() const { return styles_.size(); }

 private:
  using CellKey = std::pair<int32_t, int32_t>;

  int32_t maxRows() const;
  int32_t maxColumns() const;
  void checkCell(int32_t row, int32_t column) const;
  void checkRect(const CellRect& rect) const;
  bool coversAllRows(const CellRect& rect) const { return rect.firstRow == 1 && rect.rowCount >= maxRows(); }
  bool coversAllColumns(const CellRect& rect) const {
    return rect.firstColumn == 1 && rect.columnCount >= maxColumns();
  }
  // Every change goes through here: marks the book unsaved and forgets the used range.
  void changed();
  void moveLines(double top, double bottom, double by);
  CellRect findUsedRange() const;

  // The format of a place without a cell of its own.
  uint32_t baseStyleAt(int32_t row, int32_t column) const;
  std::string shownText(const StoredCell& cell) const;
  // `rowCells`: the room a row that holds no cell yet is made with.
  void writeValue(int32_t row, int32_t column, const CellValue& value, size_t rowCells = 4);
  // What writing a text into a cell does beyond its value: it ends the cell's formula, and a text
  // of several lines turns wrapping on.
  void keepTextCell(int32_t row, int32_t column, StoredCell& cell, std::string_view text);
  // Drops the cell when it holds nothing its place would not show anyway.
  void dropIfPlain(int32_t row, int32_t column);
  // A cell that holds nothing its place would not show anyway.
  bool isPlain(int32_t row, const StoredCell& cell) const;
  void dropPlainCells(const CellRect& rect);
  void applyFormat(const CellRect& rect, const std::function<void(CellStyle&)>& change);
  void setBaseStyle(std::map<int32_t, uint32_t>& styles, int32_t key, const CellStyle& style);
  std::vector<std::pair<int32_t, CellStyle>> listStyles(const std::map<int32_t, uint32_t>& styles) const;
  template <class Map>
  void eraseIn(Map& map, const CellRect& rect);

  MemoryWorkbook& workbook_;
  std::string name_;
  bool visible_ = true;
  CellStore cells_;
  StylePool styles_;
  std::map<int32_t, uint32_t> columnStyles_;
  std::map<int32_t, uint32_t> rowStyles_;
  std::map<CellKey, std::string> formulas_;  // rare: kept beside the cells
  std::map<CellKey, CellComment> comments_;
  std::map<CellKey, Hyperlink> hyperlinks_;
  std::map<int32_t, double> columnWidths_;
  std::map<int32_t, double> rowHeights_;
  std::map<int32_t, LineLook> columnLooks_;  // only those that are not plain
  std::map<int32_t, LineLook> rowLooks_;
  std::vector<std::unique_ptr<LineShape>> shapes_;  // stable addresses: addLine hands out references
  std::vector<std::string> selectedShapes_;
  std::vector<CellRect> selection_{CellRect{}};
  int nextShapeNumber_ = 1;
  // Commands ask for it again and again; any change forgets it.
  mutable std::optional<CellRect> usedRange_;
};

}  // namespace tabrix
