#include "platform/xlsx/xml_scanner.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <exception>

#include "platform/text_encoding.h"
#include "platform/xlsx/xlsx_error.h"
#include "platform/xlsx/xml_text.h"

namespace tabrix::xlsx {

namespace {

constexpr size_t kMaxDepth = 256;
// A tag (with its attributes), a comment or a CDATA section is read whole: a longer one is no
// part of a real workbook, and stops the reading before it fills the memory.
constexpr size_t kMaxToken = 16u << 20;
// Text with no markup after it yet is handed over in pieces of about this size.
constexpr size_t kTextPiece = 1u << 20;

// The classes of a byte, looked up once per byte of every tag: a sheet's tags are most of its
// bytes.
enum : uint8_t { kSpace = 1, kNameStart = 2, kNameChar = 4, kPlainValue = 8 };
constexpr auto kByteClasses = [] {
  std::array<uint8_t, 256> classes{};
  for (int c = 0; c < 256; ++c) {
    const bool start = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
    const bool name = start || (c >= '0' && c <= '9') || c == '-' || c == '.';
    const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    // Printable ASCII that neither ends an attribute value nor needs decoding or a refusal.
    const bool plainValue = c >= 0x20 && c <= 0x7E && c != '&' && c != '<' && c != '"' && c != '\'';
    classes[static_cast<size_t>(c)] = static_cast<uint8_t>((space ? kSpace : 0) | (start ? kNameStart : 0) |
                                                           (name ? kNameChar : 0) | (plainValue ? kPlainValue : 0));
  }
  return classes;
}();

bool isSpace(char c) { return kByteClasses[static_cast<unsigned char>(c)] & kSpace; }
bool isNameStart(unsigned char c) { return kByteClasses[c] & kNameStart; }
bool isNameChar(unsigned char c) { return kByteClasses[c] & kNameChar; }

bool isXmlChar(uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

// The length of the XML character at text[i], or 0 when the bytes are not UTF-8 or encode a
// character XML does not allow (controls, U+FFFE, U+FFFF).
size_t xmlCharLength(std::string_view text, size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  if (c < 0x80) return c >= 0x20 || c == '\t' || c == '\n' || c == '\r' ? 1 : 0;
  const size_t length = utf8SequenceLength(text, i);
  if (length == 3 && c == 0xEF && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
      static_cast<unsigned char>(text[i + 2]) >= 0xBE)
    return 0;
  return length;
}

void appendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Names are a few bytes: compared in place rather than through a library call for each tag.
bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k)
    if (a[k] != b[k]) return false;
  return true;
}

long long countLines(std::string_view text) {
  long long lines = 0;
  for (const char* p = text.data(); (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(text.data() + text.size() - p))));
       ++p)
    ++lines;
  return lines;
}

// What a handler throws is told with the part it was reading, as for every other failure.
template <class Call>
void handOver(const std::string& partName, Call&& call) {
  try {
    call();
  } catch (const std::exception& e) {
    throw XlsxError(partName + ": " + e.what());
  }
}

}  // namespace

// Ends each name and plain value in the buffer with a NUL for as long as the handler reads them,
// and points the handler's list at them (decoded values at their decoded text).
class XmlScanner::ValuesInPlace {
 public:
  ValuesInPlace(std::string& buffer, std::vector<Attribute>& attributes, const std::string& decoded,
                std::vector<const char*>& pointers)
      : buffer_(buffer), attributes_(attributes) {
    pointers.clear();
    for (Attribute& a : attributes) {
      if (a.decoded) {
        pointers.push_back(decoded.data() + a.offset);
      } else {
        pointers.push_back(buffer.data() + a.offset);
        a.after = buffer[a.offset + a.size];
        buffer[a.offset + a.size] = '\0';
      }
    }
    pointers.push_back(nullptr);
  }
  ~ValuesInPlace() {
    for (const Attribute& a : attributes_)
      if (!a.decoded) buffer_[a.offset + a.size] = a.after;
  }
  ValuesInPlace(const ValuesInPlace&) = delete;
  ValuesInPlace& operator=(const ValuesInPlace&) = delete;

 private:
  std::string& buffer_;
  const std::vector<Attribute>& attributes_;
};

XmlScanner::XmlScanner(XmlHandler& handler, const std::string& partName) : handler_(handler), partName_(partName) {}

