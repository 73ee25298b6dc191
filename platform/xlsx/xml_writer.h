#pragma once

// Writing the XML of a part. Values go in only through attribute() and text(), which escape them,
// so no text of a workbook can change the markup around it; names and fixed values are string
// literals, checked when compiled. Markup kept verbatim from an opened file is the one thing
// written as it is, and only through keptXml() and keptAttributes().
//
// The writer appends to one buffer it owns and allocates nothing per element once the buffer and
// its stack of open elements have grown: a worksheet of ten million cells goes through it, so each
// piece of markup makes room once and writes its bytes directly.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xlsx/xlsx_error.h"
#include "platform/xlsx/xml_text.h"

namespace tabrix::xlsx {

// An element or attribute name. Only a string literal makes one, so a name is always the writer's
// own, never text of a workbook, and outlives the element it names.
class XmlName {
 public:
  template <size_t N>
  consteval XmlName(const char (&name)[N]) : name_(name, N - 1) {}
  constexpr std::string_view view() const { return name_; }

 private:
  std::string_view name_;
};

// A fixed attribute value of the writer's own ("1", "inlineStr"): a string literal that needs no
// escaping of any kind, which the compiler checks.
class XmlLiteral {
 public:
  template <size_t N>
  consteval XmlLiteral(const char (&text)[N]) : text_(text, N - 1) {
    for (size_t i = 0; i < text_.size(); ++i) {
      char c = text_[i];
      bool markup = c == '&' || c == '<' || c == '>' || c == '"';
      bool xstringEscape = c == '_' && i + 1 < text_.size() && text_[i + 1] == 'x';
      // A throw here stops the compilation: the literal belongs in attribute().
      if (c < 0x20 || markup || xstringEscape) throw "XmlLiteral: this text needs escaping";
    }
  }
  constexpr std::string_view view() const { return text_; }

 private:
  std::string_view text_;
};

class XmlWriter {
 public:
  // How a value is escaped. Text of the model (what the user typed) also protects a literal
  // "_xHHHH_", which a spreadsheet would otherwise read as an escaped character. Text that already
  // reads as meant (read from a file and written back as it was, or outside the spreadsheet's
  // string rules, such as the ids of the legacy drawing) is escaped for XML alone.
  enum class Escape { xstring, xmlOnly };

  explicit XmlWriter(size_t reserve = 0) { buffer_.resize(reserve); }

  // The XML declaration every part starts with.
  void declaration() { put("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"); }

  XmlWriter& start(XmlName name) {
    std::string_view n = name.view();
    char* at = room(n.size() + 2);
    if (startTagOpen_) *at++ = '>';
    *at++ = '<';
    wrote(copy(at, n));
    open_.push_back(n);
    startTagOpen_ = true;
    return *this;
  }

  XmlWriter& attribute(XmlName name, std::string_view value, Escape escape = Escape::xstring) {
    char* at = beginAttribute(name, value.size() * kMaxEscapedPerByte + 1);
    at = writeEscaped(at, value, true, escape == Escape::xstring);
    *at++ = '"';
    wrote(at);
    return *this;
  }
  template <class Integer>
    requires std::integral<Integer> && (!std::same_as<Integer, bool>)
  XmlWriter& attribute(XmlName name, Integer value) {
    char* at = writeInteger(beginAttribute(name, kMaxNumberLength + 1), static_cast<int64_t>(value));
    *at++ = '"';
    wrote(at);
    return *this;
  }
  XmlWriter& fixedAttribute(XmlName name, XmlLiteral value) {
    char* at = copy(beginAttribute(name, value.view().size() + 1), value.view());
    *at++ = '"';
    wrote(at);
    return *this;
  }
  // Shortest text that reads back as the same number.
  XmlWriter& numberAttribute(XmlName name, double value) {
    char* at = writeNumber(beginAttribute(name, kMaxNumberLength + 1), value);
    *at++ = '"';
    wrote(at);
    return *this;
  }
  // A cell reference ("B12"): letters and digits only.
  XmlWriter& cellAttribute(XmlName name, int32_t row, int32_t column) {
    char* at = writeCellRef(beginAttribute(name, kMaxCellRefLength + 1), row, column);
    *at++ = '"';
    wrote(at);
    return *this;
  }

  // Content of the open element. Writing text, even none, ends the start tag, so the element is
  // written <t></t> and never <t/>.
  XmlWriter& text(std::string_view value, Escape escape = Escape::xstring) {
    closeStartTag();
    wrote(writeEscaped(room(value.size() * kMaxEscapedPerByte), value, false, escape == Escape::xstring));
    return *this;
  }
  XmlWriter& integerText(int64_t value) {
    closeStartTag();
    wrote(writeInteger(room(kMaxNumberLength), value));
    return *this;
  }
  XmlWriter& numberText(double value) {
    closeStartTag();
    wrote(writeNumber(room(kMaxNumberLength), value));
    return *this;
  }

