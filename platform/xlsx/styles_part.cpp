/*
 * Reads the styles part with a streaming handler that records each item of the font, fill, border
 * and xf lists, and whole sections such as cellStyles, as raw XML. At the same time it notes what
 * the model can hold of each item, and finish() turns every cellXfs entry into a CellStyle with a
 * flag for whether the xf carries more. StyleWriter indexes the file's exact xfs by style and
 * numbers new styles after them. Its xml() writes the kept items first and then deduplicated
 * fonts, fills, borders and xfs for the added styles, so the file's own indices stay valid.
 */
#include "platform/xlsx/styles_part.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <optional>

#include "platform/xlsx/number_formats.h"
#include "platform/xlsx/xlsx_error.h"
#include "platform/xlsx/xml_reader.h"
#include "platform/xlsx/xml_text.h"
#include "platform/xlsx/xml_writer.h"

namespace tabrix::xlsx {

namespace {

// A missing text gives the fallback, and so does a text that does not start with a number, because
// from_chars leaves `value` untouched on failure; "12px" gives 12.
int toInt(const char* text, int fallback = 0) {
  if (!text) return fallback;
  int value = fallback;
  std::from_chars(text, text + std::strlen(text), value);
  return value;
}

// A missing value counts as true, so <b/> with no val reads as bold.
bool isTrue(const char* text) { return !text || std::strcmp(text, "1") == 0 || std::strcmp(text, "true") == 0; }

// A colour element (color, fgColor): a colour index, an RGB, or something the model cannot hold.
struct ColourRead {
  // Other is a colour the file names that the model cannot show; None (auto, or no colour
  // attribute) leaves the default.
  enum Kind { None, Index, Rgb, Other } kind = None;
  int index = 0;
  uint32_t rgb = 0;
};

// The attributes are tried in order: indexed, rgb, auto, theme. An indexed value that does not
// parse falls back to 64 and so reads as automatic. A palette index that colorIndexOfIndexed maps
// to 0 counts as Other.
ColourRead readColour(const XmlAttributes& a) {
  ColourRead c;
  if (const char* indexed = a.get("indexed")) {
    int value = toInt(indexed, 64);
    if (value == 64 || value == 65) return c;  // the system's automatic colours
    c.kind = ColourRead::Index;
    c.index = colorIndexOfIndexed(value);
    if (c.index == 0) c.kind = ColourRead::Other;
  } else if (const char* rgb = a.get("rgb")) {
    std::string_view text(rgb);
    // Eight digits carry alpha first: "FFFF0000" becomes "FF0000", read as 0xFF0000.
    if (text.size() == 8) text.remove_prefix(2);  // alpha
    uint32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    // Text that is not all hex, such as "12G456", is Other even when a prefix parsed.
    c.kind = (ec == std::errc() && end == text.data() + text.size()) ? ColourRead::Rgb : ColourRead::Other;
    c.rgb = value;
  } else if (a.get("auto")) {
    return c;
  } else if (a.get("theme")) {
    c.kind = ColourRead::Other;
  }
  return c;
}

// The name and size stay as text so they can be compared with those of the first font, which the
// writer gives to every font it adds.
struct FontRead {
  bool bold = false;
  int colorIndex = 0;
  bool lossy = false;
  std::string name, size;
};
struct FillRead {
  int colorIndex = 0;
  std::optional<uint32_t> rgb;
  bool lossy = false;
};
struct BorderRead {
  int lineStyle = 0;
  bool lossy = false;
};
// The ids default to 0 when an attribute is missing, and lossy gathers what the xf itself holds
// beyond the model.
struct XfRead {
  int numFmtId = 0, fontId = 0, fillId = 0, borderId = 0;
  VerticalAlignment vertical = VerticalAlignment::Bottom;
  bool wrapText = false;
  bool lossy = false;
};

// Alignment and protection settings that only state the default, as some writers put on every
// format: they hold nothing the model lacks.
bool statesDefault(std::string_view attribute, std::string_view value) {
  // Each pair is an attribute and a value that only restates the default; several attributes are
  // listed with both "0" and "false". Any other attribute or value makes the format lossy.
  static constexpr std::pair<std::string_view, std::string_view> kDefaults[] = {
      {"horizontal", "general"}, {"textRotation", "0"},   {"indent", "0"},          {"relativeIndent", "0"},
      {"readingOrder", "0"},     {"shrinkToFit", "0"},    {"shrinkToFit", "false"}, {"justifyLastLine", "0"},
      {"justifyLastLine", "false"}, {"locked", "1"},      {"locked", "true"},       {"hidden", "0"},
      {"hidden", "false"}};
  for (const auto& [name, fallback] : kDefaults) {
    if (attribute == name && value == fallback) return true;
  }
  return false;
}

// depth_ counts elements from the root at 1: depth 2 is a section such as fonts, depth 3 an item,
// deeper levels the item's contents.
class StylesHandler : public XmlHandler {
 public:
  explicit StylesHandler(StylesPart& part) : part_(part) {}