void XmlScanner::broken(const std::string& why, size_t at) {
  const long long line = lines_ + countLines(std::string_view(buffer_).substr(0, at));
  throw XlsxError(partName_ + " の XML が壊れています（" + std::to_string(line) + " 行目: " + why + "）");
}

void XmlScanner::feed(const char* data, size_t size, bool last) {
  buffer_.append(data, size);
  size_t at = 0;
  if (!started_) {
    if (!last && buffer_.size() < 3) return;
    if (buffer_.compare(0, 3, "\xEF\xBB\xBF") == 0) at = 3;
    started_ = true;
  }
  while (at < buffer_.size()) {
    const bool read = buffer_[at] == '<' ? markup(at) : text(at, last);
    if (!read) break;
  }
  if (at < buffer_.size()) {
    if (last) broken("unclosed token", at);
    if (buffer_.size() - at > kMaxToken) {
      throw XlsxError(partName_ + ": " + std::to_string(kMaxToken >> 20) +
                      " MiB を超える一つのタグか注釈があります（ブックの部品にはありえない長さです）");
    }
  }
  lines_ += countLines(std::string_view(buffer_).substr(0, at));
  buffer_.erase(0, at);
  if (last && (!open_.empty() || !rootSeen_)) broken("no element found", 0);
}

bool XmlScanner::text(size_t& at, bool last) {
  size_t end = buffer_.find('<', at);
  if (end == std::string::npos) {
    end = buffer_.size();
    if (!last) {
      if (end - at < kTextPiece) return false;
      // A long text goes in pieces, each ending before a reference, a line end or a character
      // that may go on in the next bytes.
      const size_t amp = buffer_.rfind('&');
      if (amp != std::string::npos && amp >= at && buffer_.find(';', amp) == std::string::npos) end = amp;
      while (end > at && (static_cast<unsigned char>(buffer_[end - 1]) & 0xC0) == 0x80) --end;
      if (end > at && static_cast<unsigned char>(buffer_[end - 1]) >= 0xC0) --end;
      if (end > at && buffer_[end - 1] == '\r') --end;
      if (end == at) return false;
    }
  }
  const std::string_view raw(buffer_.data() + at, end - at);
  if (open_.empty()) {
    // Outside the root only white space may stand.
    for (size_t k = 0; k < raw.size(); ++k) {
      if (!isSpace(raw[k])) broken(rootSeen_ ? "junk after document element" : "syntax error", at + k);
    }
  } else {
    emitText(raw, at);
  }
  at = end;
  return true;
}

void XmlScanner::emitText(std::string_view raw, size_t at) {
  // Most text is plain: it goes to the handler as it stands, checked but not copied.
  for (size_t k = 0; k < raw.size(); ++k) {
    const auto c = static_cast<unsigned char>(raw[k]);
    if (c >= 0x20 && c < 0x80 && c != '&') continue;
    if (c == '\n' || c == '\t') continue;
    if (c == '&' || c == '\r') {
      scratch_.clear();
      decode(raw, scratch_, false, at);
      handOver(partName_, [&] { handler_.characters(scratch_); });
      return;
    }
    const size_t length = xmlCharLength(raw, k);
    if (length == 0) broken("not well-formed (invalid token)", at + k);
    k += length - 1;
  }
  handOver(partName_, [&] { handler_.characters(raw); });
}

void XmlScanner::decode(std::string_view raw, std::string& out, bool attribute, size_t at) {
  for (size_t k = 0; k < raw.size();) {
    const char c = raw[k];
    if (c == '&') {
      const size_t semicolon = raw.find(';', k + 1);
      if (semicolon == std::string_view::npos || semicolon - k > 12) broken("not well-formed (invalid token)", at + k);
      const std::string_view name = raw.substr(k + 1, semicolon - k - 1);
      if (name == "lt") out += '<';
      else if (name == "gt") out += '>';
      else if (name == "amp") out += '&';
      else if (name == "quot") out += '"';
      else if (name == "apos") out += '\'';
      else if (name.size() >= 2 && name[0] == '#') {
        const bool hex = name[1] == 'x';
        uint32_t number = 0;
        const std::string_view digits = name.substr(hex ? 2 : 1);
        if (digits.empty()) broken("not well-formed (invalid token)", at + k);
        for (char d : digits) {
          int value = d >= '0' && d <= '9' ? d - '0' : hex && d >= 'a' && d <= 'f' ? d - 'a' + 10 : hex && d >= 'A' && d <= 'F' ? d - 'A' + 10 : -1;
          if (value < 0) broken("not well-formed (invalid token)", at + k);
          number = number * (hex ? 16 : 10) + static_cast<uint32_t>(value);
          if (number > 0x10FFFF) broken("reference to invalid character number", at + k);
        }
        if (!isXmlChar(number)) broken("reference to invalid character number", at + k);
        appendUtf8(out, number);
      } else {
        broken("undefined entity", at + k);
      }
      k = semicolon + 1;
    } else if (c == '\r') {
      out += attribute ? ' ' : '\n';
      k += k + 1 < raw.size() && raw[k + 1] == '\n' ? 2 : 1;
    } else if (attribute && (c == '\n' || c == '\t')) {
      out += ' ';
      ++k;
    } else {
      const size_t length = xmlCharLength(raw, k);
      if (length == 0) broken("not well-formed (invalid token)", at + k);
      out.append(raw.substr(k, length));
      k += length;
    }
  }
}

