#pragma once

// What the reader keeps beside the model for the writer: the parts of a file the model does not
// hold but that can be written back as they were, and a list of what could not be kept at all.

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/spreadsheet.h"
#include "platform/xlsx/relationships.h"
#include "platform/xlsx/styles_part.h"

namespace tabrix::xlsx {

// An element kept as XML text, with its local name (which decides where it goes back).
struct KeptElement {
  std::string name;
  std::string xml;
};

// Where a kept element goes back: its place in the order of elements its part requires (past the
// end for a name not in it).
inline int rankIn(std::span<const std::string_view> order, std::string_view name) {
  for (size_t i = 0; i < order.size(); ++i) {
    if (order[i] == name) return static_cast<int>(i);
  }
  return static_cast<int>(order.size());
}

struct ExternalLink {
  int32_t row = 0, column = 0;
  std::string ref, target, display, tooltip;
};

// A part of the opened package the model does not hold (a picture, a chart, a table, a pivot
// cache, macros, ...), written back under its own name with its own bytes.
struct CarriedPart {
  std::string bytes;
  std::string contentType;  // empty when the opened file gave it none
};

// A chart sheet, carried with its parts, back in the workbook's sheets after the worksheet it
// followed (first when none).
struct KeptChartSheet {
  std::string name, after;
  Relationship rel;  // of workbook.xml; the target is carried
  bool hidden = false;
};

struct BookExtras : FileExtras {
  std::vector<std::string> notKept;
  std::string namespaces;            // xmlns declarations of workbook.xml, for the kept elements
  std::vector<KeptElement> elements;  // workbookPr, definedNames, calcPr, pivotCaches, ...
  StylesPart styles;
  bool hasStyles = false;
  std::string theme;  // the theme part as it was
  bool macroEnabled = false;  // the workbook part was a macro-enabled one
  // Parts carried through as they were, by part name, with the relationships of their own .rels
  // parts among them; what refers to them keeps its relationship ids.
  std::map<std::string, CarriedPart> carried;
  std::vector<Relationship> packageRels;  // of the package (document properties, ...), to carried parts
  std::vector<Relationship> bookRels;     // of workbook.xml, to carried parts
  std::vector<KeptChartSheet> chartSheets;
};

// A drawing object that is none of Tabrix's lines (a picture, chart, shape, group, ...), kept as
// XML text around the rows of its anchor so that the anchor can follow its cells:
// pieces[0] rows[0] pieces[1] rows[1] ... pieces[n].
struct KeptAnchor {
  std::vector<std::string> pieces;
  std::vector<int64_t> rows;  // counted from 0, as the drawing part counts them
};

// A cell whose text has formats on parts of it, kept as its runs while the cell shows that text.
struct RichText {
  std::string text;
  std::string runs;  // the item's content (<r>...</r>...) as XML text
};

// A formula over a range (an array formula) or one spilling its results (a dynamic array).
struct ArrayFormula {
  std::string formula;    // as the model holds it: the formula is kept while the cell keeps it
  std::string ref;        // the range of its results
  std::string attributes;  // the <f> element's other attributes (aca, ...) as XML text
  std::string cellMetadata;  // the cell's cm attribute: its entry in the metadata part
};

struct SheetExtras : FileExtras {
  std::vector<std::string> notKept;
  std::string namespaces;
  std::vector<KeptElement> elements;  // mergeCells, dataValidations, conditionalFormatting, ...
  std::string sheetViewAttributes;    // the view's own settings (zoom, grid lines, ...)
  std::string pane;                   // frozen or split panes
  // The file's xf of cells whose style holds more than the model (key: row << 16 | column).
  std::unordered_map<uint64_t, uint32_t> originalXf;
  // The same for whole columns and whole rows, by column and row.
  std::map<int32_t, uint32_t> originalColumnXf, originalRowXf;
  std::vector<ExternalLink> externalLinks;
  std::vector<Relationship> rels;  // of the sheet part, to carried parts (tables, pivot tables, ...)
  // The drawing part's objects other than lines, its namespaces and its relationships to carried parts.
  std::vector<KeptAnchor> anchors;
  std::string drawingNamespaces;
  std::vector<Relationship> drawingRels;
  // The sheet's tables, by part name: carried as they were, their ranges moved with their cells.
  std::map<std::string, CarriedPart> tables;
  std::unordered_map<uint64_t, RichText> richText;
  std::unordered_map<uint64_t, ArrayFormula> arrayFormulas;

  // Moves what is kept by row with the cells: rows from `row` on move by `count`; a negative count
  // removes rows row .. row-count-1 first.
  void rowsShifted(int32_t row, int32_t count) override;

  static uint64_t key(int32_t row, int32_t column) {
    return (static_cast<uint64_t>(row) << 16) | static_cast<uint64_t>(column);
  }
};

}  // namespace tabrix::xlsx
