/*
 * Reads and writes the two parts that carry cell notes in an .xlsx package: the comments part,
 * with each note's cell and text, and the legacy VML drawing, with each note box's size, place and
 * visibility. Reading runs event handlers through parseXml: CommentsHandler fills a list of
 * NoteText, and VmlHandler fills NoteShapes, also recording whether the drawing holds shapes other
 * than notes. Writing goes through XmlWriter: commentsXml lists the texts under one author, and
 * noteShapesXml places each box beside its cell and anchors it in cell coordinates. Both writers
 * walk the comments in the same order.
 */
#include "platform/xlsx/comments_part.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/xlsx/ooxml_names.h"
#include "platform/xlsx/sheet_anchor.h"
#include "platform/xlsx/string_item.h"
#include "platform/xlsx/xlsx_error.h"
#include "platform/xlsx/xml_reader.h"
#include "platform/xlsx/xml_text.h"
#include "platform/xlsx/xml_writer.h"

namespace tabrix::xlsx {

namespace {

class CommentsHandler : public XmlHandler {
 public:
  explicit CommentsHandler(std::vector<NoteText>& notes) : notes_(notes) {}

  void startElement(std::string_view qname, const XmlAttributes& a) override {
    std::string_view name = localName(qname);
    if (name == "comment") {
      const char* ref = a.get("ref");
      auto parts = ref ? parseCellRef(ref) : std::nullopt;
      // A note needs both a row and a column in its ref; a missing ref, or one with only a row or
      // only a column, aborts reading the part with XlsxError.
      if (!parts || !parts->row || !parts->column) throw XlsxError("メモのセル番地が正しくありません");
      current_ = *parts;
      inComment_ = true;
      // Each comment starts with a fresh collector; the elements nested in it are passed on, so
      // the texts of its runs are joined.
      text_ = TextCollector{};
    } else if (inComment_) {
      text_.start(name);
    }
  }
  void endElement(std::string_view qname) override {
    std::string_view name = localName(qname);
    if (name == "comment") {
      // The note is stored when its comment element closes, with its text passed through
      // unescapeXString.
      notes_.push_back({current_, unescapeXString(text_.text)});
      inComment_ = false;
    } else if (inComment_) {
      text_.end(name);
    }
  }
  void characters(std::string_view t) override {
    if (inComment_) text_.characters(t);
  }

 private:
  std::vector<NoteText>& notes_;
  CellRefParts current_;
  bool inComment_ = false;
  TextCollector text_;
};

class VmlHandler : public XmlHandler {
 public:
  explicit VmlHandler(NoteShapes& out) : out_(out) {}

  void startElement(std::string_view qname, const XmlAttributes& a) override {
    std::string_view name = localName(qname);
    if (name == "shape") {
      // Every shape gets an entry, note or not; its ClientData then decides whether it counts as a
      // note.
      out_.shapes.emplace_back();
      inShape_ = true;
      if (const char* style = a.get("style")) readStyle(style, out_.shapes.back());
    } else if (inShape_ && name == "ClientData") {
      const char* type = a.get("ObjectType");
      out_.shapes.back().note = type && std::strcmp(type, "Note") == 0;
      // A single shape that is not a note marks the whole drawing as holding other shapes.
      if (!out_.shapes.back().note) out_.otherShapes = true;
    } else if (inShape_) {
      // Any other element inside a shape starts collecting its text; Visible counts by its
      // presence alone, whatever it contains.
      field_ = std::string(name);
      if (name == "Visible") out_.shapes.back().visible = true;
      text_.clear();
    }
  }
  void endElement(std::string_view qname) override {
    std::string_view name = localName(qname);
    if (name == "shape") inShape_ = false;
    else if (inShape_ && name == field_) {
      // Row and Column keep the file's numbers (0-based in the drawings written below); text that
      // is not an integer gives -1.
      if (name == "Row") out_.shapes.back().row = static_cast<int32_t>(integerOr(text_.c_str(), -1));
      else if (name == "Column") out_.shapes.back().column = static_cast<int32_t>(integerOr(text_.c_str(), -1));
      field_.clear();
    }
  }
  void characters(std::string_view t) override {
    if (!field_.empty()) text_.append(t);
  }

