/*
 * Reads a sheet's drawing part and writes it back. DrawingHandler walks the XML once: each
 * top-level anchor whose only object is a line or connector shape becomes a DrawnLine, and every
 * other anchor is recorded as text in a KeptAnchor. The row numbers of a kept anchor's corners are
 * cut out of that text, so they can follow row changes and be spliced back in when it is written.
 * addDrawnLine turns a read line into a sheet line. drawingXml writes the kept anchors first, then
 * the model's lines, with object ids above the kept ones.
 */
#include "platform/xlsx/drawing_part.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/xlsx/ooxml_names.h"
#include "platform/xlsx/xml_reader.h"
#include "platform/xlsx/xml_text.h"
#include "platform/xlsx/xml_writer.h"

namespace tabrix::xlsx {

namespace {

// Keeps its state from one anchor to the next; depth 1 is the root, depth 2 an anchor, depth 3 the
// anchor's corners and object.
class DrawingHandler : public XmlHandler {
 public:
  explicit DrawingHandler(DrawingRead& out) : out_(out) {}

  void startElement(std::string_view qname, const XmlAttributes& a) override {
    std::string_view name = localName(qname);
    ++depth_;
    if (depth_ == 1) {
      // Declarations on the root are kept, as the kept objects' text may use those prefixes.
      keepNamespaceDeclarations(a, out_.namespaces);
      parents_.emplace_back(name);
      return;
    }
    if (depth_ == 2) {
      anchor_ = DrawnLine{};
      // 0.75 pt is the width given to a line whose `ln` has no `w`.
      anchor_.shape.weight = 0.75;
      isLine_ = false;
      // Only two-cell anchors can become lines; one-cell and absolute anchors are always kept as
      // text.
      inAnchor_ = name == "twoCellAnchor";
      kept_ = KeptAnchor{};
    }
    // Everything from the anchor down is recorded, including the element that opens it.
    recorder_.start(qname, a);
    // The row of an anchor's corner is spliced out of the kept text, to follow its cells.
    if (name == "row" && (parent_ == "from" || parent_ == "to")) {
      // The start tag of `row` is already recorded, so the piece ends just before the row's
      // digits. Those digits go to rowText_ instead of the recorder, and the piece that follows
      // begins with `</row>`. `parent_` still names the enclosing element at this point.
      kept_.pieces.push_back(recorder_.takeSoFar());
      inRow_ = true;
      rowText_.clear();
    }
    parents_.emplace_back(name);
    parent_ = name;
    if (depth_ == 2) return;
    if (!inAnchor_) return;
    if (depth_ == 3) {
      // Later depth-4 children fill this corner of the anchor.
      if (name == "from") point_ = &anchor_.from;
      else if (name == "to") point_ = &anchor_.to;
      else {
        point_ = nullptr;
        // Any object but a shape or connector (picture, graphic frame, group) keeps the anchor as
        // text even when a line shape is in it too.
        if (name == "cxnSp" || name == "sp") shape_ = true;
        else if (name != "clientData") notLine_ = true;
      }
      return;
    }
    if (point_ && depth_ == 4) {
      field_ = std::string(name);
      text_.clear();
      return;
    }
    if (!shape_) return;
    if (name == "cNvPr" && a.get("name")) anchor_.shape.name = a.get("name");
    else if (name == "xfrm") {
      anchor_.shape.horizontalFlip = isOn(a.get("flipH"));
      anchor_.shape.verticalFlip = isOn(a.get("flipV"));
    } else if (name == "prstGeom") {
      const char* prst = a.get("prst");
      isLine_ = prst && (std::strcmp(prst, "line") == 0 || std::strcmp(prst, "straightConnector1") == 0);
    } else if (name == "ln") {
      inLine_ = true;
      // Widths are in EMU; a `w` that is no integer counts as 9525 EMU, 0.75 pt.
      if (a.get("w")) anchor_.shape.weight = static_cast<double>(integerOr(a.get("w"), 9525)) / ooxml::kEmuPerPoint;
    } else if (inLine_ && name == "srgbClr" && a.get("val")) {
      uint32_t rgb = 0;
      std::string_view v = a.get("val");
      // A value that is not hex leaves the colour black (0).
      std::from_chars(v.data(), v.data() + v.size(), rgb, 16);
      anchor_.shape.rgbColor = rgb;
    } else if (inLine_ && name == "tailEnd") {
      const char* type = a.get("type");
      std::string_view t = type ? type : "none";
      // The codes match those that arrowhead() writes back; an unknown type or none gives 0.
      anchor_.shape.endArrowheadStyle = t == "triangle" ? 2 : t == "arrow" ? 3 : t == "stealth" ? 4 : t == "diamond" ? 5 : t == "oval" ? 6 : 0;
    } else if (name == "txBody") {
      isLine_ = false;  // a shape with text is not a plain line
    }
  }
  void endElement(std::string_view qname) override {
    std::string_view name = localName(qname);
    if (inRow_ && name == "row") {
      // A row whose text is not an integer is kept as 0.
      kept_.rows.push_back(integerOr(rowText_.c_str(), 0));
      inRow_ = false;
    }
    parents_.pop_back();
    parent_ = parents_.empty() ? std::string() : parents_.back();
    // The root's end tag is not recorded, matching its start.
    if (depth_ > 1) recorder_.end(qname);
    // A corner field's value is set when its element ends; a missing or non-integer value gives 0.
    if (point_ && depth_ == 4) {
      int64_t v = integerOr(text_.c_str(), 0);
      if (field_ == "col") point_->column = v;
      else if (field_ == "colOff") point_->columnOffset = v;
      else if (field_ == "row") point_->row = v;
      else if (field_ == "rowOff") point_->rowOffset = v;
      field_.clear();
    }
    if (name == "ln") inLine_ = false;
    if (depth_ == 3 && (name == "cxnSp" || name == "sp")) shape_ = false;
    if (depth_ == 2) {
      // The last piece closes the anchor, so a kept anchor has one more piece than rows.
      kept_.pieces.push_back(recorder_.take());
      // For a line, the recorded text is dropped: drawingXml writes the line anew from the model.
      if (inAnchor_ && isLine_ && !notLine_) out_.lines.push_back(anchor_);
      else out_.others.push_back(std::move(kept_));
      inAnchor_ = false;
      notLine_ = false;
    }
    --depth_;
  }
  void characters(std::string_view t) override {
    // A corner's `row` fills both text_ and rowText_: the first feeds a line's anchor, the second
    // a kept anchor.
    if (!field_.empty()) text_.append(t);
    if (inRow_) rowText_.append(t);
    else if (depth_ > 1) recorder_.characters(t);
  }