  // Ends the open start tag now, so that an element left empty is written <x></x> rather than <x/>.
  void closeStartTag() {
    if (startTagOpen_) {
      put('>');
      startTagOpen_ = false;
    }
  }

  // Ends the innermost open element: <x/> when nothing was written inside it.
  XmlWriter& end() {
    if (open_.empty()) throw XlsxError("XML の終了タグに対応する開始タグがありません");
    if (startTagOpen_) {
      put("/>");
      startTagOpen_ = false;
    } else {
      std::string_view n = open_.back();
      char* at = room(n.size() + 3);
      *at++ = '<';
      *at++ = '/';
      at = copy(at, n);
      *at++ = '>';
      wrote(at);
    }
    open_.pop_back();
    return *this;
  }

  // <name>value</name>, for the many elements that hold one value.
  XmlWriter& textElement(XmlName name, std::string_view value, Escape escape = Escape::xstring) {
    return start(name).text(value, escape).end();
  }
  XmlWriter& integerElement(XmlName name, int64_t value) { return start(name).integerText(value).end(); }

  // XML kept verbatim from an opened file (an element the model does not hold), written back as
  // it was read. Never for text of the model.
  XmlWriter& keptXml(std::string_view xml) {
    closeStartTag();
    put(xml);
    return *this;
  }
  // Attributes kept verbatim from an opened file (` name="value"` pairs as the reader recorded
  // them), added to the open start tag, except those named in `except` (the writer sets them).
  XmlWriter& keptAttributes(std::string_view attributes, std::initializer_list<std::string_view> except = {});

  // The markup is balanced by construction: end() closes only what start() opened, and a part is
  // finished (take(), or requireClosed() by a writer that streams) only with every element closed.
  // So the save need not parse its own parts again to know they are well-formed.
  void requireClosed() const {
    if (!open_.empty()) throw XlsxError("XML の要素 <" + std::string(open_.back()) + "> が閉じられていません");
  }
  // A part written in pieces side by side (a large sheet's rows): a piece ends with exactly the
  // elements the next goes on inside still open, and the next takes them up as open. So each
  // piece is checked as it is written, and the joined part is balanced as a whole.
  void requireOpen(std::initializer_list<XmlName> names) const {
    bool same = open_.size() == names.size() && !startTagOpen_;
    for (size_t i = 0; same && i < names.size(); ++i) same = open_[i] == names.begin()[i].view();
    if (!same) throw XlsxError("XML の部分の終わりで開いている要素が違います");
  }
  void resumeInside(std::initializer_list<XmlName> names) {
    if (!open_.empty() || length_ != 0) throw XlsxError("XML の続きは空の書き手からしか始められません");
    for (XmlName name : names) open_.push_back(name.view());
  }

  // What was written: read whole, or drained in pieces by a writer that streams a large part.
  std::string_view xml() const { return {buffer_.data(), length_}; }
  size_t size() const { return length_; }
  void clear() { length_ = 0; }
  std::string take() {
    requireClosed();
    buffer_.resize(length_);
    length_ = 0;
    return std::move(buffer_);
  }

 private:
  // The buffer is grown ahead of what is written; each piece of markup makes room once and then
  // writes its bytes directly.
  char* room(size_t bytes) {
    if (buffer_.size() - length_ < bytes) grow(bytes);
    return buffer_.data() + length_;
  }
  void grow(size_t bytes);
  void wrote(char* end) { length_ = static_cast<size_t>(end - buffer_.data()); }
  static char* copy(char* at, std::string_view text) {
    if (!text.empty()) std::memcpy(at, text.data(), text.size());
    return at + text.size();
  }
  void put(std::string_view text) { wrote(copy(room(text.size()), text)); }
  void put(char c) {
    *room(1) = c;
    ++length_;
  }
  // Writes ` name="` and makes room for `valueBytes` more.
  char* beginAttribute(XmlName name, size_t valueBytes) {
    std::string_view n = name.view();
    char* at = room(n.size() + 3 + valueBytes);
    *at++ = ' ';
    at = copy(at, n);
    *at++ = '=';
    *at++ = '"';
    return at;
  }

  std::string buffer_;  // length_ bytes written, the rest room for more
  size_t length_ = 0;
  std::vector<std::string_view> open_;  // names of the open elements, innermost last
  bool startTagOpen_ = false;           // a start tag is waiting for ">" or "/>"
};

}  // namespace tabrix::xlsx
