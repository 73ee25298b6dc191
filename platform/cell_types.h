#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tabrix {

// A cell's value: empty, a number, a text or a Boolean.
using CellValue = std::variant<std::monostate, double, std::string, bool>;

inline bool isEmpty(const CellValue& v) { return std::holds_alternative<std::monostate>(v); }

// A rectangular block of values, row-major, written or read in one call.
struct ValueBlock {
  int32_t rows = 0;
  int32_t columns = 0;
  std::vector<CellValue> values;  // rows * columns entries

  ValueBlock() = default;
  ValueBlock(int32_t r, int32_t c) : rows(r), columns(c), values(static_cast<size_t>(r) * c) {}
  CellValue& at(int32_t r, int32_t c) { return values[static_cast<size_t>(r) * columns + c]; }
  const CellValue& at(int32_t r, int32_t c) const { return values[static_cast<size_t>(r) * columns + c]; }
};

// A rectangle of cells, 1-based, as a selection area gives it.
struct CellRect {
  int32_t firstRow = 1;
  int32_t firstColumn = 1;
  int32_t rowCount = 1;
  int32_t columnCount = 1;

  int32_t lastRow() const { return firstRow + rowCount - 1; }
  int32_t lastColumn() const { return firstColumn + columnCount - 1; }
  bool contains(int32_t row, int32_t column) const {
    return row >= firstRow && row <= lastRow() && column >= firstColumn && column <= lastColumn();
  }
  bool operator==(const CellRect&) const = default;
};

// Colour indexes of the host's palette that the program uses.
namespace colour_index {
inline constexpr int kNone = 0;        // no fill / automatic font colour
inline constexpr int kGrey = 15;
inline constexpr int kLightYellow = 36;
}  // namespace colour_index

// Border line styles.
namespace line_style {
inline constexpr int kNone = 0;
inline constexpr int kContinuous = 1;
}  // namespace line_style

enum class VerticalAlignment : uint8_t { Bottom = 0, Top, Center };

// The formats of one cell. Kept as given: "@" for text, a local form such as "0_ ;[赤]-0 " as it was set.
struct CellStyle {
  std::string numberFormat = "General";
  bool bold = false;
  int fontColorIndex = colour_index::kNone;
  int interiorColorIndex = colour_index::kNone;
  std::optional<uint32_t> interiorRgb;  // a fill given as RGB (0xRRGGBB) rather than by index
  int borderLineStyle = line_style::kNone;
  VerticalAlignment verticalAlignment = VerticalAlignment::Bottom;
  bool wrapText = false;  // text breaks into lines within the cell's width

  bool operator==(const CellStyle&) const = default;
};

// How a whole row or column is shown beyond its size and format: hidden or not, its level in the
// outline (0 = not grouped, up to 7) and whether the group it closes is collapsed.
struct LineLook {
  bool hidden = false;
  uint8_t outlineLevel = 0;
  bool collapsed = false;

  bool operator==(const LineLook&) const = default;
  bool plain() const { return !hidden && outlineLevel == 0 && !collapsed; }
};

// A cell note.
struct CellComment {
  std::string text;
  bool visible = false;
  double width = 108.0;   // points
  double height = 59.25;  // points
};

// A hyperlink to a place in the workbook: sub-address "Sheet!A1" and the text shown.
struct Hyperlink {
  std::string subAddress;
  std::string text;
};

// A line shape. Coordinates in points from the sheet's top-left corner.
struct LineShape {
  std::string name;
  double beginX = 0, beginY = 0, endX = 0, endY = 0;
  uint32_t rgbColor = 0;        // 0xRRGGBB
  double weight = 1.0;
  int endArrowheadStyle = 0;    // 3 = the open arrow the relation lines use
  bool horizontalFlip = false;
  bool verticalFlip = false;
};

inline constexpr int kShapeTypeLine = 9;

}  // namespace tabrix
