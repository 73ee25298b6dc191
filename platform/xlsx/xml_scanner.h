#pragma once

// The XML reader of the workbook parts written in UTF-8, which is every part a spreadsheet
// program writes. A sheet of a million rows is tens of millions of events, and a general parser
// spends most of an open on them; this one reads the plain XML such parts hold (elements,
// attributes, text, the five named entities and character references, CDATA, comments and
// processing instructions) and hands the same events to the same handlers, without copying text
// that needs no decoding. It checks what keeps a workbook sound: matching tags, one root, valid
// UTF-8 and XML characters, no duplicate attributes, no DOCTYPE. Parts in another encoding go to
// the general parser.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xlsx/xml_reader.h"

namespace tabrix::xlsx {

class XmlScanner {
 public:
  XmlScanner(XmlHandler& handler, const std::string& partName);

  // Reads the next bytes of the document; `last` ends it. Throws XlsxError naming the part.
  void feed(const char* data, size_t size, bool last);

 private:
  // Each returns false when the buffer ends inside the construct (more bytes are needed).
  bool text(size_t& at, bool last);
  bool markup(size_t& at);
  bool startTag(size_t& at);
  bool endTag(size_t& at);

  void emitText(std::string_view raw, size_t at);
  // Decodes entities and line ends of text (`attribute`: every white space becomes a blank).
  void decode(std::string_view raw, std::string& out, bool attribute, size_t at);
  void checkCharacters(std::string_view text, size_t at);
  [[noreturn]] void broken(const std::string& why, size_t at);

  XmlHandler& handler_;
  const std::string& partName_;
  std::string buffer_;       // bytes not read yet, from buffer_[0]
  long long lines_ = 1;      // the line of buffer_[0]
  bool started_ = false;     // the byte-order mark is behind us
  bool rootSeen_ = false;
  // The names of the open elements, one after another in openNames_; open_ holds where each
  // begins (a name is copied once, without an allocation of its own).
  std::string_view openName() const { return std::string_view(openNames_).substr(open_.back()); }
  std::vector<size_t> open_;
  std::string openNames_;
  std::string scratch_;      // decoded text
  // The names and values of a start tag's attributes, one after the other: in buffer_ where they
  // stand, or, for values with references or characters beyond ASCII, decoded in attributeText_
  // (each ended by a NUL).
  struct Attribute {
    size_t offset, size;
    bool decoded;
    char after;  // the byte a NUL stands over while the handler reads
  };
  class ValuesInPlace;
  std::vector<Attribute> attributes_;
  std::string attributeText_;
  std::vector<const char*> attributePointers_;
  std::vector<std::string_view> sortedNames_;  // to find a repeated name among many attributes
};

// True when the document starts by declaring an encoding other than UTF-8 (or with a UTF-16
// byte-order mark): such a part is left to the general parser.
bool declaresOtherEncoding(std::string_view start);

}  // namespace tabrix::xlsx
