#pragma once

// Writing the XML of a part. Values go in only through attribute() and text(), which escape them,
// so no text of a workbook can change the markup around it. Markup kept verbatim from an opened
// file is the one thing written as it is, and only through keptXml() and keptAttributes().
//
// The writer appends to one buffer it owns and allocates nothing per element once the buffer and
// its stack of open elements have grown: a worksheet of ten million cells goes through it.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xlsx/xml_text.h"

namespace tabrix::xlsx {

class XmlWriter {
 public:
  // How a value is escaped. Text of the model (what the user typed) also protects a literal
  // "_xHHHH_", which a spreadsheet would otherwise read as an escaped character. Text that already
  // reads as meant (read from a file and written back as it was, or outside the spreadsheet's
  // string rules, such as the ids of the legacy drawing) is escaped for XML alone.
  enum class Escape { xstring, xmlOnly };

  explicit XmlWriter(size_t reserve = 0) { out_.reserve(reserve); }

  // The XML declaration every part starts with.
  void declaration() { out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"; }

  // Element and attribute names are the writer's own, never text of a workbook.
  XmlWriter& start(std::string_view name) {
    closeStartTag();
    starts_.push_back(names_.size());
    names_ += name;
    out_ += '<';
    out_ += name;
    open_ = true;
    return *this;
  }

  XmlWriter& attribute(std::string_view name, std::string_view value, Escape escape = Escape::xstring) {
    beginAttribute(name);
    appendEscaped(out_, value, true, escape == Escape::xstring);
    out_ += '"';
    return *this;
  }
  template <class Integer>
    requires std::integral<Integer> && (!std::same_as<Integer, bool>)
  XmlWriter& attribute(std::string_view name, Integer value) {
    beginAttribute(name);
    appendInteger(out_, static_cast<int64_t>(value));
    out_ += '"';
    return *this;
  }
  // Shortest text that reads back as the same number.
  XmlWriter& numberAttribute(std::string_view name, double value) {
    beginAttribute(name);
    appendNumber(out_, value);
    out_ += '"';
    return *this;
  }
  // A cell reference ("B12"): letters and digits only.
  XmlWriter& cellAttribute(std::string_view name, int32_t row, int32_t column) {
    beginAttribute(name);
    appendCellRef(out_, row, column);
    out_ += '"';
    return *this;
  }

  // Content of the open element. Writing text, even none, ends the start tag, so the element is
  // written <t></t> and never <t/>.
  XmlWriter& text(std::string_view value, Escape escape = Escape::xstring) {
    closeStartTag();
    appendEscaped(out_, value, false, escape == Escape::xstring);
    return *this;
  }
  XmlWriter& integerText(int64_t value) {
    closeStartTag();
    appendInteger(out_, value);
    return *this;
  }
  XmlWriter& numberText(double value) {
    closeStartTag();
    appendNumber(out_, value);
    return *this;
  }

  // Ends the open start tag now, so that an element left empty is written <x></x> rather than <x/>.
  void closeStartTag() {
    if (open_) {
      out_ += '>';
      open_ = false;
    }
  }

  // Ends the innermost open element: <x/> when nothing was written inside it.
  XmlWriter& end() {
    size_t start = starts_.back();
    starts_.pop_back();
    if (open_) {
      out_ += "/>";
      open_ = false;
    } else {
      out_ += "</";
      out_.append(names_, start, std::string::npos);
      out_ += '>';
    }
    names_.resize(start);
    return *this;
  }

  // <name>value</name>, for the many elements that hold one value.
  XmlWriter& textElement(std::string_view name, std::string_view value, Escape escape = Escape::xstring) {
    return start(name).text(value, escape).end();
  }
  XmlWriter& integerElement(std::string_view name, int64_t value) { return start(name).integerText(value).end(); }

  // XML kept verbatim from an opened file (an element the model does not hold), written back as
  // it was read. Never for text of the model.
  XmlWriter& keptXml(std::string_view xml) {
    closeStartTag();
    out_ += xml;
    return *this;
  }
  // Attributes kept verbatim from an opened file (` name="value"` pairs as the reader recorded
  // them), added to the open start tag, except those named in `except` (the writer sets them).
  XmlWriter& keptAttributes(std::string_view attributes, std::initializer_list<std::string_view> except = {});

  // The buffer: read whole, or drained in pieces by a writer that streams a large part.
  const std::string& xml() const { return out_; }
  size_t size() const { return out_.size(); }
  void clear() { out_.clear(); }
  std::string take() { return std::move(out_); }

 private:
  void beginAttribute(std::string_view name) {
    out_ += ' ';
    out_ += name;
    out_ += "=\"";
  }

  std::string out_;
  std::string names_;           // names of the open elements, one after another
  std::vector<size_t> starts_;  // where each open element's name starts in names_
  bool open_ = false;           // a start tag is waiting for ">" or "/>"
};

}  // namespace tabrix::xlsx
