#pragma once

// Streaming XML reading: the parts of a workbook are read as events, never held whole, so a
// sheet of a million rows costs only the buffer. UTF-8 parts go to our own scanner
// (xml_scanner.h), others to expat. Documents with a DOCTYPE are
// refused (no part of a workbook has one, and it is what entity bombs need).

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace tabrix::xlsx {

// Attributes as expat gives them: name, value, name, value, ..., null.
class XmlAttributes {
 public:
  explicit XmlAttributes(const char** raw) : raw_(raw) {}
  // The value of the attribute whose local name (after any prefix) is `name`; null when absent.
  const char* get(std::string_view name) const;
  const char** raw() const { return raw_; }

 private:
  const char** raw_;
};

// The part after a namespace prefix ("x:c" -> "c"). Asked of every element and attribute of a
// sheet, so it is inline.
inline std::string_view localName(std::string_view name) {
  for (size_t k = name.size(); k > 0; --k)
    if (name[k - 1] == ':') return name.substr(k);
  return name;
}

// Whether an element or attribute name is the given one. Names are a few letters, and comparing
// them in place costs less than the library's general comparison called for each.
template <size_t N>
inline bool nameIs(std::string_view name, const char (&literal)[N]) {
  if (name.size() != N - 1) return false;
  for (size_t k = 0; k + 1 < N; ++k)
    if (name[k] != literal[k]) return false;
  return true;
}

class XmlHandler {
 public:
  virtual ~XmlHandler() = default;
  virtual void startElement(std::string_view name, const XmlAttributes& attributes) = 0;
  virtual void endElement(std::string_view name) = 0;
  // Character data, possibly in several pieces.
  virtual void characters(std::string_view text) = 0;
};

// Pulls bytes into a buffer; returns how many were read, 0 at the end.
using ByteSource = std::function<size_t(char* buffer, size_t capacity)>;

// Parses one document; throws XlsxError naming `partName` when it is not well-formed.
void parseXml(const ByteSource& source, XmlHandler& handler, const std::string& partName);
void parseXml(std::string_view document, XmlHandler& handler, const std::string& partName);
// The general parser alone, which parseXml leaves the parts in other encodings to (and which the
// tests hold the quicker scanner to).
void parseXmlGeneral(std::string_view document, XmlHandler& handler, const std::string& partName);

}  // namespace tabrix::xlsx

namespace tabrix::xlsx {

// Writes the events of one element and its content back as XML text, to keep an element the
// model does not hold (merged cells, validation, ...) and write it out again unchanged.
class XmlRecorder {
 public:
  bool active() const { return depth_ > 0; }
  // Starts recording at this element, or records it inside the one being recorded.
  void start(std::string_view name, const XmlAttributes& attributes);
  void characters(std::string_view text);
  // True when this closed the recorded element; take() then gives its text.
  bool end(std::string_view name);
  std::string take() { return std::move(xml_); }
  // Appends what was recorded to `out`, keeping the buffer for the next recording.
  void appendTo(std::string& out) const { out += xml_; }
  // What is recorded so far, the open start tag closed, while the recording goes on (to splice a
  // value of its own into the recorded text).
  std::string takeSoFar();
  size_t size() const { return xml_.size(); }

 private:
  int depth_ = 0;
  bool open_ = false;  // a start tag is waiting for ">" or "/>"
  std::string xml_;
};

// Appends ` name="value"` to `out` as XML text, as XmlRecorder keeps attributes.
void appendKeptAttribute(std::string& out, std::string_view name, std::string_view value);

// Keeps the namespace declarations (and mc:Ignorable) of a part's root element: the elements kept
// of the part may use them.
void keepNamespaceDeclarations(const XmlAttributes& root, std::string& out);

}  // namespace tabrix::xlsx
