#include "platform/xlsx/xml_reader.h"

#include <expat.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/xlsx/xlsx_error.h"
#include "platform/xlsx/xml_scanner.h"

namespace tabrix::xlsx {

namespace {

constexpr size_t kChunk = 256 * 1024;
constexpr int kMaxDepth = 256;
// The parser holds a tag (with its attributes) or a comment whole before it reports it: a longer
// one is no part of a real workbook, and stops the reading before it fills the memory.
constexpr long long kMaxToken = 16ll << 20;

struct ParseState {
  XML_Parser parser;
  XmlHandler* handler;
  int depth = 0;
  long long lastEvent = 0;  // where the latest reported piece began, in bytes into the document
  std::string failure;  // set when a callback stopped the parser
};

void stop(ParseState& state, std::string why) {
  if (state.failure.empty()) state.failure = std::move(why);
  XML_StopParser(state.parser, XML_FALSE);
}

void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char** attributes) {
  auto& state = *static_cast<ParseState*>(data);
  if (!state.failure.empty()) return;
  state.lastEvent = XML_GetCurrentByteIndex(state.parser);
  if (++state.depth > kMaxDepth) return stop(state, "要素の入れ子が深すぎます");
  try {
    state.handler->startElement(name, XmlAttributes(attributes));
  } catch (const std::exception& e) {
    stop(state, e.what());
  }
}

void XMLCALL onEnd(void* data, const XML_Char* name) {
  auto& state = *static_cast<ParseState*>(data);
  if (!state.failure.empty()) return;
  state.lastEvent = XML_GetCurrentByteIndex(state.parser);
  --state.depth;
  try {
    state.handler->endElement(name);
  } catch (const std::exception& e) {
    stop(state, e.what());
  }
}

void XMLCALL onText(void* data, const XML_Char* text, int length) {
  auto& state = *static_cast<ParseState*>(data);
  if (!state.failure.empty()) return;
  state.lastEvent = XML_GetCurrentByteIndex(state.parser);
  try {
    state.handler->characters(std::string_view(text, static_cast<size_t>(length)));
  } catch (const std::exception& e) {
    stop(state, e.what());
  }
}

void XMLCALL onDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
  stop(*static_cast<ParseState*>(data), "DOCTYPE 宣言を含みます（ブックの部品には使われません）");
}

struct ParserDeleter {
  void operator()(XML_ParserStruct* p) const { XML_ParserFree(p); }
};

class Parser {
 public:
  Parser(XmlHandler& handler, const std::string& partName) : partName_(partName) {
    parser_.reset(XML_ParserCreate(nullptr));
    if (!parser_) throw XlsxError("XML を読む準備ができません（メモリ不足）");
    state_.parser = parser_.get();
    state_.handler = &handler;
    XML_SetUserData(parser_.get(), &state_);
    XML_SetElementHandler(parser_.get(), onStart, onEnd);
    XML_SetCharacterDataHandler(parser_.get(), onText);
    XML_SetStartDoctypeDeclHandler(parser_.get(), onDoctype);
  }

  void feed(const char* data, size_t size, bool last) {
    fed_ += static_cast<long long>(size);
    if (XML_Parse(parser_.get(), data, static_cast<int>(size), last ? XML_TRUE : XML_FALSE) == XML_STATUS_OK) {
      if (fed_ - state_.lastEvent > kMaxToken) {
        throw XlsxError(partName_ + ": " + std::to_string(kMaxToken >> 20) +
                        " MiB を超える一つのタグか注釈があります（ブックの部品にはありえない長さです）");
      }
      return;
    }
    if (!state_.failure.empty()) throw XlsxError(partName_ + ": " + state_.failure);
    throw XlsxError(partName_ + " の XML が壊れています（" +
                    std::to_string(XML_GetCurrentLineNumber(parser_.get())) + " 行目: " +
                    XML_ErrorString(XML_GetErrorCode(parser_.get())) + "）");
  }

