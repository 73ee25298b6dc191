// Saving a workbook as an .xlsx file.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>

#include "platform/text_encoding.h"
#include "platform/xlsx/ooxml_names.h"
#include "platform/xlsx/xlsx_error.h"
#include "platform/xlsx/xlsx_extras.h"
#include "platform/xlsx/xlsx_file.h"
#include "platform/xlsx/xml_text.h"
#include "platform/xlsx/zip_archive.h"

namespace tabrix::xlsx {

namespace {

// Cell text limit in characters. The byte length is tested first because UTF-8 never has fewer
// bytes than characters, so only strings longer than 32767 bytes need counting. For example, 40000
// bytes of three-byte characters is about 13334 characters and passes.
constexpr size_t kMaxCellCharacters = 32767;

// Where each element goes in a worksheet: the order the file format requires.
constexpr std::string_view kWorksheetOrder[] = {
    "sheetPr", "dimension", "sheetViews", "sheetFormatPr", "cols", "sheetData", "sheetCalcPr",
    "sheetProtection", "protectedRanges", "scenarios", "autoFilter", "sortState", "dataConsolidate",
    "customSheetViews", "mergeCells", "phoneticPr", "conditionalFormatting", "dataValidations",
    "hyperlinks", "printOptions", "pageMargins", "pageSetup", "headerFooter", "rowBreaks", "colBreaks",
    "customProperties", "cellWatches", "ignoredErrors", "smartTags", "drawing", "legacyDrawing",
    "legacyDrawingHF", "picture", "oleObjects", "controls", "webPublishItems", "tableParts", "extLst"};

// Finds the schema position by linear search. Names not in the table get 38, one past extLst, so
// sheetXml's last keptBetween call puts unknown elements at the very end.
int worksheetRank(std::string_view name) {
  for (size_t i = 0; i < std::size(kWorksheetOrder); ++i) {
    if (kWorksheetOrder[i] == name) return static_cast<int>(i);
  }
  return static_cast<int>(std::size(kWorksheetOrder));
}

constexpr std::string_view kWorkbookOrder[] = {
    "fileVersion", "fileSharing", "workbookPr", "workbookProtection", "bookViews", "sheets",
    "functionGroups", "externalReferences", "definedNames", "calcPr", "oleSize", "customWorkbookViews",
    "pivotCaches", "smartTagPr", "smartTagTypes", "webPublishing", "fileRecoveryPr", "webPublishObjects", "extLst"};

// Works the same way as worksheetRank. Unknown workbook elements rank 19 and sort after extLst in
// workbookXml.
int workbookRank(std::string_view name) {
  for (size_t i = 0; i < std::size(kWorkbookOrder); ++i) {
    if (kWorkbookOrder[i] == name) return static_cast<int>(i);
  }
  return static_cast<int>(std::size(kWorkbookOrder));
}

const char* kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// Excel keeps column widths in characters plus 5 pixels of padding at 7 pixels a character.
double fileColumnWidth(double characters) {
  // Example for 8.43 characters: (8.43*7+5)/7 = 9.1442857.
  double width = (characters * 7.0 + 5.0) / 7.0;
  // Truncates down to a multiple of 1/256. 9.1442857*256 = 2340.94 truncates to 2340, and 2340/256
  // gives 9.140625.
  return std::trunc(width * 256.0) / 256.0;
}

// One entry of a .rels part. When external is set, relationshipsXml adds TargetMode="External" to
// it.
struct Relationship {
  std::string id, type, target;
  bool external = false;
};

// Only the target is escaped; id and type are written as given. An empty vector gives an empty
// Relationships element, which is what the drawing .rels parts use.
std::string relationshipsXml(const std::vector<Relationship>& rels) {
  std::string out = kXmlHead;
  out += "<Relationships xmlns=\"";
  out += ooxml::kPackageRelNs;
  out += "\">";
  for (const auto& r : rels) {
    out += "<Relationship Id=\"" + r.id + "\" Type=\"" + r.type + "\" Target=\"";
    appendEscaped(out, r.target, true, false);
    out += '"';
    if (r.external) out += " TargetMode=\"External\"";
    out += "/>";
  }
  out += "</Relationships>";
  return out;
}

// Keeps the file's root attributes (namespace declarations, mc:Ignorable, ...) except those the
// writer sets itself. `attributes` holds ` name="value"` pairs as the reader recorded them.
std::string extraNamespaces(const std::string& attributes, std::initializer_list<std::string_view> own) {
  // Walks name="value" pairs, copying each kept pair with its leading space. Example: ` xmlns="a"
  // xmlns:x14ac="c"` with own {xmlns, xmlns:r} yields ` xmlns:x14ac="c"`.
  std::string out;
  size_t at = 0;
  while (at < attributes.size()) {
    size_t eq = attributes.find("=\"", at);
    // A pair without `="` or without a closing quote ends the scan, so everything from that point
    // on is dropped.
    if (eq == std::string::npos) break;
    size_t close = attributes.find('"', eq + 2);
    if (close == std::string::npos) break;
    std::string_view name(attributes.data() + at, eq - at);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    bool mine = false;
    for (auto o : own) mine = mine || name == o;
    if (!mine) out.append(attributes, at, close + 1 - at);
    at = close + 1;
  }
  return out;
}

// Everything gathered about one sheet before any part is written. Relationship ids, extents and
// row/column attributes all come from here, so the content types, the rels parts and the sheet XML
// agree.
struct SheetPlan {
  Worksheet* sheet = nullptr;
  int number = 0;
  std::shared_ptr<SheetExtras> extras;
  bool any = false;
  // Meaningful only when any is true. lastRow is simply the row of the last cell visited, so it is
  // the maximum only if forEachCell visits rows in ascending order. sheetXml's row grouping needs
  // that same order.
  int32_t firstRow = 0, lastRow = 0, firstColumn = 0, lastColumn = 0;
  struct LineAttributes {
    std::optional<double> size;  // height of a row, width of a column
    std::optional<uint32_t> xf;  // format of the whole row or column
  };
  // Ordered maps, so col and row elements come out in ascending index order. A row that has both a
  // height and a style shares one entry and yields one element.
  std::map<int32_t, LineAttributes> rows, columns;
  std::vector<std::pair<std::pair<int32_t, int32_t>, CellComment>> comments;
  std::vector<std::pair<std::pair<int32_t, int32_t>, Hyperlink>> links;
  std::vector<LineShape> lines;
  // The worksheet's own relationships. drawingRel and vmlRel stay empty when the sheet has no
  // lines or no comments, and sheetXml tests them for that.
  std::vector<Relationship> rels;
  std::string drawingRel, vmlRel;
  // Parallel to extras->externalLinks by index. sheetXml reads entry i for link i.
  std::vector<std::string> externalLinkRels;
};

class Saver {
 public:
  // Styles start from the file's own stylesheet when the reader kept one, and from a fresh
  // StyleWriter otherwise.
  Saver(Workbook& book, int level) : book_(book), level_(level) {
    bookExtras_ = std::dynamic_pointer_cast<BookExtras>(book.fileExtras());
    styles_ = std::make_unique<StyleWriter>(bookExtras_ && bookExtras_->hasStyles ? &bookExtras_->styles : nullptr);
  }