bool XmlScanner::markup(size_t& at) {
  const std::string_view rest(buffer_.data() + at, buffer_.size() - at);
  if (rest.size() < 2) return false;
  if (rest[1] == '/') return endTag(at);
  if (rest[1] == '?') {
    const size_t end = rest.find("?>", 2);
    if (end == std::string_view::npos) return false;
    at += end + 2;
    return true;
  }
  if (rest[1] != '!') return startTag(at);
  if (rest.starts_with("<!--")) {
    const size_t end = rest.find("-->", 4);
    if (end == std::string_view::npos) return false;
    at += end + 3;
    return true;
  }
  if (rest.starts_with("<![CDATA[")) {
    const size_t end = rest.find("]]>", 9);
    if (end == std::string_view::npos) return false;
    if (open_.empty()) broken("syntax error", at);
    const std::string_view content = rest.substr(9, end - 9);
    scratch_.clear();
    for (size_t k = 0; k < content.size();) {
      if (content[k] == '\r') {
        scratch_ += '\n';
        k += k + 1 < content.size() && content[k + 1] == '\n' ? 2 : 1;
        continue;
      }
      const size_t length = xmlCharLength(content, k);
      if (length == 0) broken("not well-formed (invalid token)", at + 9 + k);
      scratch_.append(content.substr(k, length));
      k += length;
    }
    handOver(partName_, [&] { handler_.characters(scratch_); });
    at += end + 3;
    return true;
  }
  if (rest.starts_with("<!DOCTYPE")) throw XlsxError(partName_ + ": DOCTYPE 宣言を含みます（ブックの部品には使われません）");
  if (rest.size() < 9) return false;  // may yet become one of the above
  broken("syntax error", at);
}