  void startElement(std::string_view qname, const XmlAttributes& a) override {
    std::string_view name = localName(qname);
    ++depth_;
    if (depth_ == 1) {
      // raw() gives name and value pairs ended by a null name; the five-character prefix match
      // takes both xmlns and xmlns:prefix declarations.
      for (const char** p = a.raw(); p && *p; p += 2) {
        if (std::strncmp(*p, "xmlns", 5) == 0) {
          part_.namespaces += ' ';
          part_.namespaces += *p;
          part_.namespaces += "=\"" + escaped(p[1], true) + '"';
        }
      }
      return;
    }
    if (depth_ == 2) {
      // section_ keeps the name of the last section entered, so all deeper elements are judged by
      // it.
      section_ = std::string(name);
      // These sections are kept whole, as one recording started at depth 2.
      if (section_ == "cellStyles" || section_ == "dxfs" || section_ == "tableStyles" || section_ == "colors" ||
          section_ == "extLst") {
        recorder_.start(qname, a);
      }
      return;
    }
    if (recorder_.active()) {
      recorder_.start(qname, a);
    } else if (depth_ == 3 && (section_ == "fonts" || section_ == "fills" || section_ == "borders" ||
                               section_ == "cellStyleXfs" || section_ == "cellXfs")) {
      // The list sections are recorded one item at a time, so each font, fill, border or xf
      // becomes its own string in file order.
      recorder_.start(qname, a);
    }
    // Every element also reaches beginItem or inItem, whether or not it is being recorded; those
    // two ignore sections they do not read.
    if (depth_ == 3) beginItem(name, a);
    else inItem(name, a);
  }

  void endElement(std::string_view qname) override {
    // Once the recorder reports that its recording is closed, the XML goes to the list or field of
    // the current section.
    if (recorder_.active() && recorder_.end(qname)) {
      std::string xml = recorder_.take();
      if (section_ == "fonts") part_.fonts.push_back(std::move(xml));
      else if (section_ == "fills") part_.fills.push_back(std::move(xml));
      else if (section_ == "borders") part_.borders.push_back(std::move(xml));
      else if (section_ == "cellStyleXfs") part_.cellStyleXfs.push_back(std::move(xml));
      else if (section_ == "cellXfs") part_.cellXfs.push_back(std::move(xml));
      else if (section_ == "cellStyles") part_.cellStyles = std::move(xml);
      else if (section_ == "dxfs") part_.dxfs = std::move(xml);
      else if (section_ == "tableStyles") part_.tableStyles = std::move(xml);
      else if (section_ == "colors") part_.colors = std::move(xml);
      else if (section_ == "extLst") part_.extLst = std::move(xml);
    }
    --depth_;
  }

  void characters(std::string_view text) override {
    if (recorder_.active()) recorder_.characters(text);
  }