  // The order matters. planSheets must run first because the content types, the rels parts and
  // styles.xml depend on plans_. styles.xml is written before the sheets, and the sheets only look
  // styles up, so every style must already be added during planning.
  void write(const std::string& zipPath) {
    planSheets();
    ZipWriter zip(zipPath, level_);
    zip.add("[Content_Types].xml", contentTypes());
    zip.add("_rels/.rels", relationshipsXml({{"rId1", std::string(ooxml::kRelOfficeDocument), "xl/workbook.xml"}}));
    zip.add("xl/workbook.xml", workbookXml());
    std::vector<Relationship> bookRels;
    for (const SheetPlan& p : plans_) {
      // Sheet n is rId n. workbookXml writes the same r:id, and styles and theme take the next two
      // numbers.
      bookRels.push_back({"rId" + std::to_string(p.number), std::string(ooxml::kRelWorksheet),
                          "worksheets/sheet" + std::to_string(p.number) + ".xml"});
    }
    bookRels.push_back({"rId" + std::to_string(plans_.size() + 1), std::string(ooxml::kRelStyles), "styles.xml"});
    if (hasTheme()) {
      bookRels.push_back({"rId" + std::to_string(plans_.size() + 2), std::string(ooxml::kRelTheme), "theme/theme1.xml"});
      zip.add("xl/theme/theme1.xml", bookExtras_->theme);
    }
    zip.add("xl/_rels/workbook.xml.rels", relationshipsXml(bookRels));
    zip.add("xl/styles.xml", styles_->xml());
    for (SheetPlan& p : plans_) {
      std::string n = std::to_string(p.number);
      const SheetPlan* plan = &p;
      // The sheet XML is produced in chunks through the sink instead of as one string, which keeps
      // large sheets out of memory.
      zip.addStreamed("xl/worksheets/sheet" + n + ".xml",
                      [this, plan](const std::function<void(const char*, size_t)>& sink) { sheetXml(*plan, sink); });
      if (!p.rels.empty()) zip.add("xl/worksheets/_rels/sheet" + n + ".xml.rels", relationshipsXml(p.rels));
      // Comments need both parts: the comments XML holds the text and the VML drawing shows it.
      if (!p.comments.empty()) {
        zip.add("xl/comments" + n + ".xml", commentsXml(p));
        zip.add("xl/drawings/vmlDrawing" + n + ".vml", vmlXml(p));
      }
      if (!p.lines.empty()) {
        zip.add("xl/drawings/drawing" + n + ".xml", drawingXml(p));
        zip.add("xl/drawings/_rels/drawing" + n + ".xml.rels", relationshipsXml({}));
      }
    }
    zip.finish();
  }

 private:
  // The xf of a cell: the file's own while the model still shows what it showed, else the model's.
  uint32_t xfOf(const SheetExtras* extras, int32_t row, int32_t column, const CellStyle& style, bool adding) {
    // The reader's original xf is reused only when one was recorded for this cell and
    // keepsOriginal accepts it for the current style.
    if (extras && !extras->originalXf.empty()) {
      auto it = extras->originalXf.find(SheetExtras::key(row, column));
      if (it != extras->originalXf.end() && styles_->keepsOriginal(it->second, style)) return it->second;
    }
    // planSheets passes adding=true to register styles; sheetXml passes false and relies on that
    // earlier registration.
    return adding ? styles_->add(style) : styles_->find(style);
  }