bool XmlScanner::startTag(size_t& at) {
  const char* b = buffer_.data();
  const size_t size = buffer_.size();
  size_t i = at + 1;
  if (!isNameStart(static_cast<unsigned char>(b[i]))) broken("not well-formed (invalid token)", i);
  while (i < size && isNameChar(static_cast<unsigned char>(b[i]))) ++i;
  if (i >= size) return false;
  const std::string_view name(b + at + 1, i - at - 1);
  attributeText_.clear();
  attributes_.clear();
  bool empty = false;
  for (;;) {
    const size_t before = i;
    while (i < size && isSpace(b[i])) ++i;
    if (i >= size) return false;
    if (b[i] == '>') {
      ++i;
      break;
    }
    if (b[i] == '/') {
      if (i + 1 >= size) return false;
      if (b[i + 1] != '>') broken("not well-formed (invalid token)", i);
      i += 2;
      empty = true;
      break;
    }
    if (i == before || !isNameStart(static_cast<unsigned char>(b[i]))) broken("not well-formed (invalid token)", i);
    const size_t nameStart = i;
    while (i < size && isNameChar(static_cast<unsigned char>(b[i]))) ++i;
    const std::string_view attribute(b + nameStart, i - nameStart);
    while (i < size && isSpace(b[i])) ++i;
    if (i >= size) return false;
    if (b[i] != '=') broken("not well-formed (invalid token)", i);
    ++i;
    while (i < size && isSpace(b[i])) ++i;
    if (i >= size) return false;
    const char quote = b[i];
    if (quote != '"' && quote != '\'') broken("not well-formed (invalid token)", i);
    // The value in one pass: where it ends, and whether it reads as it stands (printable ASCII
    // without references).
    size_t valueEnd = i + 1;
    while (valueEnd < size && (kByteClasses[static_cast<unsigned char>(b[valueEnd])] & kPlainValue)) ++valueEnd;
    bool plain = true, less = false;
    for (; valueEnd < size && b[valueEnd] != quote; ++valueEnd) {
      const char c = b[valueEnd];
      less = less || c == '<';
      plain = plain && c >= 0x20 && c <= 0x7E && c != '&';
    }
    if (valueEnd >= size) return false;
    if (less) broken("not well-formed (invalid token)", i);
    const std::string_view value(b + i + 1, valueEnd - i - 1);
    attributes_.push_back({static_cast<size_t>(attribute.data() - b), attribute.size(), false, 0});
    if (plain) {
      attributes_.push_back({i + 1, value.size(), false, 0});
    } else {
      const size_t start = attributeText_.size();
      decode(value, attributeText_, true, i + 1);
      attributes_.push_back({start, attributeText_.size() - start, true, 0});
      attributeText_ += '\0';
    }
    i = valueEnd + 1;
  }
  if (open_.empty() && rootSeen_) broken("junk after document element", at);
  if (open_.size() >= kMaxDepth) throw XlsxError(partName_ + ": 要素の入れ子が深すぎます");

  // An attribute named twice is not XML.
  const size_t count = attributes_.size() / 2;
  auto attributeName = [&](size_t k) { return std::string_view(b + attributes_[2 * k].offset, attributes_[2 * k].size); };
  if (count > 1 && count <= 8) {
    for (size_t k = 1; k < count; ++k)
      for (size_t j = 0; j < k; ++j)
        if (sameName(attributeName(k), attributeName(j))) broken("duplicate attribute", at);
  } else if (count > 8) {
    sortedNames_.clear();
    for (size_t k = 0; k < count; ++k) sortedNames_.push_back(attributeName(k));
    std::sort(sortedNames_.begin(), sortedNames_.end());
    if (std::adjacent_find(sortedNames_.begin(), sortedNames_.end()) != sortedNames_.end()) broken("duplicate attribute", at);
  }

  rootSeen_ = true;
  {
    // Names and plain values are handed over where they stand, each ended for the handler by a
    // NUL over the byte after it ('=', a blank or the closing quote), which is put back after.
    ValuesInPlace inPlace(buffer_, attributes_, attributeText_, attributePointers_);
    handOver(partName_, [&] { handler_.startElement(name, XmlAttributes(attributePointers_.data())); });
  }
  if (empty) {
    handOver(partName_, [&] { handler_.endElement(name); });
  } else {
    open_.push_back(openNames_.size());
    openNames_.append(name);
  }
  at = i;
  return true;
}

bool XmlScanner::endTag(size_t& at) {
  const char* b = buffer_.data();
  const size_t size = buffer_.size();
  size_t i = at + 2;
  while (i < size && isNameChar(static_cast<unsigned char>(b[i]))) ++i;
  const std::string_view name(b + at + 2, i - at - 2);
  while (i < size && isSpace(b[i])) ++i;
  if (i >= size) return false;
  if (b[i] != '>') broken("not well-formed (invalid token)", i);
  if (open_.empty() || !sameName(openName(), name)) broken("mismatched tag", at);
  handOver(partName_, [&] { handler_.endElement(name); });
  openNames_.resize(open_.back());
  open_.pop_back();
  at = i + 1;
  return true;
}

bool declaresOtherEncoding(std::string_view start) {
  if (start.size() >= 2 && (start[0] == '\0' || start[1] == '\0')) return true;  // UTF-16 or wider
  if (start.starts_with("\xFE\xFF") || start.starts_with("\xFF\xFE")) return true;
  if (start.starts_with("\xEF\xBB\xBF")) start.remove_prefix(3);
  if (!start.starts_with("<?xml")) return false;
  const std::string_view declaration = start.substr(0, start.find("?>"));
  size_t k = declaration.find("encoding");
  if (k == std::string_view::npos) return false;
  k = declaration.find_first_of("\"'", k);
  if (k == std::string_view::npos) return true;  // let the general parser say what is wrong
  const size_t end = declaration.find(declaration[k], k + 1);
  if (end == std::string_view::npos) return true;
  return !equalsIgnoreCaseAscii(declaration.substr(k + 1, end - k - 1), "UTF-8");
}

}  // namespace tabrix::xlsx
