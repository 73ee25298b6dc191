// What a sheet keeps beside the model by row (merged cells, validation, conditional formats, the
// file's formats of cells, rich text, array formulas, drawing anchors, links to the outside)
// follows its cells when rows are inserted or deleted.

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/xlsx/kept_rows.h"
#include "platform/xlsx/xlsx_extras.h"
#include "platform/xlsx/xml_reader.h"
#include "platform/xlsx/xml_text.h"

namespace tabrix::xlsx {

namespace {

// Where row `row` (counted from 1) goes; nullopt when it was deleted.
std::optional<int64_t> movedRow(int64_t row, int32_t at, int32_t count) {
  if (row < at) return row;
  if (count >= 0) return row + count;
  if (row >= at - static_cast<int64_t>(count)) return row + count;
  return std::nullopt;
}

// A cell or range reference split into its column letters and rows ("$A$1:B3" -> "$A$", 1, "B", 3).
struct RefEnd {
  std::string columnPart;  // letters and dollar signs
  int64_t row = 0;         // 0 when the reference names whole columns
};

std::optional<RefEnd> splitRef(std::string_view ref) {
  RefEnd end;
  size_t i = 0;
  while (i < ref.size() && (ref[i] == '$' || (ref[i] >= 'A' && ref[i] <= 'Z') || (ref[i] >= 'a' && ref[i] <= 'z'))) ++i;
  end.columnPart = std::string(ref.substr(0, i));
  if (i == ref.size()) return end;
  for (; i < ref.size(); ++i) {
    if (ref[i] < '0' || ref[i] > '9' || end.row > kMaxRows) return std::nullopt;
    end.row = end.row * 10 + (ref[i] - '0');
  }
  return end;
}

// One range of a reference list, moved; empty when all its rows were deleted. A reference that
// is no plain range comes back as it was.
std::string movedRange(std::string_view range, int32_t at, int32_t count) {
  size_t colon = range.find(':');
  auto first = splitRef(range.substr(0, colon));
  auto last = colon == std::string_view::npos ? first : splitRef(range.substr(colon + 1));
  if (!first || !last || first->row == 0 || last->row == 0) return std::string(range);
  int64_t top = first->row, bottom = last->row;
  if (count >= 0) {
    if (top >= at) top += count;
    if (bottom >= at) bottom += count;
    if (top > kMaxRows) return {};
    bottom = std::min<int64_t>(bottom, kMaxRows);
  } else {
    int64_t gone = -static_cast<int64_t>(count);
    top = top < at ? top : top >= at + gone ? top - gone : at;
    bottom = bottom < at ? bottom : bottom >= at + gone ? bottom - gone : at - 1;
    if (bottom < top) return {};
  }
  std::string out = first->columnPart;
  appendInteger(out, top);
  if (colon != std::string_view::npos) {
    out += ':';
    out += last->columnPart;
    appendInteger(out, bottom);
  }
  return out;
}

// A range of one cell ("B3:B3", "B3"): no merged range.
bool oneCell(std::string_view range) {
  size_t colon = range.find(':');
  return colon == std::string_view::npos || range.substr(0, colon) == range.substr(colon + 1);
}

// Re-records a kept element with its ref and sqref attributes moved, leaving out the elements
// whose ranges were all deleted (a merged range shrunk to one cell goes too).
class RefMover : public XmlHandler {
 public:
  RefMover(int32_t at, int32_t count) : at_(at), count_(count) {}

  void startElement(std::string_view qname, const XmlAttributes& a) override {
    ++depth_;
    if (skipping_) return;
    std::vector<std::string> values;
    std::vector<const char*> raw;
    bool gone = false;
    for (const char** p = a.raw(); p && *p; p += 2) {
      std::string_view attr = localName(p[0]);
      if (attr == "ref" || attr == "sqref") {
        std::string moved = movedRefs(p[1], count_);
        changed_ = changed_ || moved != p[1];
        if (moved.empty() || (localName(qname) == "mergeCell" && oneCell(moved))) gone = true;
        values.push_back(std::move(moved));
      } else {
        values.emplace_back(p[1]);
      }
    }
    if (gone && depth_ > 1) {
      skipping_ = depth_;
      if (depth_ == 2) ++dropped_;
      return;
    }
    size_t i = 0;
    for (const char** p = a.raw(); p && *p; p += 2) {
      raw.push_back(p[0]);
      raw.push_back(values[i++].c_str());
    }
    raw.push_back(nullptr);
    recorder_.start(qname, XmlAttributes(raw.data()));
    if (gone) rootGone_ = true;
    if (depth_ == 2) ++keptChildren_;
  }
  void endElement(std::string_view qname) override {
    if (skipping_) {
      if (skipping_ == depth_) skipping_ = 0;
      --depth_;
      return;
    }
    --depth_;
    recorder_.end(qname);
  }
  void characters(std::string_view text) override {
    if (!skipping_) recorder_.characters(text);
  }