 private:
  // Parses "key:value;key:value" and converts lengths to points: pt and bare numbers are kept as
  // they are, px is scaled by 0.75 and in by 72, so "width:144px" gives 108.
  static void readStyle(std::string_view style, NoteShape& shape) {
    while (!style.empty()) {
      size_t semi = style.find(';');
      std::string_view item = style.substr(0, semi);
      size_t colon = item.find(':');
      if (colon != std::string_view::npos) {
        std::string_view key = item.substr(0, colon), value = item.substr(colon + 1);
        double factor = 1.0;
        if (value.ends_with("pt")) value.remove_suffix(2);
        else if (value.ends_with("px")) {
          value.remove_suffix(2);
          factor = 0.75;
        } else if (value.ends_with("in")) {
          value.remove_suffix(2);
          factor = 72.0;
        }
        auto number = parseNumber(value);
        // Unknown keys and lengths that do not parse are ignored, which leaves the shape's earlier
        // values in place.
        if (key == "width" && number) shape.width = *number * factor;
        else if (key == "height" && number) shape.height = *number * factor;
        else if (key == "visibility") shape.visible = value == "visible";
      }
      if (semi == std::string_view::npos) break;
      style.remove_prefix(semi + 1);
    }
  }

  NoteShapes& out_;
  bool inShape_ = false;
  std::string field_, text_;
};

// The legacy drawing is not SpreadsheetML: its ids ("_x0000_s1025") are no escaped characters.
constexpr auto kVml = XmlWriter::Escape::xmlOnly;

}  // namespace

std::vector<NoteText> readComments(std::string_view xml, const std::string& partName) {
  std::vector<NoteText> notes;
  CommentsHandler handler(notes);
  parseXml(xml, handler, partName);
  return notes;
}

void readNoteShapes(std::string_view xml, const std::string& partName, NoteShapes& out) {
  VmlHandler handler(out);
  parseXml(xml, handler, partName);
}

std::string commentsXml(const CellComments& comments) {
  XmlWriter xml;
  xml.declaration();
  xml.start("comments").attribute("xmlns", ooxml::kMainNs);
  // A single author, index 0, to which every comment refers.
  xml.start("authors").textElement("author", "Tabrix").end();
  xml.start("commentList");
  for (const auto& [cell, note] : comments) {
    xml.start("comment").cellAttribute("ref", cell.first, cell.second).attribute("authorId", 0);
    // xml:space="preserve" keeps the leading and trailing spaces of the note text.
    xml.start("text").start("t").fixedAttribute("xml:space", "preserve").text(note.text).end().end();
    xml.end();
  }
  xml.end().end();
  return xml.take();
}

// Notes are drawn from the legacy drawing: without it Excel and LibreOffice show no note.
std::string noteShapesXml(const Worksheet& sheet, int sheetNumber, const CellComments& comments) {
  XmlWriter xml;
  xml.start("xml")
      .fixedAttribute("xmlns:v", "urn:schemas-microsoft-com:vml")
      .fixedAttribute("xmlns:o", "urn:schemas-microsoft-com:office:office")
      .fixedAttribute("xmlns:x", "urn:schemas-microsoft-com:office:excel");
  xml.start("o:shapelayout").fixedAttribute("v:ext", "edit");
  // The idmap data is the sheet number, which matches the shape ids below.
  xml.start("o:idmap").fixedAttribute("v:ext", "edit").attribute("data", sheetNumber).end();
  xml.end();
  xml.start("v:shapetype")
      .attribute("id", "_x0000_t202", kVml)
      .fixedAttribute("coordsize", "21600,21600")
      .fixedAttribute("o:spt", "202")
      .fixedAttribute("path", "m,l,21600r21600,l21600,xe");
  xml.start("v:stroke").fixedAttribute("joinstyle", "miter").end();
  xml.start("v:path").fixedAttribute("gradientshapeok", "t").fixedAttribute("o:connecttype", "rect").end();
  xml.end();
  // Shape ids follow on from sheetNumber * 1024: on sheet 1 the first note gets _x0000_s1025 and
  // z-index 1, and the second gets _x0000_s1026 and z-index 2.
  const int firstId = sheetNumber * 1024;
  int id = firstId;
  // sheetRight is the left edge of the last column and sheetBottom the top of the last row; the
  // boxes are kept within them.
  const double sheetRight = sheet.columnLeft(kMaxColumns), sheetBottom = sheet.rowTop(kMaxRows);
  for (const auto& [cell, note] : comments) {
    auto [row, column] = cell;
    // The box sits to the right of its cell and a row above it; where that would pass the sheet's
    // last column or row, it goes to the left of the cell, or ends at the top of the last row.
    double left = column < kMaxColumns ? sheet.columnLeft(column + 1) + 11.25 : sheetRight;
    // When the box is too wide on the right, it moves to end 11.25pt left of its own column, never
    // past 0.
    if (left + note.width > sheetRight) left = std::max(0.0, sheet.columnLeft(column) - 11.25 - note.width);
    double top = sheet.rowTop(std::max(1, row - 1)) + 7.5;
    // When the box is too tall, it is raised to end at sheetBottom, never above 0.
    if (top + note.height > sheetBottom) top = std::max(0.0, sheetBottom - note.height);
    // VML anchors count in pixels (96 per inch, 4/3 of a point).
    CellAnchor from = anchorAt(sheet, left, top, 4.0 / 3.0);
    CellAnchor to = anchorAt(sheet, left + note.width, top + note.height, 4.0 / 3.0);
    ++id;
    char style[256];
    // The style gives the box again in points; both its visibility and the Visible element below
    // follow note.visible.
    std::snprintf(style, sizeof style,
                  "position:absolute;margin-left:%.2fpt;margin-top:%.2fpt;width:%.2fpt;height:%.2fpt;z-index:%d;visibility:%s",
                  left, top, note.width, note.height, id - firstId, note.visible ? "visible" : "hidden");
    xml.start("v:shape")
        .attribute("id", "_x0000_s" + std::to_string(id), kVml)
        .attribute("type", "#_x0000_t202", kVml)
        .attribute("style", style, kVml)
        .fixedAttribute("fillcolor", "#ffffe1")
        .fixedAttribute("o:insetmode", "auto");
    xml.start("v:fill").fixedAttribute("color2", "#ffffe1").end();
    xml.start("v:shadow").fixedAttribute("on", "t").fixedAttribute("color", "black").fixedAttribute("obscured", "t").end();
    xml.start("v:path").fixedAttribute("o:connecttype", "none").end();
    xml.start("v:textbox").fixedAttribute("style", "mso-direction-alt:auto");
    xml.start("div").fixedAttribute("style", "text-align:left").text("").end();
    xml.end();
    xml.start("x:ClientData").fixedAttribute("ObjectType", "Note");
    xml.start("x:MoveWithCells").end();
    xml.start("x:SizeWithCells").end();
    std::string anchor;
    // The Anchor is eight comma-separated numbers: the start column and its offset, the start row
    // and its offset, then the same four for the end corner.
    for (int64_t n : {from.column, from.columnOffset, from.row, from.rowOffset, to.column, to.columnOffset, to.row, to.rowOffset}) {
      if (!anchor.empty()) anchor += ", ";
      anchor += std::to_string(n);
    }
    xml.textElement("x:Anchor", anchor, kVml);
    xml.textElement("x:AutoFill", "False");
    // Row and Column are written 0-based, so a note on row 5, column 3 writes 4 and 2.
    xml.integerElement("x:Row", row - 1);
    xml.integerElement("x:Column", column - 1);
    // Only shown notes get the Visible element; without it the note is marked hidden.
    if (note.visible) xml.start("x:Visible").end();
    xml.end();
    xml.end();
  }
  xml.end();
  return xml.take();
}

}  // namespace tabrix::xlsx