  void planSheets() {
    // Sheets are numbered from 1, and the number names every part of the sheet, for example
    // worksheets/sheet2.xml and comments2.xml.
    for (int32_t i = 1; i <= book_.sheetCount(); ++i) {
      SheetPlan p;
      p.sheet = &book_.sheet(i);
      p.number = i;
      p.extras = std::dynamic_pointer_cast<SheetExtras>(p.sheet->fileExtras());
      const SheetExtras* extras = p.extras.get();
      // The name is copied once for the error message thrown inside the cell loop.
      const std::string sheetName = p.sheet->name();
      CellStyle lastStyle;
      bool haveLast = false;
      p.sheet->forEachCell([&](int32_t row, int32_t column, const CellData& data) {
        if (const auto* text = std::get_if<std::string>(&data.value)) {
          // Throws XlsxError naming the sheet and the cell, which aborts the whole save before
          // anything is written.
          if (text->size() > kMaxCellCharacters && utf8Length(*text) > kMaxCellCharacters) {
            throw XlsxError("シート「" + sheetName + "」のセル " + cellRef(row, column) + " の文字列が 32767 文字を超えています");
          }
        }
        // The first cell seeds all four extents. After that, only the column bounds need min/max,
        // because lastRow just follows the visiting order.
        if (!p.any) {
          p.firstRow = p.lastRow = row;
          p.firstColumn = p.lastColumn = column;
          p.any = true;
        }
        p.lastRow = row;
        p.firstColumn = std::min(p.firstColumn, column);
        p.lastColumn = std::max(p.lastColumn, column);
        // With recorded original xfs, each cell's style is resolved on its own. Otherwise add is
        // skipped while consecutive cells share a style, so a run of 1000 equal cells calls add
        // once.
        if (extras && !extras->originalXf.empty()) {
          xfOf(extras, row, column, data.style, true);
        } else if (!haveLast || !(data.style == lastStyle)) {
          styles_->add(data.style);
          lastStyle = data.style;
          haveLast = true;
        }
      });
      for (const auto& [row, height] : p.sheet->customRowHeights()) p.rows[row].size = height;
      for (const auto& [row, style] : p.sheet->rowStyles()) p.rows[row].xf = styles_->add(style);
      for (const auto& [column, width] : p.sheet->customColumnWidths()) p.columns[column].size = width;
      for (const auto& [column, style] : p.sheet->columnStyles()) p.columns[column].xf = styles_->add(style);
      p.comments = p.sheet->comments();
      p.links = p.sheet->hyperlinks();
      for (const LineShape& s : p.sheet->shapes()) p.lines.push_back(s);
      // Per-sheet ids count from rId1 in a fixed order: drawing, VML, comments, then external
      // links. A sheet with lines, comments and two links gets rId1 to rId5 in that order.
      int rel = 0;
      std::string n = std::to_string(p.number);
      if (!p.lines.empty()) {
        p.drawingRel = "rId" + std::to_string(++rel);
        p.rels.push_back({p.drawingRel, std::string(ooxml::kRelDrawing), "../drawings/drawing" + n + ".xml"});
      }
      if (!p.comments.empty()) {
        p.vmlRel = "rId" + std::to_string(++rel);
        p.rels.push_back({p.vmlRel, std::string(ooxml::kRelVmlDrawing), "../drawings/vmlDrawing" + n + ".vml"});
        p.rels.push_back({"rId" + std::to_string(++rel), std::string(ooxml::kRelComments), "../comments" + n + ".xml"});
      }
      if (extras) {
        for (const ExternalLink& link : extras->externalLinks) {
          p.externalLinkRels.push_back("rId" + std::to_string(++rel));
          // The last field marks the relationship external, so it gets TargetMode="External".
          p.rels.push_back({p.externalLinkRels.back(), std::string(ooxml::kRelHyperlink), link.target, true});
        }
      }
      plans_.push_back(std::move(p));
    }
  }

  bool hasTheme() const { return bookExtras_ && !bookExtras_->theme.empty(); }

  // Parts with the rels, xml or vml extensions are covered by Default entries. The workbook,
  // styles, theme, sheets, comments and drawings each need an Override naming their part.
  std::string contentTypes() const {
    std::string out = kXmlHead;
    out += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
           "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
           "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
           "<Default Extension=\"vml\" ContentType=\"";
    out += ooxml::kTypeVml;
    out += "\"/><Override PartName=\"/xl/workbook.xml\" ContentType=\"";
    out += ooxml::kTypeWorkbook;
    out += "\"/><Override PartName=\"/xl/styles.xml\" ContentType=\"";
    out += ooxml::kTypeStyles;
    out += "\"/>";
    if (hasTheme()) {
      out += "<Override PartName=\"/xl/theme/theme1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.theme+xml\"/>";
    }
    for (const SheetPlan& p : plans_) {
      std::string n = std::to_string(p.number);
      out += "<Override PartName=\"/xl/worksheets/sheet" + n + ".xml\" ContentType=\"" + std::string(ooxml::kTypeWorksheet) + "\"/>";
      if (!p.comments.empty()) {
        out += "<Override PartName=\"/xl/comments" + n + ".xml\" ContentType=\"" + std::string(ooxml::kTypeComments) + "\"/>";
      }
      if (!p.lines.empty()) {
        out += "<Override PartName=\"/xl/drawings/drawing" + n + ".xml\" ContentType=\"" + std::string(ooxml::kTypeDrawing) + "\"/>";
      }
    }
    out += "</Types>";
    return out;
  }