 private:
  DrawingRead& out_;
  int depth_ = 0;
  DrawnLine anchor_;
  bool isLine_ = false, inAnchor_ = false, shape_ = false, inLine_ = false, notLine_ = false, inRow_ = false;
  CellAnchor* point_ = nullptr;
  std::string field_, text_, rowText_;
  XmlRecorder recorder_;
  KeptAnchor kept_;
  std::vector<std::string> parents_;
  std::string parent_;
};

// The inverse of the mapping in startElement; null means no tailEnd is written.
const char* arrowhead(int style) {
  switch (style) {
    case 2: return "triangle";
    case 3: return "arrow";
    case 4: return "stealth";
    case 5: return "diamond";
    case 6: return "oval";
    default: return nullptr;
  }
}

// The largest object id in kept drawing text: the lines written after it take ids beyond.
int64_t largestObjectId(std::string_view xml) {
  int64_t largest = 0;
  // The pattern is 10 characters long, so the digits start at at + 10. An id only counts when it
  // is the first attribute of cNvPr, and any id that is no integer counts as 0.
  for (size_t at = xml.find("cNvPr id=\""); at != std::string_view::npos; at = xml.find("cNvPr id=\"", at + 1)) {
    std::string digits(xml.substr(at + 10, xml.find('"', at + 10) - (at + 10)));
    largest = std::max<int64_t>(largest, integerOr(digits.c_str(), 0));
  }
  return largest;
}

// Rounds to the nearest EMU.
int64_t emu(double points) { return std::llround(points * ooxml::kEmuPerPoint); }

void writeAnchor(XmlWriter& xml, XmlName tag, const CellAnchor& a) {
  xml.start(tag);
  xml.integerElement("xdr:col", a.column);
  xml.integerElement("xdr:colOff", a.columnOffset);
  xml.integerElement("xdr:row", a.row);
  xml.integerElement("xdr:rowOff", a.rowOffset);
  xml.end();
}

}  // namespace

DrawingRead readDrawing(std::string_view xml, const std::string& partName) {
  DrawingRead out;
  DrawingHandler handler(out);
  parseXml(xml, handler, partName);
  return out;
}

void addDrawnLine(Worksheet& sheet, const DrawnLine& line) {
  // A line is stored as its bounding box; the flips tell which corners are its ends. With
  // horizontalFlip, for example, it begins at the box's right edge and ends at its left.
  SheetPoint topLeft = pointOfEmuAnchor(sheet, line.from);
  SheetPoint bottomRight = pointOfEmuAnchor(sheet, line.to);
  const LineShape& s = line.shape;
  double bx = s.horizontalFlip ? bottomRight.x : topLeft.x, ex = s.horizontalFlip ? topLeft.x : bottomRight.x;
  double by = s.verticalFlip ? bottomRight.y : topLeft.y, ey = s.verticalFlip ? topLeft.y : bottomRight.y;
  LineShape& added = sheet.addLine(bx, by, ex, ey);
  if (!s.name.empty()) added.name = s.name;
  added.rgbColor = s.rgbColor;
  added.weight = s.weight;
  added.endArrowheadStyle = s.endArrowheadStyle;
  added.horizontalFlip = s.horizontalFlip;
  added.verticalFlip = s.verticalFlip;
}

std::string drawingXml(const Worksheet& sheet, const std::vector<LineShape>& lines, const SheetExtras* kept) {
  XmlWriter xml;
  xml.declaration();
  xml.start("xdr:wsDr").attribute("xmlns:xdr", ooxml::kDrawingNs).attribute("xmlns:a", ooxml::kDrawingMainNs);
  int64_t id = 1;
  if (kept) {
    xml.keptAttributes(kept->drawingNamespaces, {"xmlns:xdr", "xmlns:a"});
    for (const KeptAnchor& anchor : kept->anchors) {
      std::string text;
      for (size_t i = 0; i < anchor.pieces.size(); ++i) {
        text += anchor.pieces[i];
        // Interleaves pieces and rows: piece 0, row 0, piece 1, ..., with the last piece closing
        // the anchor.
        if (i < anchor.rows.size()) appendInteger(text, anchor.rows[i]);
      }
      xml.keptXml(text);
      id = std::max(id, largestObjectId(text));
    }
  }
  for (const LineShape& line : lines) {
    // The anchors and offset span the bounding box, and the flips record the direction, which is
    // how addDrawnLine reads them back.
    double left = std::min(line.beginX, line.endX), right = std::max(line.beginX, line.endX);
    double top = std::min(line.beginY, line.endY), bottom = std::max(line.beginY, line.endY);
    xml.start("xdr:twoCellAnchor");
    writeAnchor(xml, "xdr:from", anchorAt(sheet, left, top, ooxml::kEmuPerPoint));
    writeAnchor(xml, "xdr:to", anchorAt(sheet, right, bottom, ooxml::kEmuPerPoint));
    xml.start("xdr:cxnSp").fixedAttribute("macro", "");
    xml.start("xdr:nvCxnSpPr");
    ++id;
    xml.start("xdr:cNvPr").attribute("id", id).attribute("name", line.name.empty() ? "Line " + std::to_string(id - 1) : line.name).end();
    xml.start("xdr:cNvCxnSpPr").end();
    xml.end();
    xml.start("xdr:spPr");
    xml.start("a:xfrm");
    if (line.horizontalFlip) xml.fixedAttribute("flipH", "1");
    if (line.verticalFlip) xml.fixedAttribute("flipV", "1");
    xml.start("a:off").attribute("x", emu(left)).attribute("y", emu(top)).end();
    xml.start("a:ext").attribute("cx", emu(right - left)).attribute("cy", emu(bottom - top)).end();
    xml.end();
    xml.start("a:prstGeom").fixedAttribute("prst", "line").start("a:avLst").end().end();
    char colour[8];
    // Only the low 24 bits are written, as six hex digits ("FF0000"); 8 bytes hold them and the
    // terminating NUL.
    std::snprintf(colour, sizeof colour, "%06X", line.rgbColor & 0xFFFFFFu);
    xml.start("a:ln").attribute("w", emu(line.weight));
    xml.start("a:solidFill").start("a:srgbClr").attribute("val", colour).end().end();
    if (const char* head = arrowhead(line.endArrowheadStyle)) xml.start("a:tailEnd").attribute("type", head).end();
    xml.end();
    xml.end();  // spPr
    xml.end();  // cxnSp
    xml.start("xdr:clientData").end();
    xml.end();  // twoCellAnchor
  }
  xml.end();
  return xml.take();
}

}  // namespace tabrix::xlsx