  void finish() {
    // A later numFmt with the same id replaces an earlier one here.
    std::map<int, std::string> custom;
    for (const auto& [id, code] : part_.numFmts) custom[id] = code;
    // Font 0 is the reference: its name and size become the part's base font, and any xf whose
    // font differs from it in name or size is lossy, because fonts the writer adds always take the
    // base name and size.
    const FontRead base = fonts_.empty() ? FontRead{} : fonts_.front();
    if (!fonts_.empty()) {
      if (!base.name.empty()) part_.baseFontName = base.name;
      if (!base.size.empty()) part_.baseFontSize = base.size;
    }
    for (const XfRead& xf : xfs_) {
      CellStyle style;
      bool lossy = xf.lossy;
      // A custom code wins over a built-in one with the same id. An id that is neither leaves the
      // style's default number format and marks the xf lossy.
      if (auto it = custom.find(xf.numFmtId); it != custom.end()) {
        style.numberFormat = toModelNumberFormat(it->second);
      } else if (auto builtin = builtinNumberFormat(xf.numFmtId)) {
        style.numberFormat = *builtin;
      } else {
        lossy = true;
      }
      if (xf.fontId >= 0 && static_cast<size_t>(xf.fontId) < fonts_.size()) {
        const FontRead& f = fonts_[static_cast<size_t>(xf.fontId)];
        style.bold = f.bold;
        style.fontColorIndex = f.colorIndex;
        lossy = lossy || f.lossy || f.name != base.name || f.size != base.size;
      }
      if (xf.fillId >= 0 && static_cast<size_t>(xf.fillId) < fills_.size()) {
        const FillRead& f = fills_[static_cast<size_t>(xf.fillId)];
        style.interiorColorIndex = f.colorIndex;
        style.interiorRgb = f.rgb;
        lossy = lossy || f.lossy;
      }
      if (xf.borderId >= 0 && static_cast<size_t>(xf.borderId) < borders_.size()) {
        const BorderRead& b = borders_[static_cast<size_t>(xf.borderId)];
        style.borderLineStyle = b.lineStyle;
        lossy = lossy || b.lossy;
      }
      style.verticalAlignment = xf.vertical;
      style.wrapText = xf.wrapText;
      part_.xfStyles.push_back(std::move(style));
      part_.xfLossy.push_back(lossy);
    }
  }

 private:
  void beginItem(std::string_view name, const XmlAttributes& a) {
    if (section_ == "numFmts" && name == "numFmt") {
      const char* code = a.get("formatCode");
      // A missing id becomes -1, and a missing code becomes "General".
      part_.numFmts.emplace_back(toInt(a.get("numFmtId"), -1), code ? code : "General");
    } else if (section_ == "fonts" && name == "font") {
      fonts_.emplace_back();
    } else if (section_ == "fills" && name == "fill") {
      fills_.emplace_back();
    } else if (section_ == "borders" && name == "border") {
      borders_.emplace_back();
      // The edge count and first edge style are per border and start again with each one.
      edges_ = 0;
      edgeStyle_.clear();
    } else if (section_ == "cellXfs" && name == "xf") {
      XfRead xf;
      xf.numFmtId = toInt(a.get("numFmtId"));
      xf.fontId = toInt(a.get("fontId"));
      xf.fillId = toInt(a.get("fillId"));
      xf.borderId = toInt(a.get("borderId"));
      // An xf that is based on a cell style other than 0, or that sets quotePrefix on, holds more
      // than the model.
      xf.lossy = toInt(a.get("xfId")) != 0 || (a.get("quotePrefix") && isTrue(a.get("quotePrefix")));
      xfs_.push_back(xf);
    }
  }