  std::string workbookXml() {
    std::string out = kXmlHead;
    out += "<workbook xmlns=\"";
    out += ooxml::kMainNs;
    out += "\" xmlns:r=\"";
    out += ooxml::kRelNs;
    out += '"';
    std::vector<std::pair<int, std::string>> parts;
    if (bookExtras_) {
      // The two namespaces written just above are excluded so they are not declared twice.
      out += extraNamespaces(bookExtras_->namespaces, {"xmlns", "xmlns:r"});
      for (const auto& e : bookExtras_->elements) parts.emplace_back(workbookRank(e.name), e.xml);
    }
    out += '>';
    Worksheet* active = nullptr;
    // If activeSheet throws, active stays null and activeTab falls back to 0.
    try {
      active = &book_.activeSheet();
    } catch (const std::exception&) {
    }
    int32_t activeIndex = 0;
    for (size_t i = 0; i < plans_.size(); ++i) {
      // activeTab is a 0-based position in plans_, so sheet number 1 is tab 0.
      if (plans_[i].sheet == active) activeIndex = static_cast<int32_t>(i);
    }
    std::string views = "<bookViews><workbookView activeTab=\"" + std::to_string(activeIndex) + "\"/></bookViews>";
    parts.emplace_back(workbookRank("bookViews"), views);
    std::string sheets = "<sheets>";
    for (const SheetPlan& p : plans_) {
      sheets += "<sheet name=\"";
      appendEscaped(sheets, p.sheet->name(), true);
      sheets += "\" sheetId=\"" + std::to_string(p.number) + '"';
      if (!p.sheet->visible()) sheets += " state=\"hidden\"";
      sheets += " r:id=\"rId" + std::to_string(p.number) + "\"/>";
    }
    sheets += "</sheets>";
    parts.emplace_back(workbookRank("sheets"), sheets);
    // A stable sort puts kept and generated elements in schema order. Elements of equal rank keep
    // their insertion order, so a kept element comes before a generated one of the same rank.
    std::stable_sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& part : parts) out += part.second;
    out += "</workbook>";
    return out;
  }