  std::string movedRefs(std::string_view refs, int32_t count) const {
    std::string out;
    while (!refs.empty()) {
      size_t space = refs.find(' ');
      std::string moved = movedRange(refs.substr(0, space), at_, count);
      if (!moved.empty()) {
        if (!out.empty()) out += ' ';
        out += moved;
      }
      if (space == std::string_view::npos) break;
      refs.remove_prefix(space + 1);
    }
    return out;
  }

  bool changed() const { return changed_; }

  // The element moved; nullopt when it is gone, or has nothing left in it.
  std::optional<std::string> result() {
    if (rootGone_ || (dropped_ > 0 && keptChildren_ == 0)) return std::nullopt;
    std::string xml = recorder_.take();
    if (dropped_ > 0) {
      // The element counts its children: what is left.
      size_t at = xml.find(" count=\"");
      size_t close = xml.find('>');
      if (at != std::string::npos && at < close) {
        size_t from = at + 8, to = xml.find('"', from);
        int64_t before = integerOr(xml.substr(from, to - from).c_str(), 0);
        if (before - dropped_ <= 0) return std::nullopt;
        xml.replace(from, to - from, std::to_string(before - dropped_));
      }
    }
    return xml;
  }

 private:
  int32_t at_, count_;
  int depth_ = 0, skipping_ = 0;
  int64_t dropped_ = 0, keptChildren_ = 0;
  bool rootGone_ = false, changed_ = false;
  XmlRecorder recorder_;
};

// Kept text was recorded from well-formed XML and reads again; should it not, it stays as it was
// rather than fail the row change halfway.
std::optional<std::string> movedOrAsItWas(const std::string& xml, int32_t at, int32_t count) {
  try {
    return moveRowsInElement(xml, at, count);
  } catch (const std::exception&) {
    return xml;
  }
}

template <typename Map>
void moveKeys(Map& map, int32_t at, int32_t count) {
  if (map.empty()) return;
  Map moved;
  for (auto& [key, value] : map) {
    auto row = movedRow(static_cast<int64_t>(key >> 16), at, count);
    if (!row || *row > kMaxRows) continue;
    moved.emplace(SheetExtras::key(static_cast<int32_t>(*row), static_cast<int32_t>(key & 0xFFFF)), std::move(value));
  }
  map = std::move(moved);
}

}  // namespace

std::string moveRowsInRefs(std::string_view refs, int32_t at, int32_t count) {
  return RefMover(at, count).movedRefs(refs, count);
}

std::optional<std::string> moveRowsInElement(const std::string& xml, int32_t at, int32_t count) {
  RefMover mover(at, count);
  parseXml(xml, mover, "kept element");
  // Untouched text stays byte for byte as it was.
  if (!mover.changed()) return xml;
  return mover.result();
}

int64_t moveAnchorRow(int64_t row, int32_t at, int32_t count) {
  // Rows of anchors count from 0; an anchor in deleted rows goes to the first row after them.
  auto moved = movedRow(row + 1, at, count);
  int64_t to = moved ? *moved : at;
  return std::clamp<int64_t>(to, 1, kMaxRows) - 1;
}

void SheetExtras::rowsShifted(int32_t row, int32_t count) {
  if (count == 0) return;
  std::vector<KeptElement> kept;
  for (KeptElement& e : elements) {
    if (e.name == "mergeCells" || e.name == "conditionalFormatting" || e.name == "dataValidations" ||
        e.name == "autoFilter") {
      auto moved = movedOrAsItWas(e.xml, row, count);
      if (!moved) continue;
      e.xml = std::move(*moved);
    }
    kept.push_back(std::move(e));
  }
  elements = std::move(kept);
  moveKeys(originalXf, row, count);
  moveKeys(richText, row, count);
  moveKeys(arrayFormulas, row, count);
  for (auto& [key, array] : arrayFormulas) {
    std::string ref = moveRowsInRefs(array.ref, row, count);
    if (!ref.empty()) array.ref = std::move(ref);
  }
  std::vector<ExternalLink> links;
  for (ExternalLink& link : externalLinks) {
    auto moved = movedRow(link.row, row, count);
    if (!moved || *moved > kMaxRows) continue;
    link.row = static_cast<int32_t>(*moved);
    link.ref = moveRowsInRefs(link.ref, row, count);
    if (!link.ref.empty()) links.push_back(std::move(link));
  }
  externalLinks = std::move(links);
  for (auto& [name, table] : tables) {
    // A table whose rows were all deleted stays where it was rather than leave its sheet naming
    // a part that is gone.
    if (auto moved = movedOrAsItWas(table.bytes, row, count)) table.bytes = std::move(*moved);
  }
  for (KeptAnchor& anchor : anchors) {
    for (int64_t& r : anchor.rows) r = moveAnchorRow(r, row, count);
  }
}

}  // namespace tabrix::xlsx