 private:
  std::unique_ptr<XML_ParserStruct, ParserDeleter> parser_;
  ParseState state_{};
  const std::string& partName_;
  long long fed_ = 0;
};

}  // namespace

const char* XmlAttributes::get(std::string_view name) const {
  for (const char** a = raw_; a && *a; a += 2) {
    const char* qname = *a;
    // Asked several times of every cell: a name without a prefix is compared as it stands, and
    // only a name that is not the one asked for is looked at for a prefix.
    if (std::strncmp(qname, name.data(), name.size()) == 0 && qname[name.size()] == '\0') return a[1];
    if (const char* colon = std::strrchr(qname, ':'); colon && name == colon + 1) return a[1];
  }
  return nullptr;
}

void parseXml(const ByteSource& source, XmlHandler& handler, const std::string& partName) {
  std::vector<char> buffer(kChunk);
  size_t got = source(buffer.data(), buffer.size());
  // A part in UTF-8 (all a spreadsheet program writes) goes to the quicker scanner; any other
  // encoding to expat.
  auto run = [&](auto& parser) {
    for (;;) {
      parser.feed(buffer.data(), got, got == 0);
      if (got == 0) return;
      got = source(buffer.data(), buffer.size());
    }
  };
  if (declaresOtherEncoding(std::string_view(buffer.data(), got))) {
    Parser parser(handler, partName);
    run(parser);
  } else {
    XmlScanner scanner(handler, partName);
    run(scanner);
  }
}

// Feeds a document held whole to either reader, a chunk at a time as a stream would come.
template <class Reader>
void feedWhole(Reader& reader, std::string_view document) {
  while (document.size() > kChunk) {
    reader.feed(document.data(), kChunk, false);
    document.remove_prefix(kChunk);
  }
  reader.feed(document.data(), document.size(), true);
}

void parseXmlGeneral(std::string_view document, XmlHandler& handler, const std::string& partName) {
  Parser parser(handler, partName);
  feedWhole(parser, document);
}

void parseXml(std::string_view document, XmlHandler& handler, const std::string& partName) {
  if (declaresOtherEncoding(document.substr(0, kChunk))) return parseXmlGeneral(document, handler, partName);
  XmlScanner scanner(handler, partName);
  feedWhole(scanner, document);
}

}  // namespace tabrix::xlsx

#include "platform/xlsx/xml_text.h"

namespace tabrix::xlsx {

void XmlRecorder::start(std::string_view name, const XmlAttributes& attributes) {
  if (depth_ == 0) xml_.clear();
  if (open_) xml_ += '>';
  xml_ += '<';
  xml_.append(name);
  for (const char** a = attributes.raw(); a && *a; a += 2) appendKeptAttribute(xml_, a[0], a[1]);
  open_ = true;
  ++depth_;
}

void XmlRecorder::characters(std::string_view text) {
  if (open_) {
    xml_ += '>';
    open_ = false;
  }
  appendEscaped(xml_, text, false, false);
}

std::string XmlRecorder::takeSoFar() {
  if (open_) {
    xml_ += '>';
    open_ = false;
  }
  std::string out = std::move(xml_);
  xml_.clear();
  return out;
}

bool XmlRecorder::end(std::string_view name) {
  if (open_) {
    xml_ += "/>";
    open_ = false;
  } else {
    xml_ += "</";
    xml_.append(name);
    xml_ += '>';
  }
  return --depth_ == 0;
}

void appendKeptAttribute(std::string& out, std::string_view name, std::string_view value) {
  out += ' ';
  out += name;
  out += "=\"";
  appendEscaped(out, value, true, false);
  out += '"';
}

void keepNamespaceDeclarations(const XmlAttributes& root, std::string& out) {
  for (const char** p = root.raw(); p && *p; p += 2) {
    if (std::strncmp(*p, "xmlns", 5) == 0 || localName(*p) == "Ignorable") appendKeptAttribute(out, p[0], p[1]);
  }
}

}  // namespace tabrix::xlsx