  void sheetXml(const SheetPlan& p, const std::function<void(const char*, size_t)>& sink) {
    const SheetExtras* extras = p.extras.get();
    Worksheet& sheet = *p.sheet;
    std::string out;
    out.reserve(1 << 16);
    auto flush = [&](bool always) {
      if (always || out.size() >= (1 << 16) - 512) {
        sink(out.data(), out.size());
        out.clear();
      }
    };

    // Elements the reader kept from the original sheet, each paired with its schema rank.
    std::vector<std::pair<int, std::string>> kept;
    if (extras) {
      for (const auto& e : extras->elements) kept.emplace_back(worksheetRank(e.name), e.xml);
    }
    // Both bounds are exclusive, and elements come out in the order the reader recorded them, not
    // by rank. Ranks the writer generates itself (dimension, sheetViews, cols, sheetData, drawing,
    // legacyDrawing) never fall inside any of the ranges used.
    auto keptBetween = [&](int fromRank, int toRank) {
      for (const auto& [rank, xml] : kept) {
        if (rank > fromRank && rank < toRank) out += xml;
      }
    };

    out += kXmlHead;
    out += "<worksheet xmlns=\"";
    out += ooxml::kMainNs;
    out += "\" xmlns:r=\"";
    out += ooxml::kRelNs;
    out += '"';
    if (extras) out += extraNamespaces(extras->namespaces, {"xmlns", "xmlns:r"});
    out += '>';
    // Bounds -1 to 1 emit only rank 0, sheetPr.
    keptBetween(-1, worksheetRank("dimension"));
    out += "<dimension ref=\"";
    // A range such as B2:D10 is written, or a single reference when first and last cells coincide.
    // An empty sheet gets A1.
    if (p.any) {
      appendCellRef(out, p.firstRow, p.firstColumn);
      if (p.firstRow != p.lastRow || p.firstColumn != p.lastColumn) {
        out += ':';
        appendCellRef(out, p.lastRow, p.lastColumn);
      }
    } else {
      out += "A1";
    }
    out += "\"/>";
    sheetViews(out, p);
    // Bounds 2 to 4 emit only sheetFormatPr.
    keptBetween(worksheetRank("sheetViews"), worksheetRank("cols"));
    if (!p.columns.empty()) {
      out += "<cols>";
      for (const auto& [column, attributes] : p.columns) {
        out += "<col min=\"" + std::to_string(column) + "\" max=\"" + std::to_string(column) + "\" width=\"";
        // A column that has only a style still needs a width, so it takes the sheet's current
        // width for that column. customWidth is written only for widths that were set.
        appendNumber(out, fileColumnWidth(attributes.size ? *attributes.size : sheet.columnWidth(column)));
        out += '"';
        if (attributes.size) out += " customWidth=\"1\"";
        if (attributes.xf) out += " style=\"" + std::to_string(*attributes.xf) + '"';
        out += "/>";
      }
      out += "</cols>";
    }

    out += "<sheetData>";
    // nextRow walks p.rows in step with the cell rows, so each row's attributes are written
    // exactly once. openRow 0 means no row element is open.
    auto nextRow = p.rows.begin();
    int32_t openRow = 0;
    auto openRowElement = [&](int32_t row) {
      out += "<row r=\"";
      appendInteger(out, row);
      out += '"';
      // Attributes are attached only when this row is the next one in p.rows. Rows passed over
      // earlier were already written by rowsWithoutCells.
      if (nextRow != p.rows.end() && nextRow->first == row) {
        if (nextRow->second.size) {
          out += " ht=\"";
          appendNumber(out, *nextRow->second.size);
          out += "\" customHeight=\"1\"";
        }
        if (nextRow->second.xf) out += " s=\"" + std::to_string(*nextRow->second.xf) + "\" customFormat=\"1\"";
        ++nextRow;
      }
    };
    // Rows with a height or format of their own but no cells come before the next row with cells.
    auto rowsWithoutCells = [&](int32_t before) {
      while (nextRow != p.rows.end() && nextRow->first < before) {
        openRowElement(nextRow->first);
        out += "/>";
        flush(false);
      }
    };
    CellStyle lastStyle;
    uint32_t lastXf = 0;
    bool haveLast = false;
    // When original xfs were recorded, every cell is resolved through xfOf. Otherwise a one-entry
    // cache of the last style avoids repeated lookups.
    const bool perCell = extras && !extras->originalXf.empty();
    sheet.forEachCell([&](int32_t row, int32_t column, const CellData& data) {
      // On a new row, the previous row is closed and attribute-only rows lying in between are
      // written before the new row is opened.
      if (row != openRow) {
        if (openRow) out += "</row>";
        rowsWithoutCells(row);
        openRowElement(row);
        out += '>';
        openRow = row;
      }
      uint32_t xf;
      if (perCell) {
        xf = xfOf(extras, row, column, data.style, false);
      } else if (haveLast && data.style == lastStyle) {
        xf = lastXf;
      } else {
        xf = lastXf = styles_->find(data.style);
        lastStyle = data.style;
        haveLast = true;
      }
      cellXml(out, row, column, xf, data);
      flush(false);
    });
    if (openRow) out += "</row>";
    // kMaxRows + 1 lies past every row, so all attribute-only rows after the last row with cells
    // are written here.
    rowsWithoutCells(kMaxRows + 1);
    out += "</sheetData>";

    // Bounds 5 to 18 emit kept ranks 6 to 17, from sheetCalcPr through dataValidations.
    keptBetween(worksheetRank("sheetData"), worksheetRank("hyperlinks"));
    if (!p.links.empty() || (extras && !extras->externalLinks.empty())) {
      out += "<hyperlinks>";
      // Links inside the workbook use location. External links further down use the r:id planned
      // for them, and no relationship is needed for the internal ones.
      for (const auto& [cell, link] : p.links) {
        out += "<hyperlink ref=\"";
        appendCellRef(out, cell.first, cell.second);
        out += "\" location=\"";
        appendEscaped(out, link.subAddress, true);
        out += "\" display=\"";
        appendEscaped(out, link.text, true);
        out += "\"/>";
      }
      if (extras) {
        for (size_t i = 0; i < extras->externalLinks.size(); ++i) {
          const ExternalLink& link = extras->externalLinks[i];
          out += "<hyperlink ref=\"";
          appendEscaped(out, link.ref, true, false);
          // Entry i of externalLinkRels was made for entry i of externalLinks in planSheets, so
          // the two lists stay aligned.
          out += "\" r:id=\"" + p.externalLinkRels[i] + '"';
          if (!link.display.empty()) {
            out += " display=\"";
            appendEscaped(out, link.display, true, false);
            out += '"';
          }
          if (!link.tooltip.empty()) {
            out += " tooltip=\"";
            appendEscaped(out, link.tooltip, true, false);
            out += '"';
          }
          out += "/>";
        }
      }
      out += "</hyperlinks>";
    }
    // Bounds 18 to 20 emit only printOptions.
    keptBetween(worksheetRank("hyperlinks"), worksheetRank("pageMargins"));
    // Default margins are written only when the file had none. A kept pageMargins element is
    // written by the next keptBetween call instead.
    bool hasMargins = std::any_of(kept.begin(), kept.end(), [](const auto& k) { return k.first == worksheetRank("pageMargins"); });
    if (!hasMargins) {
      out += "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>";
    }
    // The lower bound starts one below pageMargins so a kept pageMargins (rank 20) is included.
    // printOptions (19) was already written by the previous call.
    keptBetween(worksheetRank("pageMargins") - 1, worksheetRank("drawing"));
    if (!p.drawingRel.empty()) out += "<drawing r:id=\"" + p.drawingRel + "\"/>";
    if (!p.vmlRel.empty()) out += "<legacyDrawing r:id=\"" + p.vmlRel + "\"/>";
    // 1000 is above every rank, including the 38 given to unknown names, so every remaining kept
    // element is written before the closing tag.
    keptBetween(worksheetRank("legacyDrawing"), 1000);
    out += "</worksheet>";
    flush(true);
  }

  void sheetViews(std::string& out, const SheetPlan& p) {
    const SheetExtras* extras = p.extras.get();
    std::vector<Worksheet*> selected = book_.selectedSheets();
    // Several sheets can be selected at once. Each selected sheet gets tabSelected, not only the
    // active one.
    bool tabSelected = std::find(selected.begin(), selected.end(), p.sheet) != selected.end();
    out += "<sheetViews><sheetView";
    if (tabSelected) out += " tabSelected=\"1\"";
    // The kept view attributes and pane are inserted as raw XML from the original file.
    if (extras) out += extras->sheetViewAttributes;
    out += " workbookViewId=\"0\">";
    if (extras) out += extras->pane;
    std::vector<CellRect> areas = p.sheet->selection();
    // activeCell is the top-left cell of the first area. sqref lists every area separated by
    // spaces, for example areas A1 and B2:C3 give sqref="A1 B2:C3" with activeCell A1.
    if (!areas.empty()) {
      out += "<selection activeCell=\"";
      appendCellRef(out, areas.front().firstRow, areas.front().firstColumn);
      out += "\" sqref=\"";
      for (size_t i = 0; i < areas.size(); ++i) {
        const CellRect& a = areas[i];
        if (i) out += ' ';
        appendCellRef(out, a.firstRow, a.firstColumn);
        if (a.rowCount > 1 || a.columnCount > 1) {
          out += ':';
          appendCellRef(out, a.lastRow(), a.lastColumn());
        }
      }
      out += "\"/>";
    }
    out += "</sheetView></sheetViews>";
  }

