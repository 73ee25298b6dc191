/*
 * Writes a worksheet part from a SheetPlan that planWorksheet builds in one pass over the sheet:
 * its extent, the xfs of cells, rows and columns, segment boundaries, part names and relationship
 * ids. planWorksheet adds formats to the StyleWriter, and writing then only looks them up, so
 * planning must come first. writeWorksheetSegment writes the head in segment 0, the rows of its
 * range, and the tail in the last segment. Elements kept verbatim from the opened file are placed
 * between the elements written here by their rank in kWorksheetOrder.
 */
#include "platform/xlsx/worksheet_writer.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>
#include <type_traits>
#include <variant>

#include "platform/xlsx/ooxml_names.h"
#include "platform/xlsx/string_item.h"
#include "platform/xlsx/xml_text.h"
#include "platform/xlsx/xml_writer.h"

namespace tabrix::xlsx {

namespace {

// Where each element goes in a worksheet: the order the file format requires.
constexpr std::string_view kWorksheetOrder[] = {
    "sheetPr", "dimension", "sheetViews", "sheetFormatPr", "cols", "sheetData", "sheetCalcPr",
    "sheetProtection", "protectedRanges", "scenarios", "autoFilter", "sortState", "dataConsolidate",
    "customSheetViews", "mergeCells", "phoneticPr", "conditionalFormatting", "dataValidations",
    "hyperlinks", "printOptions", "pageMargins", "pageSetup", "headerFooter", "rowBreaks", "colBreaks",
    "customProperties", "cellWatches", "ignoredErrors", "smartTags", "drawing", "legacyDrawing",
    "legacyDrawingHF", "picture", "oleObjects", "controls", "webPublishItems", "tableParts", "extLst"};

// KeptElements, writeHead and writeTail compare these ranks to decide which kept elements fall
// between two elements written from the model.
int worksheetRank(std::string_view name) { return rankIn(kWorksheetOrder, name); }

// Excel keeps column widths in characters plus 5 pixels of padding at 7 pixels a character.
double fileColumnWidth(double characters) {
  // Example: 8.43 characters gives (59.01 + 5) / 7 = 9.14428…, and truncating to 1/256 gives 2340
  // / 256 = 9.140625.
  double width = (characters * 7.0 + 5.0) / 7.0;
  return std::trunc(width * 256.0) / 256.0;
}

// The file's own xf of a cell, while the model still shows what it showed.
std::optional<uint32_t> keptXf(const StyleWriter& styles, const SheetExtras* extras, int32_t row, int32_t column,
                               const CellStyle& style) {
  // The original xf is reused only when StyleWriter::keepsOriginal says it still matches the
  // model's style. Otherwise the caller adds or finds a new xf for the style.
  if (extras && !extras->originalXf.empty()) {
    auto it = extras->originalXf.find(SheetExtras::key(row, column));
    if (it != extras->originalXf.end() && styles.keepsOriginal(it->second, style)) return it->second;
  }
  return std::nullopt;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Only an exact match counts. It lets writeCell mark a formula's cached text result as an error
// (t="e") rather than a string.
bool isErrorLiteral(std::string_view v) {
  static const char* kErrors[] = {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A", "#GETTING_DATA"};
  for (const char* e : kErrors) {
    if (v == e) return true;
  }
  return false;
}

// What the opened file had of a cell beyond the model, while the cell still holds it.
struct KeptCell {
  const RichText* rich = nullptr;
  const ArrayFormula* array = nullptr;
};

// Kept data is dropped once the cell changes. Rich runs stay only while the cell is still plain
// text with the same characters and no formula, and an array formula stays only while the formula
// text is unchanged.
KeptCell keptCell(const SheetExtras* extras, int32_t row, int32_t column, const CellView& cell) {
  KeptCell kept;
  if (!extras) return kept;
  if (!extras->richText.empty()) {
    auto it = extras->richText.find(SheetExtras::key(row, column));
    if (it != extras->richText.end() && cell.kind == CellView::Kind::Text && cell.text == it->second.text &&
        cell.formula.empty())
      kept.rich = &it->second;
  }
  if (!extras->arrayFormulas.empty()) {
    auto it = extras->arrayFormulas.find(SheetExtras::key(row, column));
    if (it != extras->arrayFormulas.end() && cell.formula == it->second.formula) kept.array = &it->second;
  }
  return kept;
}

// An array formula takes its ref and other attributes from the opened file, written as read
// (xmlOnly escaping), so the spill range is not recomputed here.
void writeFormula(XmlWriter& xml, std::string_view formula, const ArrayFormula* array) {
  if (!array) {
    xml.textElement("f", formula);
    return;
  }
  xml.start("f").fixedAttribute("t", "array").attribute("ref", array->ref, XmlWriter::Escape::xmlOnly);
  xml.keptAttributes(array->attributes);
  xml.text(formula).end();
}

void writeCell(XmlWriter& xml, int32_t row, int32_t column, uint32_t xf, const CellView& cell, const KeptCell& kept,
               const SharedStringIndex* strings) {
  xml.start("c").cellAttribute("r", row, column);
  // Under the SpreadsheetML default an absent s attribute means xf 0, so it is omitted for 0.
  if (xf) xml.attribute("s", xf);
  if (kept.array && !kept.array->cellMetadata.empty()) xml.attribute("cm", kept.array->cellMetadata, XmlWriter::Escape::xmlOnly);
  // keptCell only sets rich for formula-free text cells, so returning early here never loses a
  // formula.
  if (kept.rich) {
    // The runs of the opened file, kept as an inline string with its formats.
    xml.fixedAttribute("t", "inlineStr");
    xml.start("is").closeStartTag();
    xml.keptXml(kept.rich->runs);
    xml.end().end();
    return;
  }
  const bool formula = !cell.formula.empty();
  switch (cell.kind) {
    // A formula with no cached value is written as <f> alone, without a t attribute or a <v>.
    case CellView::Kind::Empty:
      if (formula) writeFormula(xml, cell.formula, kept.array);
      break;
    case CellView::Kind::Number:
      // Infinity and NaN have no number form in the file, so the cell is written as a #NUM! error,
      // keeping its formula.
      if (!std::isfinite(cell.number)) {
        xml.fixedAttribute("t", "e");
        if (formula) writeFormula(xml, cell.formula, kept.array);
        xml.textElement("v", "#NUM!");
        break;
      }
      if (formula) writeFormula(xml, cell.formula, kept.array);
      xml.start("v").numberText(cell.number).end();
      break;
    case CellView::Kind::Boolean:
      xml.fixedAttribute("t", "b");
      if (formula) writeFormula(xml, cell.formula, kept.array);
      xml.textElement("v", cell.boolean ? "1" : "0");
      break;
    case CellView::Kind::Text:
      // A formula's text result is cached as an inline <v>: t="e" for the error literals, t="str"
      // for any other text, never as a shared string.
      if (formula) {
        if (isErrorLiteral(cell.text)) xml.fixedAttribute("t", "e");
        else xml.fixedAttribute("t", "str");
        writeFormula(xml, cell.formula, kept.array);
        xml.textElement("v", cell.text);
      } else if (strings) {
        xml.fixedAttribute("t", "s");
        // The index must hold every cell text the save writes. A text missing from it throws
        // XlsxError instead of writing a wrong number.
        auto it = strings->find(cell.text);
        if (it == strings->end()) throw XlsxError("共有文字列にない文字列があります");
        xml.integerElement("v", it->second);
      } else {
        xml.fixedAttribute("t", "inlineStr");
        xml.start("is");
        writeStringText(xml, cell.text);
        xml.end();
      }
      break;
  }
  xml.end();
}

// The opened file's view attributes and pane come first. The selection is then rebuilt from the
// model, with areas joined by spaces in sqref and the active cell at the top-left of the first
// area.
void writeSheetViews(XmlWriter& xml, const SheetPlan& p) {
  const SheetExtras* extras = p.extras.get();
  xml.start("sheetViews").start("sheetView");
  if (p.tabSelected) xml.fixedAttribute("tabSelected", "1");
  // The view's settings and panes as the opened file had them.
  if (extras) xml.keptAttributes(extras->sheetViewAttributes);
  xml.attribute("workbookViewId", 0);
  xml.closeStartTag();
  if (extras) xml.keptXml(extras->pane);
  std::vector<CellRect> areas = p.sheet->selection();
  if (!areas.empty()) {
    std::string sqref;
    for (const CellRect& a : areas) {
      if (!sqref.empty()) sqref += ' ';
      appendCellRef(sqref, a.firstRow, a.firstColumn);
      // A 1×1 area is written as a single reference, and any larger one as "first:last".
      if (a.rowCount > 1 || a.columnCount > 1) {
        sqref += ':';
        appendCellRef(sqref, a.lastRow(), a.lastColumn());
      }
    }
    xml.start("selection").cellAttribute("activeCell", areas.front().firstRow, areas.front().firstColumn);
    xml.attribute("sqref", sqref).end();
  }
  xml.end().end();
}

// Only values that differ from the defaults are written, so a plain row or column gets no
// attributes here.
void writeLook(XmlWriter& xml, const LineLook& look) {
  if (look.hidden) xml.fixedAttribute("hidden", "1");
  if (look.outlineLevel) xml.attribute("outlineLevel", look.outlineLevel);
  if (look.collapsed) xml.fixedAttribute("collapsed", "1");
}

// Neighbouring columns that are alike share one <col> element: a format given to every column
// is one element, not 16,384.
void writeColumns(XmlWriter& xml, const SheetPlan& p) {
  // Columns come from an ordered map, so a run ends at the first gap, the first change of
  // attributes, or, for columns without a custom width, a change in the model's width. Example:
  // columns 3, 4 and 5 with the same xf and equal model widths make one <col min="3" max="5">.
  if (p.columns.empty()) return;
  xml.start("cols");
  for (auto it = p.columns.begin(); it != p.columns.end();) {
    const auto& [first, attributes] = *it;
    int32_t last = first;
    const double width = attributes.size ? *attributes.size : p.sheet->columnWidth(first);
    for (++it; it != p.columns.end() && it->first == last + 1 && it->second == attributes &&
               (attributes.size || p.sheet->columnWidth(it->first) == width);
         ++it) {
      last = it->first;
    }
    xml.start("col").attribute("min", first).attribute("max", last);
    // A width is written even without customWidth, taken from the model for the run's first
    // column.
    xml.numberAttribute("width", fileColumnWidth(width));
    if (attributes.size) xml.fixedAttribute("customWidth", "1");
    if (attributes.xf) xml.attribute("style", *attributes.xf);
    writeLook(xml, attributes.look);
    xml.end();
  }
  xml.end();
}

void writeHyperlinks(XmlWriter& xml, const SheetPlan& p) {
  const SheetExtras* extras = p.extras.get();
  // The element is written only when there is at least one internal or external link.
  if (p.links.empty() && (!extras || extras->externalLinks.empty())) return;
  xml.start("hyperlinks");
  for (const auto& [cell, link] : p.links) {
    xml.start("hyperlink").cellAttribute("ref", cell.first, cell.second);
    xml.attribute("location", link.subAddress).attribute("display", link.text).end();
  }
  if (extras) {
    // Links to the outside, kept as the opened file had them.
    constexpr auto kAsRead = XmlWriter::Escape::xmlOnly;
    // externalLinkRels[i] belongs to externalLinks[i]: planWorksheet pushes one id per link in
    // this same order.
    for (size_t i = 0; i < extras->externalLinks.size(); ++i) {
      const ExternalLink& link = extras->externalLinks[i];
      xml.start("hyperlink").attribute("ref", link.ref, kAsRead).attribute("r:id", p.externalLinkRels[i]);
      if (!link.display.empty()) xml.attribute("display", link.display, kAsRead);
      if (!link.tooltip.empty()) xml.attribute("tooltip", link.tooltip, kAsRead);
      xml.end();
    }
  }
  xml.end();
}

// A name for a part Tabrix writes: "<stem><number><extension>", or one beside it when a part
// carried through has that name.
std::string freshPartName(const std::map<std::string, CarriedPart>& taken, const std::string& stem, int number,
                          const std::string& extension) {
  std::string name = stem + std::to_string(number) + extension;
  // Example: if "xl/comments3.xml" is carried, the name tried next is "xl/comments3t1.xml", then
  // "xl/comments3t2.xml", and so on until one is free.
  for (int i = 1; taken.count(name); ++i) name = stem + std::to_string(number) + "t" + std::to_string(i) + extension;
  return name;
}

}  // namespace

void writeStringText(XmlWriter& xml, std::string_view text) {
  xml.start("t");
  // xml:space="preserve" is added only when the first or last character is whitespace, the only
  // case where a reader could trim it.
  if (!text.empty() && (isSpace(text.front()) || isSpace(text.back()))) xml.fixedAttribute("xml:space", "preserve");
  xml.text(text).end();
}

SheetPlan planWorksheet(Worksheet& sheet, int number, bool tabSelected, StyleWriter& styles,
                        const std::map<std::string, CarriedPart>& taken, size_t segmentBytes) {
  SheetPlan p;
  p.sheet = &sheet;
  p.number = number;
  p.tabSelected = tabSelected;
  // extras stays null when the sheet's file extras are not a SheetExtras, and every kept-data path
  // below then falls away.
  p.extras = std::dynamic_pointer_cast<SheetExtras>(sheet.fileExtras());
  const SheetExtras* extras = p.extras.get();
  const std::string sheetName = sheet.name();
  CellStyle lastStyle;
  bool haveLast = false;
  size_t bytesInSegment = 0;  // about what the current segment's rows take as XML
  // firstRow is set only from the first cell and lastRow from each later one, so the extent and
  // the segment splits rely on cells arriving row by row in ascending order.
  sheet.forEachCellView([&](int32_t row, int32_t column, const CellView& cell) {
    const bool text = cell.kind == CellView::Kind::Text;
    // Size here counts bytes, so only texts that may be too long get the full check, which throws
    // for one that is.
    if (text && cell.text.size() > kMaxCellCharacters) {
      checkCellText(std::string(cell.text), "シート「" + sheetName + "」のセル " + cellRef(row, column));
    }
    // Segments split only where a new row begins. Example: with segmentBytes 1000 and text-free
    // cells of 32 bytes, the 32nd cell reaches 1024, and the next cell in a later row starts a new
    // segment, so no row is ever split.
    if (p.any && row != p.lastRow && bytesInSegment >= segmentBytes) {
      p.segmentStarts.push_back(row);
      bytesInSegment = 0;
    }
    bytesInSegment += kCellMarkupBytes + (text ? cell.text.size() : 0);
    if (!p.any) {
      p.firstRow = p.lastRow = row;
      p.firstColumn = p.lastColumn = column;
      p.any = true;
    }
    p.lastRow = row;
    p.firstColumn = std::min(p.firstColumn, column);
    p.lastColumn = std::max(p.lastColumn, column);
    // This mirrors the xf choice in writeRows. Every style that writeRows will pass to
    // StyleWriter::find must be added here, and runs of equal styles are added once.
    if (extras && !extras->originalXf.empty()) {
      if (!keptXf(styles, extras, row, column, *cell.style)) styles.add(*cell.style);
    } else if (!haveLast || !(*cell.style == lastStyle)) {
      styles.add(*cell.style);
      lastStyle = *cell.style;
      haveLast = true;
    }
  });
  // rows and columns gather height or width, xf and look per line from the model's separate maps
  // into one LineAttributes each.
  for (const auto& [row, height] : sheet.customRowHeights()) p.rows[row].size = height;
  // A row's or column's own xf from the opened file while the model still shows its format.
  auto lineXf = [&](const std::map<int32_t, uint32_t>* kept, int32_t line, const CellStyle& style) {
    if (kept) {
      if (auto it = kept->find(line); it != kept->end() && styles.keepsOriginal(it->second, style)) return it->second;
    }
    return styles.add(style);
  };
  for (const auto& [row, style] : sheet.rowStyles()) p.rows[row].xf = lineXf(extras ? &extras->originalRowXf : nullptr, row, style);
  for (const auto& [row, look] : sheet.rowLooks()) p.rows[row].look = look;
  for (const auto& [column, width] : sheet.customColumnWidths()) p.columns[column].size = width;
  for (const auto& [column, style] : sheet.columnStyles()) {
    p.columns[column].xf = lineXf(extras ? &extras->originalColumnXf : nullptr, column, style);
  }
  for (const auto& [column, look] : sheet.columnLooks()) p.columns[column].look = look;
  // A file's format that shows as no format in the model (italic, say) is no format of the model's
  // rows and columns, yet it goes back where the model still shows none.
  auto keepPlain = [&](std::map<int32_t, SheetPlan::LineAttributes>& lines, const std::map<int32_t, uint32_t>& kept) {
    for (const auto& [line, xf] : kept) {
      auto it = lines.find(line);
      if ((it == lines.end() || !it->second.xf) && styles.keepsOriginal(xf, CellStyle{})) lines[line].xf = xf;
    }
  };
  if (extras) {
    keepPlain(p.rows, extras->originalRowXf);
    keepPlain(p.columns, extras->originalColumnXf);
  }
  p.comments = sheet.comments();
  p.links = sheet.hyperlinks();
  for (const LineShape& s : sheet.shapes()) p.lines.push_back(s);
  // The sheet part takes its number directly, while its drawing, VML and comments parts go through
  // freshPartName to avoid carried names.
  p.part = "xl/worksheets/sheet" + std::to_string(p.number) + ".xml";
  p.drawingPart = freshPartName(taken, "xl/drawings/drawing", p.number, ".xml");
  p.vmlPart = freshPartName(taken, "xl/drawings/vmlDrawing", p.number, ".vml");
  p.commentsPart = freshPartName(taken, "xl/comments", p.number, ".xml");
  p.hasDrawing = !p.lines.empty() || (extras && !extras->anchors.empty());
  // The relationships to carried parts keep their ids, which kept elements name; Tabrix's own
  // take ids beside them.
  std::vector<Relationship> kept = extras ? extras->rels : std::vector<Relationship>{};
  int next = 1;
  auto fresh = [&] { return freshRelationshipId(kept, next); };
  if (p.hasDrawing) {
    p.drawingRel = fresh();
    p.rels.push_back({p.drawingRel, std::string(ooxml::kRelDrawing), relativeTarget(p.part, p.drawingPart)});
  }
  if (!p.comments.empty()) {
    p.vmlRel = fresh();
    p.rels.push_back({p.vmlRel, std::string(ooxml::kRelVmlDrawing), relativeTarget(p.part, p.vmlPart)});
    // The comments relationship's id is not stored, since the sheet XML names only the VML and
    // drawing relationships.
    p.rels.push_back({fresh(), std::string(ooxml::kRelComments), relativeTarget(p.part, p.commentsPart)});
  }
  if (extras) {
    for (const ExternalLink& link : extras->externalLinks) {
      p.externalLinkRels.push_back(fresh());
      p.rels.push_back({p.externalLinkRels.back(), std::string(ooxml::kRelHyperlink), link.target, true});
    }
    for (Relationship r : extras->rels) {
      // Kept internal targets are part names, made relative to this sheet part, while external
      // targets stay as read.
      if (!r.external) r.target = relativeTarget(p.part, r.target);
      p.rels.push_back(std::move(r));
    }
  }
  return p;
}

namespace {

// Elements of the opened file the model does not hold, kept verbatim, go back in their places.
class KeptElements {
 public:
  // The views point into extras->elements, which stay alive as long as the plan's shared_ptr holds
  // the extras.
  explicit KeptElements(const SheetExtras* extras) {
    if (extras) {
      for (const auto& e : extras->elements) kept_.emplace_back(worksheetRank(e.name), e.xml);
    }
  }
  // Both bounds are exclusive, and elements of equal rank keep the opened file's order.
  void between(XmlWriter& xml, int fromRank, int toRank) const {
    for (const auto& [rank, element] : kept_) {
      if (rank > fromRank && rank < toRank) xml.keptXml(element);
    }
  }
  bool has(int rank) const {
    return std::any_of(kept_.begin(), kept_.end(), [rank](const auto& k) { return k.first == rank; });
  }

 private:
  std::vector<std::pair<int, std::string_view>> kept_;
};

// Everything before the first row: the part's root, its dimension, views and columns, and the
// open <sheetData>.
void writeHead(XmlWriter& xml, const SheetPlan& p, const KeptElements& kept) {
  const SheetExtras* extras = p.extras.get();
  xml.declaration();
  xml.start("worksheet").attribute("xmlns", ooxml::kMainNs).attribute("xmlns:r", ooxml::kRelNs);
  // The opened file's other namespaces, which its kept elements may use.
  if (extras) xml.keptAttributes(extras->namespaces, {"xmlns", "xmlns:r"});
  // An element ranked equal to dimension, sheetViews or cols is excluded by these bounds, since
  // those three are written from the model.
  kept.between(xml, -1, worksheetRank("dimension"));
  // A sheet without cells gets "A1", a single cell gets one reference, and anything larger gets a
  // range.
  std::string dimension = "A1";
  if (p.any) {
    dimension = cellRef(p.firstRow, p.firstColumn);
    if (p.firstRow != p.lastRow || p.firstColumn != p.lastColumn) {
      dimension += ':';
      appendCellRef(dimension, p.lastRow, p.lastColumn);
    }
  }
  xml.start("dimension").attribute("ref", dimension).end();
  writeSheetViews(xml, p);
  kept.between(xml, worksheetRank("sheetViews"), worksheetRank("cols"));
  writeColumns(xml, p);
  // sheetData is left open for the rows, which may be written by later segments.
  xml.start("sheetData");
  xml.closeStartTag();
}

// The rows firstRow..lastRow: those with cells, and those with a height or format of their own.
// `flush` is called after each row or cell so that the XML goes out in pieces.
template <class Flush>
void writeRows(XmlWriter& xml, const SheetPlan& p, int32_t firstRow, int32_t lastRow, const StyleWriter& styles,
               const SharedStringIndex* strings, Flush flush, std::atomic<int64_t>* rowsWritten) {
  const SheetExtras* extras = p.extras.get();
  // nextRow walks the plan's rows alongside the cells, starting at this segment's first row, so
  // rows of earlier segments are skipped.
  auto nextRow = p.rows.lower_bound(firstRow);
  // Rows are numbered from 1, so 0 means no row is open.
  int32_t openRow = 0;
  auto startRow = [&](int32_t row) {
    xml.start("row").attribute("r", row);
    if (nextRow != p.rows.end() && nextRow->first == row) {
      if (nextRow->second.size) xml.numberAttribute("ht", *nextRow->second.size).fixedAttribute("customHeight", "1");
      // customFormat="1" is required for a reader to apply s to the row's empty cells.
      if (nextRow->second.xf) xml.attribute("s", *nextRow->second.xf).fixedAttribute("customFormat", "1");
      writeLook(xml, nextRow->second.look);
      ++nextRow;
    }
  };
  // Rows with a height or format of their own but no cells come before the next row with cells.
  auto rowsWithoutCells = [&](int32_t before) {
    while (nextRow != p.rows.end() && nextRow->first < before) {
      startRow(nextRow->first);
      xml.end();
      flush();
    }
  };
  CellStyle lastStyle;
  uint32_t lastXf = 0;
  bool haveLast = false;
  // Cells are formatted per cell when the file had xfs of its own. Otherwise the last style and
  // its xf are cached to save a lookup for neighbouring cells with equal styles.
  const bool perCell = extras && !extras->originalXf.empty();
  p.sheet->forEachCellViewInRows(firstRow, lastRow, [&](int32_t row, int32_t column, const CellView& cell) {
    if (row != openRow) {
      if (openRow) xml.end();
      if (rowsWritten) rowsWritten->fetch_add(1, std::memory_order_relaxed);
      rowsWithoutCells(row);
      startRow(row);
      xml.closeStartTag();
      openRow = row;
    }
    uint32_t xf;
    if (perCell) {
      auto own = keptXf(styles, extras, row, column, *cell.style);
      xf = own ? *own : styles.find(*cell.style);
    } else if (haveLast && *cell.style == lastStyle) {
      xf = lastXf;
    } else {
      xf = lastXf = styles.find(*cell.style);
      lastStyle = *cell.style;
      haveLast = true;
    }
    writeCell(xml, row, column, xf, cell, keptCell(extras, row, column, cell), strings);
    flush();
  });
  if (openRow) xml.end();
  // After the last cell, any rows up to lastRow that have attributes but no cells are written.
  rowsWithoutCells(lastRow == kMaxRows ? kMaxRows + 1 : lastRow + 1);
}

// Everything after the last row, from </sheetData> to </worksheet>.
void writeTail(XmlWriter& xml, const SheetPlan& p, const KeptElements& kept) {
  xml.end();  // sheetData
  // This writes kept elements from sheetCalcPr to dataValidations, placed between </sheetData> and
  // the links.
  kept.between(xml, worksheetRank("sheetData"), worksheetRank("hyperlinks"));
  writeHyperlinks(xml, p);
  kept.between(xml, worksheetRank("hyperlinks"), worksheetRank("pageMargins"));
  // Default margins are written only when the opened file had none of its own.
  if (!kept.has(worksheetRank("pageMargins"))) {
    xml.start("pageMargins")
        .fixedAttribute("left", "0.7")
        .fixedAttribute("right", "0.7")
        .fixedAttribute("top", "0.75")
        .fixedAttribute("bottom", "0.75")
        .fixedAttribute("header", "0.3")
        .fixedAttribute("footer", "0.3")
        .end();
  }
  // The lower bound is one below pageMargins, so a kept pageMargins is written here in its place,
  // while printOptions, already written above, is not repeated.
  kept.between(xml, worksheetRank("pageMargins") - 1, worksheetRank("drawing"));
  if (!p.drawingRel.empty()) xml.start("drawing").attribute("r:id", p.drawingRel).end();
  if (!p.vmlRel.empty()) xml.start("legacyDrawing").attribute("r:id", p.vmlRel).end();
  // 1000 lies above every rank, so everything kept after legacyDrawing is written here, ending
  // with extLst.
  kept.between(xml, worksheetRank("legacyDrawing"), 1000);
  xml.end();  // worksheet
}

}  // namespace

void writeWorksheetSegment(const SheetPlan& p, size_t segment, const StyleWriter& styles,
                           const SharedStringIndex* strings, const std::function<void(const char*, size_t)>& write,
                           std::atomic<int64_t>* rowsWritten) {
  const size_t lastSegment = p.segmentStarts.size();
  // Valid segments run from 0 to segmentStarts.size(), inclusive.
  if (segment > lastSegment) throw XlsxError("シートの部分の番号が範囲の外です");
  constexpr size_t kPiece = 1 << 16;
  XmlWriter xml(kPiece);
  auto flush = [&](bool always) {
    // The buffer goes out once it comes within 512 bytes of 64 KiB, which keeps each write near
    // that size.
    if (always || xml.size() >= kPiece - 512) {
      write(xml.xml().data(), xml.size());
      xml.clear();
    }
  };
  const KeptElements kept(p.extras.get());
  // Example: with segmentStarts {500, 1200}, segment 0 covers rows 1–499, segment 1 covers rows
  // 500–1199, and segment 2 covers rows 1200–kMaxRows.
  const int32_t firstRow = segment == 0 ? 1 : p.segmentStarts[segment - 1];
  const int32_t lastRow = segment == lastSegment ? kMaxRows : p.segmentStarts[segment] - 1;
  if (segment == 0) writeHead(xml, p, kept);
  else xml.resumeInside({"worksheet", "sheetData"});
  writeRows(xml, p, firstRow, lastRow, styles, strings, [&] { flush(false); }, rowsWritten);
  if (segment == lastSegment) {
    writeTail(xml, p, kept);
    xml.requireClosed();
  } else {
    // A segment other than the last must end with both elements still open, so that the next
    // segment continues its XML.
    xml.requireOpen({"worksheet", "sheetData"});
  }
  flush(true);
}

void writeWorksheet(const SheetPlan& p, const StyleWriter& styles, const SharedStringIndex* strings,
                    const std::function<void(const char*, size_t)>& write, std::atomic<int64_t>* rowsWritten) {
  // Written in order one after the other, the segments make the whole part.
  for (size_t segment = 0; segment <= p.segmentStarts.size(); ++segment)
    writeWorksheetSegment(p, segment, styles, strings, write, rowsWritten);
}

}  // namespace tabrix::xlsx