  void inItem(std::string_view name, const XmlAttributes& a) {
    if (section_ == "fonts" && !fonts_.empty()) {
      FontRead& f = fonts_.back();
      // name and sz keep their text as it stands; a missing val gives an empty string.
      if (name == "b") f.bold = isTrue(a.get("val"));
      else if (name == "name") f.name = a.get("val") ? a.get("val") : "";
      else if (name == "sz") f.size = a.get("val") ? a.get("val") : "";
      else if (name == "color") {
        ColourRead c = readColour(a);
        // An indexed colour is taken as it is; an RGB is mapped to the palette and is lossy when
        // no entry matches (index 0). Auto leaves index 0 and is not lossy.
        if (c.kind == ColourRead::Index) f.colorIndex = c.index;
        else if (c.kind == ColourRead::Rgb) {
          f.colorIndex = colorIndexOfRgb(c.rgb);
          if (f.colorIndex == 0) f.lossy = true;
        } else if (c.kind == ColourRead::Other) f.lossy = true;
      } else if (name == "i" || name == "u" || name == "strike" || name == "vertAlign" || name == "outline" ||
                 name == "shadow") {
        // These matter only when on: <i val="0"/> keeps the font exact.
        if (isTrue(a.get("val"))) f.lossy = true;
      }
    } else if (section_ == "fills" && !fills_.empty()) {
      FillRead& f = fills_.back();
      if (name == "patternFill") {
        const char* type = a.get("patternType");
        std::string_view t = type ? type : "none";
        // Only a solid pattern has an interior the model holds; "none" and "gray125" leave no
        // interior and are not lossy, and every other pattern is.
        solid_ = t == "solid";
        if (t != "none" && t != "gray125" && !solid_) f.lossy = true;
      } else if (name == "fgColor" && solid_) {
        ColourRead c = readColour(a);
        // Any other kind, auto included, marks the fill lossy.
        if (c.kind == ColourRead::Index) f.colorIndex = c.index;
        else if (c.kind == ColourRead::Rgb) f.rgb = c.rgb;
        else f.lossy = true;
      } else if (name == "gradientFill") {
        f.lossy = true;
      }
    } else if (section_ == "borders" && !borders_.empty()) {
      BorderRead& b = borders_.back();
      // Four edges in the same thin style are exact. An edge without a style after a styled one, a
      // styled diagonal, edges in different styles, or a style other than thin all mark the border
      // lossy.
      if (name == "left" || name == "right" || name == "top" || name == "bottom" || name == "diagonal") {
        const char* style = a.get("style");
        if (!style || std::strcmp(style, "none") == 0) {
          if (name != "diagonal" && edges_ > 0) b.lossy = true;  // some edges only
          return;
        }
        if (name == "diagonal") {
          b.lossy = true;
          return;
        }
        if (edgeStyle_.empty()) edgeStyle_ = style;
        else if (edgeStyle_ != style) b.lossy = true;
        ++edges_;
        b.lineStyle = line_style::kContinuous;
        if (std::strcmp(style, "thin") != 0) b.lossy = true;
      } else if (name == "color") {
        ColourRead c = readColour(a);
        // Any colour on an edge other than auto or none marks the border lossy.
        if (c.kind != ColourRead::None) b.lossy = true;
      }
      // This catches unstyled edges that came first: left with no style, then right, top and
      // bottom thin, reaches here with edges_ at 3 and is lossy.
      if (name == "bottom" && edges_ > 0 && edges_ < 4) b.lossy = true;
    } else if (section_ == "cellXfs" && !xfs_.empty()) {
      XfRead& xf = xfs_.back();
      // Vertical top and center are held by the model and bottom is its default; any other
      // vertical value is lossy. wrapText is read as a flag, and every other attribute must only
      // restate its default.
      if (name == "alignment") {
        for (const char** p = a.raw(); p && *p; p += 2) {
          std::string_view attr = localName(*p);
          if (attr == "vertical") {
            std::string_view v = p[1];
            if (v == "top") xf.vertical = VerticalAlignment::Top;
            else if (v == "center") xf.vertical = VerticalAlignment::Center;
            else if (v != "bottom") xf.lossy = true;
          } else if (attr == "wrapText") {
            xf.wrapText = isOn(p[1]);
          } else if (!statesDefault(attr, p[1])) {
            xf.lossy = true;
          }
        }
      } else if (name == "protection") {
        // Protection is never held by the model, so only attributes that restate their defaults
        // keep the xf exact.
        for (const char** p = a.raw(); p && *p; p += 2) {
          if (!statesDefault(localName(*p), p[1])) xf.lossy = true;
        }
      }
    }
  }