  static void cellXml(std::string& out, int32_t row, int32_t column, uint32_t xf, const CellData& data) {
    out += "<c r=\"";
    appendCellRef(out, row, column);
    out += '"';
    // xf 0 is the default format, so no s attribute is written for it.
    if (xf) {
      out += " s=\"";
      appendInteger(out, xf);
      out += '"';
    }
    const bool formula = !data.formula.empty();
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          // An empty value with a formula keeps only the formula. With no formula, the cell
          // carries just its reference and style.
          if constexpr (std::is_same_v<T, std::monostate>) {
            if (formula) {
              out += "><f>";
              appendEscaped(out, data.formula);
              out += "</f></c>";
            } else {
              out += "/>";
            }
          } else if constexpr (std::is_same_v<T, double>) {
            // Infinity and NaN cannot be written as numbers, so the cell becomes the #NUM! error,
            // keeping its formula if it has one.
            if (!std::isfinite(v)) {
              out += " t=\"e\">";
              if (formula) out += "<f>" + escaped(data.formula) + "</f>";
              out += "<v>#NUM!</v></c>";
              return;
            }
            out += '>';
            if (formula) {
              out += "<f>";
              appendEscaped(out, data.formula);
              out += "</f>";
            }
            out += "<v>";
            appendNumber(out, v);
            out += "</v></c>";
          } else if constexpr (std::is_same_v<T, bool>) {
            out += " t=\"b\">";
            if (formula) {
              out += "<f>";
              appendEscaped(out, data.formula);
              out += "</f>";
            }
            out += v ? "<v>1</v></c>" : "<v>0</v></c>";
          } else {
            // A formula's text result is a cached value. It is typed as an error when it exactly
            // matches one of isErrorLiteral's literals, and as a formula string (str) otherwise.
            if (formula) {
              out += isErrorLiteral(v) ? " t=\"e\"><f>" : " t=\"str\"><f>";
              appendEscaped(out, data.formula);
              out += "</f><v>";
              appendEscaped(out, v);
              out += "</v></c>";
              return;
            }
            out += " t=\"inlineStr\"><is><t";
            // Leading or trailing whitespace is marked for preservation so that readers do not
            // trim it. An empty string needs no mark.
            if (!v.empty() && (isSpace(v.front()) || isSpace(v.back()))) out += " xml:space=\"preserve\"";
            out += '>';
            appendEscaped(out, v);
            out += "</t></is></c>";
          }
        },
        data.value);
  }

  static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
  // Exact, case-sensitive comparison: "#n/a" or "#N/A " is not treated as an error.
  static bool isErrorLiteral(const std::string& v) {
    static const char* kErrors[] = {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A", "#GETTING_DATA"};
    for (const char* e : kErrors) {
      if (v == e) return true;
    }
    return false;
  }

  // A point of the sheet as a cell and an offset (EMU) from its top-left corner.
  struct Anchor {
    int32_t column, columnOffset, row, rowOffset;
  };
  // Negative coordinates are clamped to 0. cellAtPoint's row and column are 1-based here and
  // anchors are 0-based, hence the - 1. Example with unit 4/3: x=100 in a column starting at 96
  // gives dx=4, an offset of lround(5.33)=5, and column-1.
  static Anchor anchorAt(const Worksheet& sheet, double x, double y, double unit) {
    auto [row, column] = sheet.cellAtPoint(std::max(0.0, x), std::max(0.0, y));
    double dx = std::max(0.0, x - sheet.columnLeft(column));
    double dy = std::max(0.0, y - sheet.rowTop(row));
    return {column - 1, static_cast<int32_t>(std::lround(dx * unit)), row - 1, static_cast<int32_t>(std::lround(dy * unit))};
  }

  std::string commentsXml(const SheetPlan& p) const {
    std::string out = kXmlHead;
    out += "<comments xmlns=\"";
    out += ooxml::kMainNs;
    // One fixed author, so every comment uses authorId 0.
    out += "\"><authors><author>Tabrix</author></authors><commentList>";
    for (const auto& [cell, note] : p.comments) {
      out += "<comment ref=\"";
      appendCellRef(out, cell.first, cell.second);
      out += "\" authorId=\"0\"><text><t xml:space=\"preserve\">";
      appendEscaped(out, note.text);
      out += "</t></text></comment>";
    }
    out += "</commentList></comments>";
    return out;
  }

  // Notes are drawn from the legacy drawing: without it Excel and LibreOffice show no note.
  std::string vmlXml(const SheetPlan& p) const {
    std::string out =
        "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
        "xmlns:x=\"urn:schemas-microsoft-com:office:excel\">"
        "<o:shapelayout v:ext=\"edit\"><o:idmap v:ext=\"edit\" data=\"" + std::to_string(p.number) + "\"/></o:shapelayout>"
        "<v:shapetype id=\"_x0000_t202\" coordsize=\"21600,21600\" o:spt=\"202\" path=\"m,l,21600r21600,l21600,xe\">"
        "<v:stroke joinstyle=\"miter\"/><v:path gradientshapeok=\"t\" o:connecttype=\"rect\"/></v:shapetype>";
    // Shape ids are based on the sheet number times 1024. On sheet 2 the notes become
    // _x0000_s2049, _x0000_s2050, ..., with z-index 1, 2, ....
    int id = p.number * 1024;
    const Worksheet& sheet = *p.sheet;
    for (const auto& [cell, note] : p.comments) {
      auto [row, column] = cell;
      // The note box sits 11.25 points right of the cell's right edge and 7.5 points below the top
      // of the row above. For row 1 the row is clamped to 1 and its own top is used.
      double left = sheet.columnLeft(column + 1) + 11.25;
      double top = sheet.rowTop(std::max(1, row - 1)) + 7.5;
      // VML anchors count in pixels (96 per inch, 4/3 of a point).
      Anchor from = anchorAt(sheet, left, top, 4.0 / 3.0);
      // The far corner is the near corner moved by the note's width and height in points.
      Anchor to = anchorAt(sheet, left + note.width, top + note.height, 4.0 / 3.0);
      char style[256];
      std::snprintf(style, sizeof style,
                    "position:absolute;margin-left:%.2fpt;margin-top:%.2fpt;width:%.2fpt;height:%.2fpt;z-index:%d;visibility:%s",
                    left, top, note.width, note.height, ++id - p.number * 1024, note.visible ? "visible" : "hidden");
      out += "<v:shape id=\"_x0000_s" + std::to_string(id) + "\" type=\"#_x0000_t202\" style=\"" + style +
             "\" fillcolor=\"#ffffe1\" o:insetmode=\"auto\"><v:fill color2=\"#ffffe1\"/>"
             "<v:shadow on=\"t\" color=\"black\" obscured=\"t\"/><v:path o:connecttype=\"none\"/>"
             "<v:textbox style=\"mso-direction-alt:auto\"><div style=\"text-align:left\"></div></v:textbox>"
             "<x:ClientData ObjectType=\"Note\"><x:MoveWithCells/><x:SizeWithCells/><x:Anchor>";
      out += std::to_string(from.column) + ", " + std::to_string(from.columnOffset) + ", " + std::to_string(from.row) + ", " +
             std::to_string(from.rowOffset) + ", " + std::to_string(to.column) + ", " + std::to_string(to.columnOffset) + ", " +
             std::to_string(to.row) + ", " + std::to_string(to.rowOffset);
      // Row and Column are 0-based, unlike the 1-based cell key.
      out += "</x:Anchor><x:AutoFill>False</x:AutoFill><x:Row>" + std::to_string(row - 1) + "</x:Row><x:Column>" +
             std::to_string(column - 1) + "</x:Column>";
      if (note.visible) out += "<x:Visible/>";
      out += "</x:ClientData></v:shape>";
    }
    out += "</xml>";
    return out;
  }

  // Style codes 2 to 6 map to DrawingML end types. Any other code returns null and no tailEnd
  // element is written.
  static const char* arrowhead(int style) {
    switch (style) {
      case 2: return "triangle";
      case 3: return "arrow";
      case 4: return "stealth";
      case 5: return "diamond";
      case 6: return "oval";
      default: return nullptr;
    }
  }

  std::string drawingXml(const SheetPlan& p) const {
    std::string out = kXmlHead;
    out += "<xdr:wsDr xmlns:xdr=\"";
    out += ooxml::kDrawingNs;
    out += "\" xmlns:a=\"";
    out += ooxml::kDrawingMainNs;
    out += "\">";
    int id = 1;
    for (const LineShape& line : p.lines) {
      // The line is stored as its bounding box. The flip flags tell a reader which corners the
      // line actually joins.
      double left = std::min(line.beginX, line.endX), right = std::max(line.beginX, line.endX);
      double top = std::min(line.beginY, line.endY), bottom = std::max(line.beginY, line.endY);
      Anchor from = anchorAt(*p.sheet, left, top, ooxml::kEmuPerPoint);
      Anchor to = anchorAt(*p.sheet, right, bottom, ooxml::kEmuPerPoint);
      auto point = [](std::string& o, const char* tag, const Anchor& a) {
        o += std::string("<xdr:") + tag + "><xdr:col>" + std::to_string(a.column) + "</xdr:col><xdr:colOff>" +
             std::to_string(a.columnOffset) + "</xdr:colOff><xdr:row>" + std::to_string(a.row) + "</xdr:row><xdr:rowOff>" +
             std::to_string(a.rowOffset) + "</xdr:rowOff></xdr:" + tag + '>';
      };
      out += "<xdr:twoCellAnchor>";
      point(out, "from", from);
      point(out, "to", to);
      out += "<xdr:cxnSp macro=\"\"><xdr:nvCxnSpPr><xdr:cNvPr id=\"" + std::to_string(++id) + "\" name=\"";
      appendEscaped(out, line.name.empty() ? "Line " + std::to_string(id - 1) : line.name, true);
      out += "\"/><xdr:cNvCxnSpPr/></xdr:nvCxnSpPr><xdr:spPr><a:xfrm";
      if (line.horizontalFlip) out += " flipH=\"1\"";
      if (line.verticalFlip) out += " flipV=\"1\"";
      auto emu = [](double points) { return std::to_string(std::llround(points * ooxml::kEmuPerPoint)); };
      out += "><a:off x=\"" + emu(left) + "\" y=\"" + emu(top) + "\"/><a:ext cx=\"" + emu(right - left) + "\" cy=\"" +
             emu(bottom - top) + "\"/></a:xfrm><a:prstGeom prst=\"line\"><a:avLst/></a:prstGeom>";
      char colour[8];
      // Only the low 24 bits are written, as six hex digits; colour holds those six digits plus
      // the terminator.
      std::snprintf(colour, sizeof colour, "%06X", line.rgbColor & 0xFFFFFFu);
      out += "<a:ln w=\"" + emu(line.weight) + "\"><a:solidFill><a:srgbClr val=\"" + colour + "\"/></a:solidFill>";
      if (const char* head = arrowhead(line.endArrowheadStyle)) out += std::string("<a:tailEnd type=\"") + head + "\"/>";
      out += "</a:ln></xdr:spPr></xdr:cxnSp><xdr:clientData/></xdr:twoCellAnchor>";
    }
    out += "</xdr:wsDr>";
    return out;
  }

  Workbook& book_;
  int level_;
  std::shared_ptr<BookExtras> bookExtras_;
  // Shared by planSheets, which adds styles, and sheetXml, which only finds them. Its XML is taken
  // between those two stages.
  std::unique_ptr<StyleWriter> styles_;
  std::vector<SheetPlan> plans_;
};

