#pragma once

#include <atomic>

// Writing a worksheet part. A save first plans each sheet (its extent, the formats its cells and
// lines use, its notes, links, lines and relationships), then streams the sheet's XML from the
// plan while the archive is being compressed.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/spreadsheet.h"
#include "platform/xlsx/comments_part.h"
#include "platform/xlsx/relationships.h"
#include "platform/xlsx/styles_part.h"
#include "platform/xlsx/xlsx_extras.h"
#include "platform/xlsx/xml_writer.h"

namespace tabrix::xlsx {

struct SheetPlan {
  Worksheet* sheet = nullptr;
  int number = 0;  // 1.. : names its parts (sheetN.xml, commentsN.xml, drawingN.xml, ...)
  std::shared_ptr<SheetExtras> extras;
  bool tabSelected = false;
  bool any = false;  // the sheet has cells
  int32_t firstRow = 0, lastRow = 0, firstColumn = 0, lastColumn = 0;
  struct LineAttributes {
    std::optional<double> size;  // height of a row, width of a column
    std::optional<uint32_t> xf;  // format of the whole row or column
    LineLook look;

    bool operator==(const LineAttributes&) const = default;
  };
  std::map<int32_t, LineAttributes> rows, columns;
  CellComments comments;
  std::vector<std::pair<std::pair<int32_t, int32_t>, Hyperlink>> links;
  std::vector<LineShape> lines;
  std::vector<Relationship> rels;  // of the sheet part
  std::string drawingRel, vmlRel;
  std::string bookRel;  // the workbook's relationship id of the sheet
  std::string part, drawingPart, vmlPart, commentsPart;  // part names ("xl/worksheets/sheet1.xml", ...)
  bool hasDrawing = false;  // lines, or objects kept of the opened file
  std::vector<std::string> externalLinkRels;  // one per extras->externalLinks
  // The rows where the sheet part's later segments begin (none for a sheet of one segment): a
  // large sheet is written a segment of rows at a time, segments side by side on several threads.
  std::vector<int32_t> segmentStarts;
};

// What a cell's markup takes beside its text, counting towards a segment's size.
inline constexpr size_t kCellMarkupBytes = 32;

// Plans sheet `number`, adding the formats it uses to `styles`; its parts take names that no part
// in `taken` has (the parts carried through). A new segment of its rows begins after about
// `segmentBytes` of XML. Throws XlsxError for a cell whose text is longer than a cell can hold.
SheetPlan planWorksheet(Worksheet& sheet, int number, bool tabSelected, StyleWriter& styles,
                        const std::map<std::string, CarriedPart>& taken, size_t segmentBytes);

// The <t> element of a cell's text (in an inline or a shared string), its spaces at either end kept.
void writeStringText(XmlWriter& xml, std::string_view text);

// A text's hash that a key and a view of the same characters share, so the index is searched
// with a cell's text where it stands in the sheet.
struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};

// The number of each text in the shared strings part, when a save writes one.
using SharedStringIndex = std::unordered_map<std::string, uint32_t, TextHash, std::equal_to<>>;

// Writes the sheet part of a plan in pieces to `write`, texts as numbers of `strings` when given
// (else in the cells). Only reads the sheet, `styles` and `strings`, so it can run beside the
// thread that planned. Each row with cells written adds one to `rowsWritten` when given.
void writeWorksheet(const SheetPlan& plan, const StyleWriter& styles, const SharedStringIndex* strings,
                    const std::function<void(const char*, size_t)>& write, std::atomic<int64_t>* rowsWritten = nullptr);

// The sheet part's segments: 1 + plan.segmentStarts.size(). Written one after the other, they
// make what writeWorksheet() writes; each reads only, so they may be written at once on several
// threads. The first holds the part's head, the last its tail.
inline size_t worksheetSegments(const SheetPlan& plan) { return plan.segmentStarts.size() + 1; }
void writeWorksheetSegment(const SheetPlan& plan, size_t segment, const StyleWriter& styles,
                           const SharedStringIndex* strings, const std::function<void(const char*, size_t)>& write,
                           std::atomic<int64_t>* rowsWritten = nullptr);

}  // namespace tabrix::xlsx