  StylesPart& part_;
  XmlRecorder recorder_;
  int depth_ = 0;
  std::string section_;
  bool solid_ = false;
  // edges_ counts the styled edges of the current border; edgeStyle_ holds the first edge's style,
  // which the others must match.
  int edges_ = 0;
  std::string edgeStyle_;
  std::vector<FontRead> fonts_;
  std::vector<FillRead> fills_;
  std::vector<BorderRead> borders_;
  std::vector<XfRead> xfs_;
};

// The part of a workbook made in Tabrix, in the shape of one read from a file: fixed markup that
// goes back into the file the way the pieces of an opened file do.
StylesPart defaultStyles() {
  // One item of each list, with two fills, and a single plain xf whose model style is the default
  // and not lossy.
  StylesPart d;
  d.fonts = {"<font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"};
  d.fills = {"<fill><patternFill patternType=\"none\"/></fill>", "<fill><patternFill patternType=\"gray125\"/></fill>"};
  d.borders = {"<border><left/><right/><top/><bottom/><diagonal/></border>"};
  d.cellStyleXfs = {"<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"};
  d.cellXfs = {"<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"};
  d.cellStyles = "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>";
  d.xfStyles = {CellStyle{}};
  d.xfLossy = {false};
  return d;
}

// A list of the part: the file's own items as they were, then those the save adds.
template <class Added, class WriteAdded>
void writeList(XmlWriter& xml, XmlName name, const std::vector<std::string>& kept, const std::vector<Added>& added,
               WriteAdded writeAdded) {
  // The count covers both kept and added items. Kept items come first, so the file's own ids keep
  // their meaning and added ids start at the kept count.
  xml.start(name).attribute("count", kept.size() + added.size());
  xml.closeStartTag();
  for (const auto& item : kept) xml.keptXml(item);
  for (const auto& item : added) writeAdded(item);
  xml.end();
}

// The listed model line styles map to their names in the file; any other value is written as thin.
const char* borderStyleName(int lineStyle) {
  switch (lineStyle) {
    case -4115: return "dashed";
    case -4118: return "dotted";
    case -4119: return "double";
    case 4: return "dashDot";
    case 5: return "dashDotDot";
    case 13: return "slantDashDot";
    default: return "thin";
  }
}

}  // namespace

// Every field of the style feeds the hash. An absent RGB mixes 0 and a present one mixes rgb + 1,
// so no interior and a black RGB (0) differ.
size_t CellStyleHash::operator()(const CellStyle& s) const {
  size_t h = std::hash<std::string>()(s.numberFormat);
  auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  mix(s.bold);
  mix(static_cast<size_t>(s.fontColorIndex));
  mix(static_cast<size_t>(s.interiorColorIndex));
  mix(s.interiorRgb ? *s.interiorRgb + 1 : 0);
  mix(static_cast<size_t>(s.borderLineStyle));
  mix(static_cast<size_t>(s.verticalAlignment));
  mix(s.wrapText);
  return h;
}

// The handler only collects during parsing; finish() must come after parseXml, since it needs the
// whole font, fill, border and xf lists.
StylesPart parseStylesPart(std::string_view xml) {
  StylesPart part;
  StylesHandler handler(part);
  parseXml(xml, handler, "xl/styles.xml");
  handler.finish();
  // xfStyles and xfLossy are replaced together with cellXfs, so the three stay the same length.
  if (part.cellXfs.empty()) {
    StylesPart d = defaultStyles();
    part.cellXfs = d.cellXfs;
    part.xfStyles = d.xfStyles;
    part.xfLossy = d.xfLossy;
  }
  // Each other list is filled on its own, so that index 0, which the writer uses for plain styles,
  // always exists.
  if (part.fonts.empty()) part.fonts = defaultStyles().fonts;
  if (part.fills.empty()) part.fills = defaultStyles().fills;
  if (part.borders.empty()) part.borders = defaultStyles().borders;
  if (part.cellStyleXfs.empty()) part.cellStyleXfs = defaultStyles().cellStyleXfs;
  return part;
}

StyleWriter::StyleWriter(const StylesPart* original) : original_(original), defaults_(defaultStyles()) {
  const StylesPart& base = original_ ? *original_ : defaults_;
  // Styles added later are numbered from here. A file with 3 xfs gives the first new style 3, the
  // next 4.
  firstAdded_ = static_cast<uint32_t>(base.cellXfs.size());
  // The file's own formats serve every cell whose style they show exactly.
  for (size_t i = base.xfStyles.size(); i-- > 0;) {
    if (!base.xfLossy[i]) index_[base.xfStyles[i]] = static_cast<uint32_t>(i);
  }
}

uint32_t StyleWriter::add(const CellStyle& style) {
  // An existing style, whether the file's own or added earlier, keeps its index, and only a new
  // one takes the next.
  auto [it, inserted] = index_.emplace(style, firstAdded_ + static_cast<uint32_t>(added_.size()));
  if (inserted) added_.push_back(style);
  return it->second;
}

uint32_t StyleWriter::find(const CellStyle& style) const {
  auto it = index_.find(style);
  // 0 for an unknown style is the first xf, the default format.
  return it == index_.end() ? 0 : it->second;
}

bool StyleWriter::keepsOriginal(uint32_t xf, const CellStyle& current) const {
  // Without an original file there is nothing to keep; the index must be within the file's xfs and
  // the model must still show its style.
  return original_ && xf < original_->xfStyles.size() && original_->xfStyles[xf] == current;
}

std::string StyleWriter::xml() const {
  const StylesPart& base = original_ ? *original_ : defaults_;
  // What the formats of the model add to the file's own lists.
  struct Font {
    // These local lists hold only what added styles need. Their ids are offset by the size of the
    // matching kept list.
    bool bold;
    int colorIndex;
  };
  struct Fill {
    std::optional<uint32_t> rgb;
    int colorIndex;
  };
  struct Xf {
    int numFmt;
    size_t font, fill, border;
    VerticalAlignment vertical;
    bool wrapText;
  };
  std::vector<Font> fonts;
  std::vector<Fill> fills;
  std::vector<int> borders;  // line style
  std::vector<Xf> xfs;
  std::vector<std::pair<int, std::string>> numFmts = base.numFmts;
  // New custom ids start at 164, or after the largest id in the file: with 164 and 170 in the
  // file, the first new code gets 171.
  int nextFmt = 164;
  for (const auto& [id, code] : numFmts) nextFmt = std::max(nextFmt, id + 1);
  std::map<std::string, int> fmtIds;
  // With duplicate codes the first id is kept, so an added style reuses the file's own id for the
  // same code.
  for (const auto& [id, code] : numFmts) fmtIds.emplace(code, id);
  std::map<std::pair<bool, int>, size_t> fontIds;
  std::map<std::pair<int, int64_t>, size_t> fillIds;
  std::map<int, size_t> borderIds;

  for (const CellStyle& s : added_) {
    // A negative result means no built-in id, so the file form of the code is looked up by text
    // and added only when new.
    int fmt = builtinNumberFormatId(s.numberFormat);
    if (fmt < 0) {
      std::string code = toFileNumberFormat(s.numberFormat);
      auto [it, inserted] = fmtIds.emplace(code, nextFmt);
      if (inserted) numFmts.emplace_back(nextFmt++, code);
      fmt = it->second;
    }
    size_t font = 0;
    // A plain font uses font 0; other fonts are deduplicated by bold and colour index.
    if (s.bold || s.fontColorIndex != 0) {
      auto [it, inserted] = fontIds.emplace(std::make_pair(s.bold, s.fontColorIndex), base.fonts.size() + fonts.size());
      if (inserted) fonts.push_back({s.bold, s.fontColorIndex});
      font = it->second;
    }
    size_t fill = 0;
    // An interior is written only for an RGB or a palette colour that has an RGB. The key's -1
    // keeps RGB fills apart from indexed ones: 0x00FF00 gives (-1, 65280).
    if (s.interiorRgb || paletteRgb(s.interiorColorIndex)) {
      std::pair<int, int64_t> key = s.interiorRgb ? std::make_pair(-1, static_cast<int64_t>(*s.interiorRgb))
                                                  : std::make_pair(s.interiorColorIndex, int64_t{0});
      auto [it, inserted] = fillIds.emplace(key, base.fills.size() + fills.size());
      if (inserted) fills.push_back({s.interiorRgb, s.interiorColorIndex});
      fill = it->second;
    }
    size_t border = 0;
    // These two line styles mean no border, so the style uses border 0.
    if (s.borderLineStyle != line_style::kNone && s.borderLineStyle != -4142) {
      auto [it, inserted] = borderIds.emplace(s.borderLineStyle, base.borders.size() + borders.size());
      if (inserted) borders.push_back(s.borderLineStyle);
      border = it->second;
    }
    xfs.push_back({fmt, font, fill, border, s.verticalAlignment, s.wrapText});
  }

  XmlWriter xml;
  xml.declaration();
  xml.start("styleSheet").fixedAttribute("xmlns", "http://schemas.openxmlformats.org/spreadsheetml/2006/main");
  // The default namespace is ours; keep the file's other declarations for its kept pieces.
  xml.keptAttributes(base.namespaces, {"xmlns"});
  if (!numFmts.empty()) {
    xml.start("numFmts").attribute("count", numFmts.size());
    for (const auto& [id, code] : numFmts) {
      xml.start("numFmt").attribute("numFmtId", id).attribute("formatCode", code, XmlWriter::Escape::xmlOnly).end();
    }
    xml.end();
  }
  writeList(xml, "fonts", base.fonts, fonts, [&](const Font& f) {
    xml.start("font");
    if (f.bold) xml.start("b").end();
    // Added fonts copy the base size and name so they match font 0 apart from bold and colour.
    xml.start("sz").attribute("val", base.baseFontSize).end();
    if (paletteRgb(f.colorIndex)) xml.start("color").attribute("indexed", indexedOfColorIndex(f.colorIndex)).end();
    xml.start("name").attribute("val", base.baseFontName).end();
    xml.end();
  });
  writeList(xml, "fills", base.fills, fills, [&](const Fill& f) {
    xml.start("fill").start("patternFill").fixedAttribute("patternType", "solid");
    xml.start("fgColor");
    if (f.rgb) {
      char hex[16];
      // Only the low 24 bits are written, with alpha FF: 0x123456 becomes "FF123456".
      std::snprintf(hex, sizeof hex, "FF%06X", *f.rgb & 0xFFFFFFu);
      xml.attribute("rgb", hex);
    } else {
      xml.attribute("indexed", indexedOfColorIndex(f.colorIndex));
    }
    xml.end();
    xml.start("bgColor").attribute("indexed", 64).end();
    xml.end().end();
  });
  writeList(xml, "borders", base.borders, borders, [&](int lineStyle) {
    xml.start("border");
    static constexpr XmlName kEdges[] = {"left", "right", "top", "bottom"};
    for (XmlName edge : kEdges) {
      xml.start(edge).attribute("style", borderStyleName(lineStyle));
      xml.start("color").attribute("indexed", 64).end();
      xml.end();
    }
    xml.start("diagonal").end();
    xml.end();
  });
  // cellStyleXfs is only kept, never added to; every added xf points at entry 0.
  writeList(xml, "cellStyleXfs", base.cellStyleXfs, std::vector<Xf>{}, [](const Xf&) {});
  writeList(xml, "cellXfs", base.cellXfs, xfs, [&](const Xf& x) {
    xml.start("xf").attribute("numFmtId", x.numFmt).attribute("fontId", x.font).attribute("fillId", x.fill);
    xml.attribute("borderId", x.border).attribute("xfId", 0);
    xml.fixedAttribute("applyNumberFormat", "1").fixedAttribute("applyFont", "1").fixedAttribute("applyFill", "1").fixedAttribute("applyBorder", "1");
    // Bottom without wrapping is the default, so the alignment element is left out for it.
    if (x.vertical != VerticalAlignment::Bottom || x.wrapText) {
      xml.fixedAttribute("applyAlignment", "1");
      xml.start("alignment");
      if (x.vertical == VerticalAlignment::Top) xml.fixedAttribute("vertical", "top");
      else if (x.vertical == VerticalAlignment::Center) xml.fixedAttribute("vertical", "center");
      if (x.wrapText) xml.fixedAttribute("wrapText", "1");
      xml.end();
    }
    xml.end();
  });
  // The rest of the part as the file had it.
  xml.keptXml(base.cellStyles);
  xml.keptXml(base.dxfs);
  xml.keptXml(base.tableStyles);
  xml.keptXml(base.colors);
  xml.keptXml(base.extLst);
  xml.end();
  return xml.take();
}

}  // namespace tabrix::xlsx