// A bare file name has an empty parent, so "." is used. The temp file and the directory sync then
// target the current directory.
std::string parentFolder(const std::string& path) {
  std::filesystem::path p(path);
  std::string parent = p.parent_path().string();
  return parent.empty() ? "." : parent;
}

void syncPath(const std::string& path, bool directory) {
  // O_DIRECTORY is included only for the directory sync, so the open fails if that path is not a
  // directory.
  int fd = ::open(path.c_str(), (directory ? O_DIRECTORY : 0) | O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // Failing to open or sync the folder is ignored, because the rename has already happened by
    // then. A file failure throws.
    if (directory) return;
    throw XlsxError("一時ファイルを開き直せません（" + std::string(std::strerror(errno)) + "）");
  }
  int rc = ::fsync(fd);
  // errno is saved before close, which may overwrite it.
  int err = errno;
  ::close(fd);
  if (rc != 0 && !directory) throw XlsxError("ディスクに書き込めません（" + std::string(std::strerror(err)) + "）");
}

}  // namespace

std::vector<std::string> plannedLosses(Workbook& workbook) {
  std::vector<std::string> losses;
  // Book-level losses come first, followed by each sheet's losses prefixed with the sheet name.
  if (auto book = std::dynamic_pointer_cast<BookExtras>(workbook.fileExtras())) {
    losses = book->notKept;
  }
  for (int32_t i = 1; i <= workbook.sheetCount(); ++i) {
    Worksheet& sheet = workbook.sheet(i);
    if (auto extras = std::dynamic_pointer_cast<SheetExtras>(sheet.fileExtras())) {
      for (const auto& what : extras->notKept) losses.push_back("シート「" + sheet.name() + "」の" + what);
    }
  }
  return losses;
}

SaveReport saveWorkbook(Workbook& workbook, const std::string& path, const SaveOptions& options) {
  SaveReport report;
  report.notKept = plannedLosses(workbook);
  // The callback is asked only when something would be lost. Returning false cancels the save
  // before any file is created.
  if (!report.notKept.empty() && options.confirmLosses && !options.confirmLosses(report.notKept)) {
    report.cancelled = true;
    return report;
  }
  static std::atomic<unsigned> counter{0};
  std::string name = std::filesystem::path(path).filename().string();
  // The temp file is hidden in the target's own folder, so the rename stays on one filesystem. The
  // pid and the counter keep concurrent saves, from this process or another, from colliding.
  std::string temp = parentFolder(path) + "/." + name + ".tabrix-" + std::to_string(::getpid()) + "-" +
                     std::to_string(counter++);
  try {
    // A path ending in a separator has an empty file name and is rejected.
    if (name.empty()) throw XlsxError("ファイル名がありません");
    Saver(workbook, options.compressionLevel).write(temp);
    // The temp file's data reaches the disk before it replaces anything, so a crash leaves either
    // the old file or the complete new one.
    syncPath(temp, false);
    struct stat existing {};
    bool exists = ::stat(path.c_str(), &existing) == 0;
    // The existing file's permission bits are kept; a new file gets 0644.
    mode_t mode = exists ? (existing.st_mode & 07777) : 0644;
    ::chmod(temp.c_str(), mode);
    // The backup is made only for an existing file, only when data will be lost, and only on
    // request. An older .bak is overwritten.
    if (exists && !report.notKept.empty() && options.backupWhenLosing) {
      std::string backup = path + ".bak";
      std::error_code ec;
      std::filesystem::copy_file(path, backup, std::filesystem::copy_options::overwrite_existing, ec);
      if (ec) throw XlsxError("元のファイルの控え " + backup + " を作れません（" + ec.message() + "）");
      report.backupPath = backup;
    }
    // rename replaces the target in a single step. Until it succeeds, the original file is
    // untouched.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
      throw XlsxError("ファイルを置き換えられません（" + std::string(std::strerror(errno)) + "）");
    }
    syncPath(parentFolder(path), true);
    // The workbook is marked saved only once the file has been replaced.
    workbook.setPath(path);
    workbook.setSaved(true);
    report.saved = true;
  } catch (const std::exception& e) {
    ::unlink(temp.c_str());
    report.error = HostError(kWorkbookFileError, "ブック " + path + " を保存できません: " + e.what(), "Tabrix");
  }
  return report;
}

}  // namespace tabrix::xlsx
